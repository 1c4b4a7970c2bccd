#include "render/present_win.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/win_error.h"
#include "render/frame_damage.h"
#include "render/kept_picture_win.h"

namespace orlu {
namespace {

// Box targets kept bound at most, and the boxes drawn apart by them joined so.
constexpr size_t MAX_BOXES = KEPT_PICTURE_MAX_PARTS;
constexpr int64_t JOIN_SLACK = KEPT_PICTURE_JOIN_SLACK;
// Damage above this share of the window is drawn as the whole window in one pass.
constexpr double MOSTLY_DAMAGED = 0.7;

D2D1_RECT_F to_units(const PixelRect& box, float scale) {
    return {static_cast<float>(box.left) / scale, static_cast<float>(box.top) / scale,
            static_cast<float>(box.right) / scale, static_cast<float>(box.bottom) / scale};
}

constexpr D2D1_MATRIX_3X2_F IDENTITY{1, 0, 0, 1, 0, 0};

bool empty(const PixelRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Clears `box` but for the part of it inside `keep` (a clip's edge in units may round to
// either pixel, so `keep` comes already shrunk by the caller).
void clear_around(ID2D1RenderTarget* target, const PixelRect& box, const PixelRect& keep, float scale) {
    PixelRect k{std::max(keep.left, box.left), std::max(keep.top, box.top), std::min(keep.right, box.right),
                std::min(keep.bottom, box.bottom)};
    if (empty(k)) {
        target->Clear({0, 0, 0, 0});
        return;
    }
    for (const PixelRect& part : parts_around(box, k)) {
        if (empty(part)) continue;
        D2D1_RECT_F clip = to_units(part, scale);
        target->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
        target->Clear({0, 0, 0, 0});
        target->PopAxisAlignedClip();
    }
}

} // namespace

void IslandCanvas::forget() {
    recorder_.forget_kept_frame();
    bound_dc_ = nullptr;
    for (BoxTarget& box : box_targets_) box.dc = nullptr;
    stale_.clear();
}

namespace {

// A box target made like the window's (a software target when that one is, so that the two
// share what the painters' brushes were made for).
ComPtr<ID2D1DCRenderTarget> make_box_target(ID2D1DCRenderTarget* target) {
    ComPtr<ID2D1Factory> factory;
    target->GetFactory(factory.put());
    D2D1_PIXEL_FORMAT format{};
    target->GetPixelFormat(&format);
    D2D1_RENDER_TARGET_PROPERTIES properties{D2D1_RENDER_TARGET_TYPE_SOFTWARE, format, 96, 96,
                                             D2D1_RENDER_TARGET_USAGE_NONE, D2D1_FEATURE_LEVEL_DEFAULT};
    if (!target->IsSupported(&properties)) properties.type = D2D1_RENDER_TARGET_TYPE_DEFAULT;
    ComPtr<ID2D1DCRenderTarget> made;
    if (!factory || FAILED(factory->CreateDCRenderTarget(&properties, made.put()))) return {};
    return made;
}

// The box grown out to the edges of the tiles it touches, within `within`.
PixelRect on_tiles(const PixelRect& box, const PixelRect& within) {
    constexpr int32_t TILE = 16;
    auto down = [](int32_t v) { return v >= 0 ? v / TILE * TILE : -((-v + TILE - 1) / TILE) * TILE; };
    auto up = [&](int32_t v) { return -down(-v); };
    return {std::max(down(box.left), within.left), std::max(down(box.top), within.top),
            std::min(up(box.right), within.right), std::min(up(box.bottom), within.bottom)};
}

} // namespace

Result<void> IslandCanvas::draw_shape_box(ID2D1DCRenderTarget* target, HDC dc, const PixelRect& box) {
    const RECT rect{box.left, box.top, box.right, box.bottom};
    auto found = std::find_if(box_targets_.begin(), box_targets_.end(),
                              [&](const BoxTarget& b) { return b.dc == dc && EqualRect(&b.bound, &rect); });
    if (found == box_targets_.end()) {
        if (box_targets_.size() < MAX_BOXES) {
            ComPtr<ID2D1DCRenderTarget> made = make_box_target(target);
            if (!made) return Error::text("no box target could be made");
            box_targets_.emplace_back().target = std::move(made);
            found = std::prev(box_targets_.end());
        } else {
            found = std::min_element(box_targets_.begin(), box_targets_.end(),
                                     [](const BoxTarget& a, const BoxTarget& b) { return a.used < b.used; });
        }
        found->dc = nullptr;
        TRY(check(found->target->BindDC(dc, &rect)));
        found->dc = dc;
        found->bound = rect;
    }
    found->used = ++boxes_drawn_;
    ID2D1DCRenderTarget* box_target = found->target.get();
    FLOAT dpi_x = 96, dpi_y = 96;
    target->GetDpi(&dpi_x, &dpi_y);
    box_target->SetDpi(dpi_x, dpi_y);
    box_target->SetAntialiasMode(target->GetAntialiasMode());
    box_target->SetTextAntialiasMode(target->GetTextAntialiasMode());
    box_target->BeginDraw();
    box_target->SetTransform(&IDENTITY);
    box_target->Clear({0, 0, 0, 0});
    recorder_.replay(box_target, box, nullptr, POINT{box.left, box.top});
    return check(box_target->EndDraw());
}

Result<void> IslandCanvas::bind(ID2D1DCRenderTarget* target, HDC dc, const RECT& rect) {
    // Binding makes a new surface in the target (under Wine, a new texture) that holds no
    // frame yet: the same box as the last frame keeps the one it has, with the last frame.
    if (bound_dc_ == dc && EqualRect(&bound_, &rect)) return Ok{};
    bound_dc_ = nullptr;
    recorder_.forget_kept_frame();
    TRY(check(target->BindDC(dc, &rect)));
    bound_dc_ = dc;
    bound_ = rect;
    return Ok{};
}

Result<FramePresented> IslandCanvas::present(ID2D1DCRenderTarget* target, DrawResources& res,
                                             const SurfaceTarget& surface, WindowPlacement& placement,
                                             const WindowRegion& region, float scale, const FramePainter& paint,
                                             FrameScope scope, const PixelRect& opaque) {
    bool whole = scope == FrameScope::Whole;
    // A window that moved or grew is drawn whole: the pixels it newly shows were never drawn.
    if (region.x != placement.offset_x || placement.offset_y != 0 || region.width != placement.width) {
        placement = {region.x, 0, region.width, region.height};
        whole = true;
    } else if (region.height != placement.height) {
        placement.height = region.height;
        whole = true;
    }
    if (surface_width_ != surface.width || surface_height_ != surface.height || surface_scale_ != scale) {
        surface_width_ = surface.width;
        surface_height_ = surface.height;
        surface_scale_ = scale;
        recorder_.forget_kept_frame();
        for (BoxTarget& box : box_targets_) box.dc = nullptr; // a new surface may reuse the DC's handle
    }
    const RECT window_rect{0, 0, placement.width, placement.height};
    Result<void> bound = bind(target, surface.memory_dc, window_rect);
    if (!bound) {
        forget();
        return bound.release_error();
    }

    // The frame is recorded where the window shows it: its pixels from the window's top-left.
    const PixelRect window_box{0, 0, placement.width, placement.height};
    recorder_.begin_frame(target, res.dwrite_factory.get(), scale, window_box);
    DrawContext ctx{&res, &recorder_, {}, static_cast<float>(placement.offset_x), 0, scale};
    ctx.reset_transform(); // the painter's first steps draw under the layer's matrix as it starts
    Result<void> painted = paint(ctx);
    recorder_.end_frame();
    if (!painted) {
        recorder_.forget_kept_frame(); // the target keeps a frame no list describes
        return painted.release_error();
    }

    // A frame that may follow a move or a resize of the window (place_window's SetWindowPos
    // gives it the whole surface) places it; a frame of changes leaves it where the last frame
    // put it and hands over only its pixels, which spares Wine a move of the window per frame.
    // Without a kept frame (a new surface, a failed frame) the target holds nothing to build on.
    if (recorder_.kept_keys().empty()) whole = true;
    const bool place = whole;
    std::vector<PixelRect> boxes{window_box};
    if (!whole) {
        std::optional<std::vector<PixelRect>> changed = changed_parts(recorder_, window_box);
        if (changed) {
            boxes = std::move(*changed);
            int64_t damaged = 0;
            for (const PixelRect& box : boxes) damaged += box_area(box);
            if (static_cast<double>(damaged) > MOSTLY_DAMAGED * static_cast<double>(box_area(window_box)))
                boxes = {window_box};
        }
    }
    if (boxes.empty()) {
        recorder_.keep_frame(); // the same pixels: nothing to draw
        return FramePresented{};
    }
    whole = boxes.size() == 1 && boxes.front() == window_box;
    // A frame whose boxes lie close together (one box, or a buddy and its letters) and only
    // shapes reach draws the box around them with that box's own target. Any other frame is
    // drawn by the window's target, all of it, with what that target holds stale: its EndDraw
    // copies back every pixel it holds, so drawing a box apart as well would only draw it
    // twice; and boxes far apart (a working buddy and its session dots) would cost an EndDraw
    // each, as much as one of the window's.
    std::optional<PixelRect> shape_box;
    const PixelRect joined = union_box(boxes);
    int64_t apart = 0;
    for (const PixelRect& box : boxes) apart += box_area(box);
    // Only at a whole scale: at another, the box's origin moves the commands by a fraction of
    // a unit that floats do not hold exactly, and an edge on a pixel's centre may then fall
    // the other way than in the window's target (one pixel in about one frame in ten of the
    // sleeping buddy at 1.5).
    const bool whole_scale = scale == std::round(scale);
    if (!whole && whole_scale && !box_targets_failed_ && box_area(joined) <= 2 * apart) {
        // Grown to whole tiles, so that a box that moves a little from frame to frame (a
        // letter drifting up) keeps its target's binding; as it is when the tiles reach more
        // than shapes.
        PixelRect tiled = on_tiles(joined, window_box);
        if (recorder_.replays_only_shapes(tiled))
            shape_box = tiled;
        else if (recorder_.replays_only_shapes(joined))
            shape_box = joined;
        if (shape_box) boxes.clear();
    }
    const size_t drawn_boxes = shape_box ? 1 : boxes.size();
    const PixelRect all = shape_box ? *shape_box : union_box(boxes);
    if (whole) {
        stale_.clear();
    } else if (!boxes.empty() && !stale_.empty()) {
        // Joined with the boxes they overlap (a buddy's box drawn apart, then changed again),
        // so that no pixel is replayed twice.
        boxes.insert(boxes.end(), stale_.begin(), stale_.end());
        boxes = merge_boxes(std::move(boxes), window_box, MAX_BOXES, JOIN_SLACK);
        stale_.clear();
    }

    // The painter's opaque pixels, two in from each edge: its own clips round their edges too.
    const PixelRect kept_opaque{opaque.left + 2, opaque.top + (opaque.top > 0 ? 2 : 0), opaque.right - 2,
                                opaque.bottom - 2};
    if (!boxes.empty()) {
        target->BeginDraw();
        redraw_parts(target, recorder_, boxes, scale,
                     [&](const PixelRect& box) { clear_around(target, box, kept_opaque, scale); });
        HRESULT drawn = target->EndDraw();
        if (FAILED(drawn)) {
            // A lost device takes the target's surface with it; the next frame binds a new one.
            forget();
            return check(drawn).release_error();
        }
    }
    if (shape_box) {
        Result<void> drawn = draw_shape_box(target, surface.memory_dc, *shape_box);
        if (!drawn) {
            // Not drawn (a brush the window's target made may not draw on another): the
            // window's target draws everything from the next frame on, which is whole.
            box_targets_failed_ = true;
            box_targets_.clear();
            forget();
            return drawn.release_error();
        }
        stale_.push_back(*shape_box);
        stale_ = merge_boxes(std::move(stale_), window_box, MAX_BOXES, JOIN_SLACK);
    }
    recorder_.keep_frame();

    RECT area{std::max<LONG>(all.left, 0), std::max<LONG>(all.top, 0), std::min<LONG>(all.right, placement.width),
              std::min<LONG>(all.bottom, placement.height)};
    if (area.right <= area.left || area.bottom <= area.top) return FramePresented{};

    POINT destination_point{surface.origin.x + placement.offset_x, surface.origin.y + placement.offset_y};
    SIZE size{placement.width, placement.height};
    POINT source_point{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
    info.pptDst = place ? &destination_point : nullptr;
    info.psize = place ? &size : nullptr;
    info.hdcSrc = surface.memory_dc;
    info.pptSrc = &source_point;
    info.crKey = 0;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = whole ? nullptr : &area;
    if (!UpdateLayeredWindowIndirect(surface.hwnd, &info)) return last_error();
    return FramePresented{true,
                          {static_cast<int32_t>(area.left), static_cast<int32_t>(area.top),
                           static_cast<int32_t>(area.right), static_cast<int32_t>(area.bottom)},
                          drawn_boxes, shape_box ? size_t{1} : 0};
}

Result<FramePresented> render_island_frame(IslandCanvas& canvas, ID2D1DCRenderTarget* target, DrawResources& res,
                                           const SurfaceTarget& surface, WindowPlacement& placement, float scale,
                                           const FrameInput& frame, CompactContent left, CompactContent right,
                                           FrameScope scope) {
    IslandGeometry g = island_geometry(frame.shape);
    WindowRegion region = island_window_region(g, frame.shape.tucked, scale, surface.width, surface.height);
    // The body's core is painted black whatever lies under it, so a frame need not clear it.
    PixelRect opaque = opaque_body_pixels(g, frame.shape.tucked, scale, static_cast<float>(region.x));
    return canvas.present(target, res, surface, placement, region, scale,
                          [&](DrawContext& ctx) { return paint_island(ctx, frame, g, left, right); }, scope, opaque);
}

} // namespace orlu

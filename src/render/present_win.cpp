#include "render/present_win.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/win_error.h"
#include "render/frame_damage.h"

namespace orlu {
namespace {

// A frame compares at most this many inserted and deleted commands with the last; a frame
// that differs more (a spring moved everything) draws whole.
constexpr size_t MAX_EDITS = 256;
// Boxes redrawn apart at most, and the area a join of two may add before they stay apart.
constexpr size_t MAX_BOXES = 4;
constexpr int64_t JOIN_SLACK = 2048;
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
        std::optional<std::vector<PixelRect>> changed = changed_boxes(recorder_.kept_keys(), recorder_.keys(), MAX_EDITS);
        if (changed) {
            boxes = merge_boxes(std::move(*changed), window_box, MAX_BOXES, JOIN_SLACK);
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

    // The painter's opaque pixels, two in from each edge: its own clips round their edges too.
    const PixelRect kept_opaque{opaque.left + 2, opaque.top + (opaque.top > 0 ? 2 : 0), opaque.right - 2,
                                opaque.bottom - 2};
    target->BeginDraw();
    for (const PixelRect& box : boxes) {
        target->SetTransform(&IDENTITY);
        D2D1_RECT_F clip = to_units(box, scale);
        target->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
        clear_around(target, box, kept_opaque, scale);
        recorder_.replay(target, box);
        target->SetTransform(&IDENTITY);
        target->PopAxisAlignedClip();
    }
    HRESULT drawn = target->EndDraw();
    if (FAILED(drawn)) {
        // A lost device takes the target's surface with it; the next frame binds a new one.
        forget();
        return check(drawn).release_error();
    }
    recorder_.keep_frame();

    PixelRect all = union_box(boxes);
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
                          boxes.size()};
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

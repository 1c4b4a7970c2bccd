#include "render/present_win.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/win_error.h"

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

} // namespace

void IslandCanvas::forget() {
    recorder_.forget_kept_frame();
    bound_dc_ = nullptr;
}

Result<void> IslandCanvas::bind(ID2D1DCRenderTarget* target, HDC dc, const RECT& rect) {
    // Binding makes a new surface in the target (under Wine, a new texture): the same box
    // as the last frame keeps the one it has.
    if (bound_dc_ == dc && EqualRect(&bound_, &rect)) return Ok{};
    bound_dc_ = nullptr;
    TRY(check(target->BindDC(dc, &rect)));
    bound_dc_ = dc;
    bound_ = rect;
    return Ok{};
}

Result<void> IslandCanvas::make_bitmap(ID2D1DCRenderTarget* target, const SurfaceTarget& surface, float scale) {
    back_.reset();
    back_bitmap_.reset();
    recorder_.forget_kept_frame();
    D2D1_SIZE_U pixels{static_cast<UINT32>(surface.width), static_cast<UINT32>(surface.height)};
    ComPtr<ID2D1BitmapRenderTarget> back;
    HRESULT hr = target->CreateCompatibleRenderTarget(nullptr, &pixels, nullptr,
                                                      D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, back.put());
    back = TRY(check_interface(hr, std::move(back)));
    back->SetDpi(96 * scale, 96 * scale);
    back->SetTextAntialiasMode(target->GetTextAntialiasMode());
    ComPtr<ID2D1Bitmap> bitmap;
    hr = back->GetBitmap(bitmap.put());
    back_bitmap_ = TRY(check_interface(hr, std::move(bitmap)));
    back_ = std::move(back);
    back_width_ = surface.width;
    back_height_ = surface.height;
    back_scale_ = scale;
    return Ok{};
}

Result<FramePresented> IslandCanvas::present(ID2D1DCRenderTarget* target, DrawResources& res,
                                             const SurfaceTarget& surface, WindowPlacement& placement,
                                             const WindowRegion& region, float scale, const FramePainter& paint,
                                             FrameScope scope) {
    bool whole = scope == FrameScope::Whole;
    // A window that moved or grew is drawn whole: the pixels it newly shows were never drawn.
    if (region.x != placement.offset_x || placement.offset_y != 0 || region.width != placement.width) {
        placement = {region.x, 0, region.width, region.height};
        whole = true;
    } else if (region.height != placement.height) {
        placement.height = region.height;
        whole = true;
    }
    RECT window_rect{0, 0, placement.width, placement.height};
    if (!back_ || back_width_ != surface.width || back_height_ != surface.height || back_scale_ != scale) {
        // The window's target makes the bitmap, and it must be bound to a DC for that.
        TRY(bind(target, surface.memory_dc, window_rect));
        TRY(make_bitmap(target, surface, scale));
        whole = true;
    }

    const PixelRect window_box{placement.offset_x, 0, placement.offset_x + placement.width, placement.height};
    recorder_.begin_frame(target, res.dwrite_factory.get(), scale, window_box);
    DrawContext ctx{&res, &recorder_, {}, 0, 0, scale};
    Result<void> painted = paint(ctx);
    recorder_.end_frame();
    if (!painted) {
        recorder_.forget_kept_frame(); // the bitmap keeps a frame no list describes
        return painted.release_error();
    }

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

    back_->BeginDraw();
    for (const PixelRect& box : boxes) {
        back_->SetTransform(&IDENTITY);
        D2D1_RECT_F clip = to_units(box, scale);
        back_->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
        back_->Clear({0, 0, 0, 0});
        recorder_.replay(back_.get(), box);
        back_->SetTransform(&IDENTITY);
        back_->PopAxisAlignedClip();
    }
    HRESULT drawn = back_->EndDraw();
    if (FAILED(drawn)) {
        // A lost device takes the bitmap with it; the next frame makes a new one.
        back_.reset();
        back_bitmap_.reset();
        forget();
        return check(drawn).release_error();
    }

    // The changed part of the bitmap into the surface, pixel for pixel.
    PixelRect all = union_box(boxes);
    RECT area{std::max<LONG>(all.left - placement.offset_x, 0), std::max<LONG>(all.top, 0),
              std::min<LONG>(all.right - placement.offset_x, placement.width), std::min<LONG>(all.bottom, placement.height)};
    if (area.right <= area.left || area.bottom <= area.top) {
        recorder_.keep_frame();
        return FramePresented{};
    }
    Result<void> bound = bind(target, surface.memory_dc, area);
    if (!bound) {
        forget();
        return bound.release_error();
    }
    PixelRect source_box{static_cast<int32_t>(area.left) + placement.offset_x, static_cast<int32_t>(area.top),
                         static_cast<int32_t>(area.right) + placement.offset_x, static_cast<int32_t>(area.bottom)};
    D2D1_RECT_F source = to_units(source_box, scale);
    D2D1_RECT_F destination =
        to_units({0, 0, static_cast<int32_t>(area.right - area.left), static_cast<int32_t>(area.bottom - area.top)}, scale);
    target->BeginDraw();
    target->SetTransform(&IDENTITY);
    target->Clear({0, 0, 0, 0});
    target->DrawBitmap(back_bitmap_.get(), &destination, 1, D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR, &source);
    HRESULT copied = target->EndDraw();
    if (FAILED(copied)) {
        forget();
        return check(copied).release_error();
    }
    recorder_.keep_frame();

    POINT destination_point{surface.origin.x + placement.offset_x, surface.origin.y + placement.offset_y};
    SIZE size{placement.width, placement.height};
    POINT source_point{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
    info.pptDst = &destination_point;
    info.psize = &size;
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
    return canvas.present(target, res, surface, placement, region, scale,
                          [&](DrawContext& ctx) { return paint_island(ctx, frame, g, left, right); }, scope);
}

} // namespace orlu

#include "render/present_win.h"

#include "platform/win_error.h"

namespace orlu {

Result<void> render_island_frame(ID2D1DCRenderTarget* target, DrawResources& res, const SurfaceTarget& surface,
                                 WindowPlacement& placement, float scale, const FrameInput& frame,
                                 CompactContent left, CompactContent right, std::span<const Rect> dirty) {
    IslandGeometry g = island_geometry(frame.shape);
    WindowRegion region = island_window_region(g, frame.shape.tucked, scale, surface.width, surface.height);
    const Rect whole[] = {{0, 0, ISLAND_SURFACE_WIDTH, ISLAND_SURFACE_HEIGHT}};
    bool use_caller_list = !dirty.empty();
    if (region.x != placement.offset_x || placement.offset_y != 0 || region.width != placement.width) {
        placement = {region.x, 0, region.width, region.height};
        use_caller_list = false;
    } else if (region.height != placement.height) {
        placement.height = region.height;
        use_caller_list = false;
    }
    std::span<const Rect> rects = use_caller_list ? dirty : std::span<const Rect>(whole);

    WindowRegion window{placement.offset_x, placement.width, placement.height};
    PixelRect area = dirty_pixels(use_caller_list ? dirty : std::span<const Rect>{}, scale, window);
    // A frame of one small dirty rectangle (a blink's eyes) binds only that part of the
    // surface: the target's fixed cost per frame grows with the bound area.
    RECT bound{0, 0, placement.width, placement.height};
    if (use_caller_list && rects.size() == 1 && area.right > area.left && area.bottom > area.top)
        bound = {area.left, area.top, area.right, area.bottom};
    TRY(check(target->BindDC(surface.memory_dc, &bound)));
    DrawContext ctx{&res, target, {}, static_cast<float>(placement.offset_x + bound.left),
                    static_cast<float>(placement.offset_y + bound.top), scale};
    target->BeginDraw();
    for (const Rect& rect : rects) {
        ctx.reset_transform();
        target->PushAxisAlignedClip(to_d2d(rect), D2D1_ANTIALIAS_MODE_ALIASED);
        target->Clear({0, 0, 0, 0});
        Result<void> painted = paint_island(ctx, frame, g, left, right);
        target->PopAxisAlignedClip();
        if (!painted) {
            (void)target->EndDraw(); // abandoned: nothing is presented
            return painted.release_error();
        }
    }
    TRY(check(target->EndDraw()));

    POINT destination{surface.origin.x + placement.offset_x, surface.origin.y + placement.offset_y};
    SIZE size{placement.width, placement.height};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    RECT dirty_rect{area.left, area.top, area.right, area.bottom};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
    info.pptDst = &destination;
    info.psize = &size;
    info.hdcSrc = surface.memory_dc;
    info.pptSrc = &source;
    info.crKey = 0;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = use_caller_list ? &dirty_rect : nullptr;
    if (!UpdateLayeredWindowIndirect(surface.hwnd, &info)) return last_error();
    return Ok{};
}

} // namespace orlu

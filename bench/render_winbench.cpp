// Times one collapsed and one open frame of the island, drawn with the frame painter into a
// layered window's surface and presented, as orlu.exe does every animation frame.
// Run under Wine: build/windows/programs/render_winbench.exe [frames]
#include <windows.h>

#include <cstdio>

#include "render/present_win.h"
#include "winbench.h"

using namespace orlu;
using namespace orlu::bench;

namespace {

// The fixed cost of a frame: bind the surface, clear it, end the draw and present, with
// nothing painted.
double time_empty_frames(ID2D1DCRenderTarget* target, const SurfaceTarget& surface, int width, int height, int count) {
    return milliseconds_per_frame(count, [&](int) {
        RECT bound{0, 0, width, height};
        target->BindDC(surface.memory_dc, &bound);
        target->BeginDraw();
        target->Clear(D2D1::ColorF(0, 0, 0, 0));
        target->EndDraw();
        POINT origin{surface.origin.x, surface.origin.y}, source{0, 0};
        SIZE size{width, height};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UPDATELAYEREDWINDOWINFO info{sizeof info, nullptr, &origin, &size, surface.memory_dc, &source, 0, &blend,
                                     ULW_ALPHA, nullptr};
        UpdateLayeredWindowIndirect(surface.hwnd, &info);
        return true;
    });
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int count = frame_count(argc, argv, 300);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    load_asset_fonts();
    HWND hwnd = create_layered_window(L"OrluRenderBench");

    const float scale = 1.25f;
    SurfaceDc dc = create_surface_dc(scale);
    int32_t width = dc.width, height = dc.height;
    auto renderer = create_dc_renderer(scale, D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    if (!renderer) return 1;
    DrawResources& res = renderer->res;

    SurfaceTarget surface{hwnd, dc.memory, width, height, {690, 0}};
    FrameInput collapsed;
    collapsed.rest_left = {RestItem::Time};
    collapsed.rest_right = {RestItem::Cpu, RestItem::Ram};
    collapsed.wing.now.hour = 10;
    collapsed.wing.now.minute = 42;
    collapsed.wing.cpu_percent = 37;
    collapsed.wing.memory_load = 58;
    DirectWriteMeasurer measurer(res);
    collapsed.shape.springs[SPRING_COMPACT_WIDTH] =
        compact_width(true, CompactContent::RestItems, CompactContent::RestItems,
                      rest_row_width(collapsed.wing, collapsed.rest_left, measurer),
                      rest_row_width(collapsed.wing, collapsed.rest_right, measurer));
    FrameInput open = collapsed;
    open.shape.springs[SPRING_OPEN] = 1;
    open.shape.springs[SPRING_EXPAND] = 1;

    double collapsed_ms = milliseconds_per_island_frame(*renderer, surface, scale, collapsed, CompactContent::RestItems,
                                                        CompactContent::RestItems, count);
    double open_ms = milliseconds_per_island_frame(*renderer, surface, scale, open, CompactContent::RestItems,
                                                   CompactContent::RestItems, count);
    FrameInput bare;
    bare.shape.springs[SPRING_COMPACT_WIDTH] = 120;
    double bare_ms = milliseconds_per_island_frame(*renderer, surface, scale, bare, CompactContent::Nothing,
                                                   CompactContent::Nothing, count);
    double empty_small = time_empty_frames(renderer->target.get(), surface, 200, 60, count);
    double empty_whole = time_empty_frames(renderer->target.get(), surface, width, height, count);
    std::printf("empty frame, bind/clear/present only: %.3f ms at 200x60, %.3f ms at %dx%d\n", empty_small,
                empty_whole, width, height);
    std::printf("collapsed frame (render and present, scale %.2f): %.3f ms\n", scale, collapsed_ms);
    std::printf("collapsed frame without wing items or text: %.3f ms\n", bare_ms);
    std::printf("open frame (render and present, scale %.2f): %.3f ms\n", scale, open_ms);
    DestroyWindow(hwnd);
    return collapsed_ms < 0 || open_ms < 0;
}

// Times one collapsed and one open frame of the island, drawn with the frame painter into a
// layered window's surface and presented, as orlu.exe does every animation frame.
// Run under Wine: build/windows/programs/render_winbench.exe [frames]
#include <windows.h>

#include <d2d1.h>
#include <dwrite.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "render/present_win.h"

using namespace orlu;

namespace {

std::vector<std::vector<uint8_t>> load_fonts() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::filesystem::path dir = std::filesystem::path(exe).parent_path();
    while (!std::filesystem::exists(dir / "assets" / "fonts") && dir != dir.parent_path()) dir = dir.parent_path();
    std::vector<std::vector<uint8_t>> files;
    for (const char* name : {"PoppinsLatin-Regular", "PoppinsLatin-Medium", "PoppinsLatin-SemiBold", "PoppinsLatin-Bold",
                             "Vazir-Light", "Vazir-Medium", "Vazir-Bold"}) {
        std::ifstream in(dir / "assets" / "fonts" / (std::string(name) + ".ttf"), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

double time_frames(ID2D1DCRenderTarget* target, DrawResources& res, const SurfaceTarget& surface, float scale,
                   FrameInput& frame, CompactContent left, CompactContent right, int count) {
    WindowPlacement placement;
    (void)render_island_frame(target, res, surface, placement, scale, frame, left, right, {}); // warm up
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        frame.seconds = static_cast<float>(i) / 60;
        Result<void> r = render_island_frame(target, res, surface, placement, scale, frame, left, right, {});
        if (!r) {
            std::fprintf(stderr, "frame failed: %s\n", r.error().describe().c_str());
            return -1;
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / count;
}

// The fixed cost of a frame: bind the surface, clear it, end the draw and present, with
// nothing painted.
double time_empty_frames(ID2D1DCRenderTarget* target, const SurfaceTarget& surface, int width, int height, int count) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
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
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / count;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int count = argc > 1 ? _wtoi(argv[1]) : 300;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto fonts = load_fonts();
    std::vector<std::span<const uint8_t>> spans;
    for (const auto& f : fonts) spans.emplace_back(f.data(), f.size());
    use_font_files(std::move(spans));

    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"OrluRenderBench";
    RegisterClassW(&window_class);
    HWND hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, L"OrluRenderBench",
                                L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, window_class.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);

    const float scale = 1.25f;
    int32_t width = static_cast<int32_t>(std::ceil(540 * scale)), height = static_cast<int32_t>(std::ceil(264 * scale));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    SelectObject(memory, dib);

    ComPtr<ID2D1Factory> d2d;
    D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr, d2d.put_void());
    ComPtr<IDWriteFactory> dwrite;
    DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), reinterpret_cast<IUnknown**>(dwrite.put()));
    D2D1_RENDER_TARGET_PROPERTIES properties{D2D1_RENDER_TARGET_TYPE_SOFTWARE,
                                             {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
                                             96 * scale, 96 * scale, D2D1_RENDER_TARGET_USAGE_NONE,
                                             D2D1_FEATURE_LEVEL_DEFAULT};
    ComPtr<ID2D1DCRenderTarget> target;
    if (FAILED(d2d->CreateDCRenderTarget(&properties, target.put()))) return 1;
    target->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    auto made = create_draw_resources(d2d, dwrite);
    if (!made) return 1;
    DrawResources res = made.release_value();
    if (!create_target_resources(res, target.get())) return 1;

    SurfaceTarget surface{hwnd, memory, width, height, {690, 0}};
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

    double collapsed_ms = time_frames(target.get(), res, surface, scale, collapsed, CompactContent::RestItems,
                                      CompactContent::RestItems, count);
    double open_ms = time_frames(target.get(), res, surface, scale, open, CompactContent::RestItems,
                                 CompactContent::RestItems, count);
    FrameInput bare;
    bare.shape.springs[SPRING_COMPACT_WIDTH] = 120;
    double bare_ms = time_frames(target.get(), res, surface, scale, bare, CompactContent::Nothing,
                                 CompactContent::Nothing, count);
    double empty_small = time_empty_frames(target.get(), surface, 200, 60, count);
    double empty_whole = time_empty_frames(target.get(), surface, width, height, count);
    std::printf("empty frame, bind/clear/present only: %.3f ms at 200x60, %.3f ms at %dx%d\n", empty_small,
                empty_whole, width, height);
    std::printf("collapsed frame (render and present, scale %.2f): %.3f ms\n", scale, collapsed_ms);
    std::printf("collapsed frame without wing items or text: %.3f ms\n", bare_ms);
    std::printf("open frame (render and present, scale %.2f): %.3f ms\n", scale, open_ms);
    DestroyWindow(hwnd);
    return collapsed_ms < 0 || open_ms < 0;
}

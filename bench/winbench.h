#pragma once
// What the Windows benchmark programs share: the fonts from the assets folder, a layered
// top-most tool window like the island's, the island surface (a DIB in a memory DC), the
// Direct2D DC render target with the painter's resources, and the clock over a run of frames.
// UI thread only.
#include <windows.h>

#include <d2d1.h>
#include <dwrite.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/present_win.h"
#include "render/target_properties.h"

namespace orlu::bench {

// Frames per run, from the command line (the first argument), else `fallback`.
inline int frame_count(int argc, wchar_t** argv, int fallback) {
    return argc > 1 ? _wtoi(argv[1]) : fallback;
}

// The fonts from the assets folder above the program (orlu.exe has them as resources; the
// benchmark programs do not). The bytes stay loaded for the life of the process.
inline void load_asset_fonts() {
    static std::vector<std::vector<uint8_t>> files;
    if (!files.empty()) return;
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::filesystem::path dir = std::filesystem::path(exe).parent_path();
    while (!std::filesystem::exists(dir / "assets" / "fonts") && dir != dir.parent_path())
        dir = dir.parent_path();
    for (const char* name : {"PoppinsLatin-Regular", "PoppinsLatin-Medium", "PoppinsLatin-SemiBold",
                             "PoppinsLatin-Bold", "Vazir-Light", "Vazir-Medium", "Vazir-Bold"}) {
        std::ifstream in(dir / "assets" / "fonts" / (std::string(name) + ".ttf"), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::span<const uint8_t>> spans;
    for (const auto& f : files)
        spans.emplace_back(f.data(), f.size());
    use_font_files(std::move(spans));
}

// A shown, never-activated layered top-most tool window of 1 × 1 pixels, as the island's.
inline HWND create_layered_window(const wchar_t* class_name) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    RegisterClassW(&window_class);
    HWND hwnd =
        CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, class_name, L"",
                        WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, window_class.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    return hwnd;
}

// The island surface at a scale: a 32-bit top-down DIB of 540 × 264 island units selected
// into a memory DC. It lives as long as the program.
struct SurfaceDc {
    HDC memory = nullptr;
    int32_t width = 0; // device pixels
    int32_t height = 0;
};

inline SurfaceDc create_surface_dc(float scale) {
    SurfaceDc surface;
    surface.width = static_cast<int32_t>(std::ceil(540 * scale));
    surface.height = static_cast<int32_t>(std::ceil(264 * scale));
    HDC screen = GetDC(nullptr);
    surface.memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), surface.width, -surface.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    HBITMAP dib = CreateDIBSection(surface.memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    SelectObject(surface.memory, dib);
    return surface;
}

// A software DC render target at the scale's DPI, and the painter's resources for it.
struct DcRenderer {
    ComPtr<ID2D1DCRenderTarget> target;
    DrawResources res;
};

inline std::optional<DcRenderer> create_dc_renderer(float scale, D2D1_TEXT_ANTIALIAS_MODE text_mode) {
    ComPtr<ID2D1Factory> d2d;
    D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr, d2d.put_void());
    ComPtr<IDWriteFactory> dwrite;
    DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                        reinterpret_cast<IUnknown**>(dwrite.put()));
    D2D1_RENDER_TARGET_PROPERTIES properties = software_target_properties(scale);
    DcRenderer renderer;
    if (FAILED(d2d->CreateDCRenderTarget(&properties, renderer.target.put()))) return std::nullopt;
    renderer.target->SetTextAntialiasMode(text_mode);
    auto made = create_draw_resources(d2d, dwrite);
    if (!made) return std::nullopt;
    renderer.res = made.release_value();
    if (!create_target_resources(renderer.res, renderer.target.get())) return std::nullopt;
    return renderer;
}

// Milliseconds per frame over `count` calls of `frame(i)`, or -1 as soon as one returns false.
template <typename Frame> double milliseconds_per_frame(int count, Frame frame) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        if (!frame(i)) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           count;
}

// Milliseconds per island frame (render and present, the seconds stepping by 1/60) after
// one frame to warm up, or -1 when a frame fails.
inline double milliseconds_per_island_frame(DcRenderer& renderer, const SurfaceTarget& surface, float scale,
                                            FrameInput& frame, CompactContent left, CompactContent right,
                                            int count, FrameScope scope = FrameScope::Whole) {
    WindowPlacement placement;
    IslandCanvas canvas;
    (void)render_island_frame(canvas, renderer.target.get(), renderer.res, surface, placement, scale, frame, left,
                              right, FrameScope::Whole);
    return milliseconds_per_frame(count, [&](int i) {
        frame.seconds = static_cast<float>(i) / 60;
        auto r = render_island_frame(canvas, renderer.target.get(), renderer.res, surface, placement, scale, frame,
                                     left, right, scope);
        if (!r) std::fprintf(stderr, "frame failed: %s\n", r.error().describe().c_str());
        return !r.is_error();
    });
}

} // namespace orlu::bench

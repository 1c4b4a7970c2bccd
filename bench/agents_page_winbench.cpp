// Times one frame of the open island on the Claude Code page with a permission card,
// beside the same open frame with an empty page body, drawn and presented as orlu.exe does.
// Run under Wine: build/windows/programs/agents_page_winbench.exe [frames]
#include <windows.h>

#include <d2d1.h>
#include <dwrite.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "island/app.h"
#include "island/page_bodies.h"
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
    window_class.lpszClassName = L"OrluAgentPageBench";
    RegisterClassW(&window_class);
    HWND hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, L"OrluAgentPageBench",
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

    // An App with one Claude Code session waiting on a Bash permission.
    App app;
    app.started_at = MonoClock::now();
    app.springs[SPRING_OPEN] = {1, 0, 1, 390, 0.78f};
    app.springs[SPRING_EXPAND] = {1, 0, 1, 300, 0.75f};
    app.springs[SPRING_PAGE_ENTER] = {1, 0, 1, 300, 1};
    Json request = *parse_json(R"({"e":"PermissionRequest","sid":"s1","cwd":"C:\\w\\orbit","tool":"Bash","detail":"npm install --save-dev vitest","always":true,"ag":"claude","rh":1234})");
    (void)apply_hook_event(app.sessions, request, MonoClock::now());

    FrameInput open;
    open.shape.springs[SPRING_OPEN] = 1;
    open.shape.springs[SPRING_EXPAND] = 1;
    open.shape.springs[SPRING_COMPACT_WIDTH] = 120;
    PageFrameSources pages;
    pages.bodies = page_bodies(app);
    open.paint_pages = [&](DrawContext& ctx, float reveal, const IslandGeometry& g) {
        app.page_areas.clear();
        app.session_dots.clear();
        paint_pages(ctx, app, pages, reveal, g);
    };
    app.pages = {PageKind::Home};
    double empty_ms = time_frames(target.get(), res, surface, scale, open, CompactContent::Nothing, CompactContent::Nothing, count);
    app.pages = {PageKind::ClaudeCode};
    double card_ms = time_frames(target.get(), res, surface, scale, open, CompactContent::Nothing, CompactContent::Nothing, count);
    std::printf("open frame, empty page body (scale %.2f): %.3f ms\n", scale, empty_ms);
    std::printf("open frame, Claude Code page with a permission card: %.3f ms\n", card_ms);
    std::printf("hot areas drawn: %zu\n", app.page_areas.size());
    DestroyWindow(hwnd);
    return 0;
}

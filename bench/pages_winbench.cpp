// Times the bodies of the Ask page while typing (the answer recomputed and drawn every
// frame) and of the Calendar page with a month of data, drawn into a DC render target as
// the island's frames draw them.
// Run under Wine: build/windows/programs/pages_winbench.exe [frames]
#include <windows.h>

#include <d2d1.h>
#include <dwrite.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "island/page_bodies.h"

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

template <typename Step>
double time_bodies(ID2D1DCRenderTarget* target, HDC dc, int width, int height, int count, Step step) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        RECT bound{0, 0, width, height};
        target->BindDC(dc, &bound);
        target->BeginDraw();
        target->Clear(D2D1::ColorF(0, 0, 0, 1));
        step(i);
        if (FAILED(target->EndDraw())) return -1;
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

    const float scale = 1.25f;
    int width = static_cast<int>(std::ceil(540 * scale)), height = static_cast<int>(std::ceil(264 * scale));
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
    auto made = create_draw_resources(d2d, dwrite);
    if (!made) return 1;
    DrawResources res = made.release_value();
    if (!create_target_resources(res, target.get())) return 1;
    DrawContext ctx;
    ctx.res = &res;
    ctx.target = target.get();
    ctx.scale = scale;

    auto app = std::make_unique<App>();
    app->started_at = MonoClock::now();
    app->ask_focused = true;
    app->calendar = std::make_shared<CalendarStore>();
    CivilDate today = gregorian_to_jalali(2026, 12, 16);
    app->calendar_month = {today.year, today.month};
    app->calendar_day = static_cast<uint8_t>(today.day);
    app->calendar_today = today;
    CalendarMonth month;
    month.holidays = {1, 2, 3, 4, 12, 13};
    for (uint8_t d = 1; d <= 30; d += 3) month.events.push_back({d, "Occasion of day " + std::to_string(d), d % 2 == 0});
    for (uint8_t d = 1; d <= 30; ++d) month.hijri.push_back({d, 6, 1448});
    app->calendar->months[{today.year, today.month}] = month;
    PageBodyFrame frame{UiLanguage::English, 0, 1};

    const std::string question = "12*(3+4)/5+2^10-7";
    double ask_ms = time_bodies(target.get(), memory, width, height, count, [&](int i) {
        app->ask_input = question.substr(0, 1 + static_cast<size_t>(i) % question.size());
        app->page_areas.clear();
        app->ask_examples.clear();
        paint_ask_page(ctx, *app, frame);
    });
    app->ask_input.clear();
    double examples_ms = time_bodies(target.get(), memory, width, height, count, [&](int) {
        app->ask_examples.clear();
        paint_ask_page(ctx, *app, frame);
    });
    double calendar_ms = time_bodies(target.get(), memory, width, height, count, [&](int) {
        app->page_areas.clear();
        paint_calendar_page(ctx, *app, frame);
    });
    double empty_ms = time_bodies(target.get(), memory, width, height, count, [](int) {});
    std::printf("bind, clear and end draw with nothing painted: %.3f ms\n", empty_ms);
    std::printf("ask page body while typing (answer recomputed and drawn, scale %.2f): %.3f ms\n", scale, ask_ms);
    std::printf("ask page body, empty box with the example chips: %.3f ms\n", examples_ms);
    std::printf("calendar page body with a month of data: %.3f ms\n", calendar_ms);
    return ask_ms < 0 || calendar_ms < 0;
}

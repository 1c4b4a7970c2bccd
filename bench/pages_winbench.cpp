// Times the bodies of the Ask page while typing (the answer recomputed and drawn every
// frame) and of the Calendar page with a month of data, drawn into a DC render target as
// the island's frames draw them.
// Run under Wine: build/windows/programs/pages_winbench.exe [frames]
#include <windows.h>

#include <cstdio>
#include <string>

#include "island/page_bodies.h"
#include "winbench.h"

using namespace orlu;
using namespace orlu::bench;

namespace {

template <typename Step>
double time_bodies(ID2D1DCRenderTarget* target, HDC dc, int width, int height, int count, Step step) {
    return milliseconds_per_frame(count, [&](int i) {
        RECT bound{0, 0, width, height};
        target->BindDC(dc, &bound);
        target->BeginDraw();
        target->Clear(D2D1::ColorF(0, 0, 0, 1));
        step(i);
        return SUCCEEDED(target->EndDraw());
    });
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int count = frame_count(argc, argv, 300);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    load_asset_fonts();

    const float scale = 1.25f;
    SurfaceDc dc = create_surface_dc(scale);
    int width = dc.width, height = dc.height;
    HDC memory = dc.memory;
    auto renderer = create_dc_renderer(scale, D2D1_TEXT_ANTIALIAS_MODE_DEFAULT);
    if (!renderer) return 1;
    ComPtr<ID2D1DCRenderTarget>& target = renderer->target;
    DrawResources& res = renderer->res;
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
        clear_page_areas(*app);
        paint_ask_page(ctx, *app, frame);
    });
    app->ask_input.clear();
    double examples_ms = time_bodies(target.get(), memory, width, height, count, [&](int) {
        clear_page_areas(*app);
        paint_ask_page(ctx, *app, frame);
    });
    double calendar_ms = time_bodies(target.get(), memory, width, height, count, [&](int) {
        clear_page_areas(*app);
        paint_calendar_page(ctx, *app, frame);
    });
    double empty_ms = time_bodies(target.get(), memory, width, height, count, [](int) {});
    std::printf("bind, clear and end draw with nothing painted: %.3f ms\n", empty_ms);
    std::printf("ask page body while typing (answer recomputed and drawn, scale %.2f): %.3f ms\n", scale, ask_ms);
    std::printf("ask page body, empty box with the example chips: %.3f ms\n", examples_ms);
    std::printf("calendar page body with a month of data: %.3f ms\n", calendar_ms);
    return ask_ms < 0 || calendar_ms < 0;
}

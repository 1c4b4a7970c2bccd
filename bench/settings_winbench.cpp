// Times the settings window's work: a whole paint into its picture, the paint of one row's
// part of it (as the one-second refresh asks for when a value changed), and the one-second
// refresh at rest, on General and on Activity with 400 records; and a search across every
// page. "memory" measures what the window holds (below).
// Run under Wine: build/windows/programs/settings_winbench.exe [frames] | memory PAGE [own-factory]
#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "island/app.h"
#include "settings_window/settings_layout.h"
#include "settings_window/settings_painter_win.h"
#include "settings_window/settings_state_win.h"
#include "settings_window/settings_window_open.h"
#include "winbench.h"

using namespace orlu;
using namespace orlu::bench;

namespace {

struct Timings {
    double whole = -1, part = -1, refresh = -1;
};

// Milliseconds per call on a page (and search text), the reveal over.
Timings time_page(size_t page, const char* search, int count, size_t records) {
    Timings timings;
    settings_state_cell().with([&](SettingsWindowState& state) {
        state.page = page;
        state.search = search;
        state.activity.clear();
        for (size_t i = 0; i < records; ++i)
            state.activity.push_back({"2026-12-" + std::to_string(10 + i % 8), "09:" + std::to_string(10 + i % 50),
                                      "project" + std::to_string(i % 7), "task number " + std::to_string(i),
                                      static_cast<uint32_t>(30 + i), 2, 3, i % 3 ? AgentKind::Claude : AgentKind::Codex,
                                      true});
        ++state.activity_generation;
        state.page_shown_at = MonoClock::now() - std::chrono::seconds(5); // the reveal is over
        (void)paint_settings_window(state); // warm up: the facts are read once a second
        timings.whole = milliseconds_per_frame(count, [&](int) {
            (void)paint_settings_window(state);
            return true;
        });
        std::optional<Rect> row;
        for (const auto& box : state.shown.row_boxes)
            if (box && box->top > state.shown.header_height) {
                row = box;
                break;
            }
        if (row) {
            Rect part = *row;
            timings.part = milliseconds_per_frame(count, [&](int) {
                (void)paint_settings_window(state, std::span<const Rect>(&part, 1));
                return true;
            });
        }
        RECT client{};
        GetClientRect(state.hwnd, &client);
        float W = static_cast<float>(client.right) / state.scale, H = static_cast<float>(client.bottom) / state.scale;
        timings.refresh = milliseconds_per_frame(count, [&](int) {
            (void)settings_refresh_areas(state, W, H);
            return true;
        });
    });
    return timings;
}

double resident_mb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return -1;
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

void pump_messages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// "memory PAGE [own-factory]": the resident memory with a first Direct2D target drawn (as the
// island's is), with the window open on page PAGE after 20 paints, and after it closed.
int memory_run(size_t page, bool own_factory) {
    ID2D1Factory* factory = nullptr;
    D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                      reinterpret_cast<void**>(&factory));
    ID2D1DCRenderTarget* island = nullptr;
    auto properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_SOFTWARE, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
    if (!factory || FAILED(factory->CreateDCRenderTarget(&properties, &island))) return 1;
    HDC screen = GetDC(nullptr);
    HDC island_dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 540, -264, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    SelectObject(island_dc, CreateDIBSection(island_dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    RECT whole{0, 0, 540, 264};
    island->BindDC(island_dc, &whole);
    island->BeginDraw();
    island->Clear(D2D1::ColorF(0, 0, 0, 1));
    island->EndDraw();
    // The island's App with its factory, which the window shares ("own-factory": not).
    if (!own_factory) {
        install_app(std::make_unique<App>());
        factory->AddRef();
        with_app([&](App& app) { app.d2d_factory = ComPtr<ID2D1Factory>::adopt(factory); });
    }
    pump_messages();
    std::printf("before %.1f\n", resident_mb());
    open_settings_window(page + 1);
    HWND window = settings_window_handle();
    if (!window) return 1;
    for (int i = 0; i < 20; ++i) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        pump_messages();
        Sleep(50);
    }
    std::printf("open %.1f\n", resident_mb());
    DestroyWindow(window);
    for (int i = 0; i < 20; ++i) {
        pump_messages();
        Sleep(50);
    }
    std::printf("closed %.1f\n", resident_mb());
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    load_asset_fonts();
    if (argc > 1 && std::wstring(argv[1]) == L"memory") return memory_run(argc > 2 ? _wtoi(argv[2]) : 0, argc > 3);
    int count = frame_count(argc, argv, 100);
    open_settings_window(0);
    if (!settings_state_cell().has_value()) {
        std::fprintf(stderr, "the settings window did not open\n");
        return 1;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    struct Run {
        const char* name;
        size_t page;
        const char* search;
        size_t records;
    } runs[] = {
        {"General", 0, "", 0},
        {"Activity, 400 records", static_cast<size_t>(SettingsPage::Activity), "", 400},
        {"search \"sound\" over every page", 0, "sound", 0},
    };
    for (const Run& run : runs) {
        Timings t = time_page(run.page, run.search, count, run.records);
        std::printf("%s: whole paint %.3f ms, one row's part %.3f ms, one-second refresh at rest %.4f ms\n", run.name,
                    t.whole, t.part, t.refresh);
    }
    return 0;
}

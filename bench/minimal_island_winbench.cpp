// minimal_island_winbench [face [MS]|noface|open|open-frames|timer MS|box W H MS [DRAW_MS [W2 H2 AT_MS,… FOR_MS]]|
//                          morph W1 H1 W2 H2]
// The least a resident island must do, as the measure for orlu.exe's idle cost: one layered
// top-most tool window at the top centre of the primary monitor, a Direct2D DC render
// target bound to a DIB of the island's surface size (540 × 264), a black pill drawn once,
// the face's blink with the island's own cadence (plan_blink: 2.6 to 6.8 s apart, sometimes
// twice; 15 ms frames while the eye moves) redrawing the eyes, and a 1 s tick that checks,
// as the island's does, whether a window stands above it; "face MS" keeps the frame timer
// waking every MS ms between blinks too, drawing nothing then (a collapsed island that
// polls for a level to show). "noface" draws the pill and then
// only ticks; "open" draws the open island (404 × 176) once and ticks. No other timer, no
// poll. "open-frames" draws the open island once and then, every 33 ms, a 96 × 96 square of
// it alone (the target bound to the square, the window told only that part changed): the
// least a frame of the open island costs under this Wine. "timer MS" draws the open island
// once and then only wakes every MS ms (a bare frame timer); "box W H MS [DRAW_MS]" wakes
// every MS ms and draws a W × H box of it at the first wake DRAW_MS (MS when not given) after
// the last, give or take half a wake, as "open-frames" does its square (the least program of
// a page whose frames change that much that often); with "W2 H2 AT_MS,… FOR_MS" also a second
// W2 × H2 box above the first at every wake of the FOR_MS from each AT_MS since the start (a
// part that springs at known times, such as the lyric lines' scroll when a line changes).
// "morph W1 H1 W2 H2" starts at W1 × H1, and after a second
// morphs the window to W2 × H2 frame after frame at 60 Hz, its width and height following the
// island's open and expand springs (each frame drawn whole into the resized window, as the
// island's morph does), holds it 2.5 s, morphs back with the collapse's springs, and exits
// 1.5 s later: the least program of the island's open and close. Runs until
// WM_CLOSE or 10 minutes. With ORLU_FRAMELOG set, each drawn frame adds a line to that file,
// as orlu.exe's frames do ("morph" writes the milliseconds since the last frame, the render
// milliseconds and the open and expand springs' positions; a box's frame its render
// milliseconds), so that the benchmarks count and time both alike.
#include <windows.h>

#include <d2d1.h>

#include "core/springs.h"
#include "island/blink.h"
#include "island/frame_pacing.h"
#include "island/island_timers.h"
#include "render/compact.h"
#include "render/island_types.h"

#include <dwmapi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int SURFACE_W = static_cast<int>(orlu::ISLAND_SURFACE_WIDTH), SURFACE_H = static_cast<int>(orlu::ISLAND_SURFACE_HEIGHT);
constexpr UINT_PTR TIMER_TICK = 2, TIMER_FRAME = 5, TIMER_BLINK = 6, TIMER_LIFETIME = 10;
constexpr DWORD BLINK_FRAMES_MS = static_cast<DWORD>(orlu::BLINK_EYE_OPEN_SECONDS * 1000);

struct Minimal {
    HWND window = nullptr;
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    ID2D1Factory* factory = nullptr;
    ID2D1DCRenderTarget* target = nullptr;
    ID2D1SolidColorBrush* brush = nullptr;
    bool open = false;
    bool square = false; // the next frame draws only the box
    bool bare_timer = false; // the frame timer only wakes
    RECT box{60, 40, 156, 136};
    DWORD box_every_ms = 0; // the box is drawn at the first wake this long after the last
    DWORD box_wake_ms = 0;  // the timer's period
    DWORD box_drawn_at = 0;
    RECT burst_box{};               // drawn at every wake of the burst_for_ms from each of burst_at_ms
    std::vector<DWORD> burst_at_ms; // since started_at
    DWORD burst_for_ms = 0;
    DWORD started_at = 0;
    bool frame_timer_stays = false; // "face MS": the frame timer wakes between blinks too
    int frames = 0;
    int width = 180, height = 34;
    DWORD blink_started = 0;
    bool blinking = false;
    uint32_t rng = 1;
    FILE* frame_log = nullptr;
};
Minimal M;

// A visible window above the island that overlaps it (the island's tick asks the same).
bool window_above(HWND island) {
    RECT own{};
    if (!GetWindowRect(island, &own)) return true;
    for (HWND w = GetWindow(island, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        RECT other{}, common{};
        if (IsWindowVisible(w) && GetWindowRect(w, &other) && IntersectRect(&common, &own, &other)) return true;
    }
    return false;
}

// A box's frame: the target bound to it alone, a shade that changes each frame.
void draw_square(RECT square) {
    if (FAILED(M.target->BindDC(M.dc, &square))) return;
    M.target->BeginDraw();
    M.target->Clear({0, 0, 0, 1});
    M.brush->SetColor({1, 1, 1, 0.2f + 0.1f * static_cast<float>(++M.frames % 4)});
    float w = static_cast<float>(square.right - square.left), h = static_cast<float>(square.bottom - square.top);
    M.target->FillEllipse({{w / 2, h / 2}, 0.3f * w, 0.3f * h}, M.brush);
    M.target->EndDraw();
    POINT source{0, 0};
    SIZE size{M.width, M.height};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
    info.psize = &size;
    info.hdcSrc = M.dc;
    info.pptSrc = &source;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = &square;
    UpdateLayeredWindowIndirect(M.window, &info);
}

// A frame's line: no step, the milliseconds it took to draw and present, no springs.
void log_frame(double render_ms = 0) {
    if (M.frame_log) {
        std::fprintf(M.frame_log, "0 %.2f 0 0\n", render_ms);
        std::fflush(M.frame_log);
    }
}

double ms_since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void draw() {
    if (M.square) {
        draw_square(M.box);
        if (M.frame_log) {
            std::fputs("0 0 0 0\n", M.frame_log);
            std::fflush(M.frame_log);
        }
        return;
    }
    RECT bound{0, 0, M.width, M.height};
    if (FAILED(M.target->BindDC(M.dc, &bound))) return;
    M.target->BeginDraw();
    M.target->Clear({0, 0, 0, 0});
    float w = static_cast<float>(M.width), h = static_cast<float>(M.height);
    M.brush->SetColor({0, 0, 0, 1});
    M.target->FillRoundedRectangle({{0, -20, w, h}, 14, 14}, M.brush);
    if (!M.open) {
        float openness = 1;
        if (M.blinking) {
            float t = static_cast<float>(GetTickCount() - M.blink_started) / 1000.0f;
            openness = std::fabs(1 - 2 * std::fmin(t / orlu::BLINK_EYE_OPEN_SECONDS, 1.0f));
        }
        M.brush->SetColor({1, 1, 1, 1});
        for (float x : {w / 2 - 8.5f, w / 2 + 8.5f})
            M.target->FillEllipse({{x, h / 2}, 2.7f, std::fmax(5.2f * openness, 0.7f)}, M.brush);
    }
    M.target->EndDraw();
    POINT source{0, 0};
    SIZE size{M.width, M.height};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(M.window, nullptr, nullptr, &size, M.dc, &source, 0, &blend, ULW_ALPHA);
    if (M.frame_log) {
        std::fputs("0 0 0 0\n", M.frame_log);
        std::fflush(M.frame_log);
    }
}

void blink() {
    orlu::BlinkPlan plan = orlu::plan_blink(M.rng, true);
    M.blinking = true;
    M.blink_started = GetTickCount();
    SetTimer(M.window, TIMER_FRAME, 15, nullptr);
    SetTimer(M.window, TIMER_BLINK, plan.next_delay_ms, nullptr);
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_TIMER:
        if (wparam == TIMER_BLINK) {
            KillTimer(window, TIMER_BLINK);
            blink();
        } else if (wparam == TIMER_TICK) {
            if (window_above(window)) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
        } else if (wparam == TIMER_FRAME && M.bare_timer) {
            // a bare timer: woken, nothing to draw
        } else if (wparam == TIMER_FRAME && M.square) {
            DWORD now = GetTickCount();
            bool burst = std::any_of(M.burst_at_ms.begin(), M.burst_at_ms.end(), [now](DWORD at) {
                return now - M.started_at >= at && now - M.started_at < at + M.burst_for_ms;
            });
            // Within half a period of the time: a timer of the drawing's own period draws at
            // every wake, as the island does, though a wake comes a tick early now and then.
            bool box = now - M.box_drawn_at + M.box_wake_ms / 2 >= M.box_every_ms;
            auto started = std::chrono::steady_clock::now();
            if (box) {
                M.box_drawn_at = now;
                draw_square(M.box);
            }
            if (burst) draw_square(M.burst_box);
            if (box || burst) log_frame(ms_since(started));
        } else if (wparam == TIMER_FRAME) {
            if (!M.blinking) return 0; // "face MS" between blinks: woken, nothing to draw
            draw();
            if (GetTickCount() - M.blink_started > BLINK_FRAMES_MS) {
                M.blinking = false;
                if (!M.frame_timer_stays) KillTimer(window, TIMER_FRAME);
                draw();
            }
        } else if (wparam == TIMER_LIFETIME) {
            DestroyWindow(window);
        }
        return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

int number(int argc, wchar_t** argv, int index, int fallback) {
    return argc > index ? static_cast<int>(std::wcstol(argv[index], nullptr, 10)) : fallback;
}

// The morph: the window's width at `open` (0 to 1, beyond it while a spring overshoots) of
// the way between the two sizes and its height at `expand`, drawn whole, placed and presented.
void draw_morph(int w1, int h1, int w2, int h2, float open, float expand) {
    int screen = GetSystemMetrics(SM_CXSCREEN);
    M.width = std::max(w1 + static_cast<int>(std::lround(static_cast<float>(w2 - w1) * open)), 1);
    M.height = std::max(h1 + static_cast<int>(std::lround(static_cast<float>(h2 - h1) * expand)), 1);
    RECT bound{0, 0, M.width, M.height};
    if (FAILED(M.target->BindDC(M.dc, &bound))) return;
    M.target->BeginDraw();
    M.target->Clear({0, 0, 0, 0});
    M.brush->SetColor({0, 0, 0, 1});
    float w = static_cast<float>(M.width), h = static_cast<float>(M.height);
    float e = std::clamp(expand, 0.0f, 1.0f);
    M.target->FillRoundedRectangle({{0, -20, w, h}, 14 + 14 * e, 14 + 14 * e}, M.brush);
    M.target->EndDraw();
    POINT destination{(screen - M.width) / 2, 0};
    POINT source{0, 0};
    SIZE size{M.width, M.height};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(M.window, nullptr, &destination, &size, M.dc, &source, 0, &blend, ULW_ALPHA);
}

// Pumps messages until `seconds` have passed, drawing nothing.
bool hold(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    MSG message;
    while (std::chrono::steady_clock::now() < until) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return false;
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// One open (or close) as the island's: its width follows the open spring and its height the
// expand spring, with the stiffness and damping the island's open and collapse give them,
// stepped by the time since the last frame (clamped as the island's frame step) until both
// rest. Each frame waits for DwmFlush and, when it returned at once, sleeps out the rest of
// its 1/60 s slot, the slots following one another as the island's frame loop keeps them.
bool morph(int w1, int h1, int w2, int h2, bool opening) {
    using clock = std::chrono::steady_clock;
    float to = opening ? 1.0f : 0.0f, from = 1 - to;
    orlu::Spring open{from, 0, to, opening ? 390.0f : 900.0f, opening ? 0.78f : 0.9f};
    orlu::Spring expand{from, 0, to, opening ? 300.0f : 1000.0f, opening ? 0.75f : 0.9f};
    std::optional<clock::time_point> last;
    orlu::FrameSlots slots;
    MSG message;
    while (true) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return false;
            DispatchMessageW(&message);
        }
        auto frame_started = clock::now();
        auto slot = slots.slot_of(frame_started);
        double since = last ? std::chrono::duration<double>(frame_started - *last).count() : 1.0 / 60;
        auto step = static_cast<float>(std::clamp(since, 1.0 / 240, 1.0 / 30));
        orlu::step_spring(open, step);
        orlu::step_spring(expand, step);
        bool resting = orlu::spring_at_rest(open) && orlu::spring_at_rest(expand);
        if (resting) open.position = expand.position = to;
        draw_morph(w1, h1, w2, h2, open.position, expand.position);
        auto drawn = clock::now();
        if (M.frame_log) {
            double step_ms = last ? std::chrono::duration<double, std::milli>(frame_started - *last).count() : 0.0;
            double render = std::chrono::duration<double, std::milli>(drawn - frame_started).count();
            std::fprintf(M.frame_log, "%.2f %.2f %.4f %.4f\n", step_ms, render, static_cast<double>(open.position),
                         static_cast<double>(expand.position));
            std::fflush(M.frame_log);
        }
        last = frame_started;
        if (resting) return true;
        auto wait_started = clock::now();
        DwmFlush();
        auto wait_ended = clock::now();
        double sleep = orlu::pacing_fallback_sleep(std::chrono::duration<double>(wait_ended - slot).count(),
                                                   std::chrono::duration<double>(wait_ended - wait_started).count());
        if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring mode = argc > 1 ? argv[1] : L"face";
    if (const wchar_t* log = _wgetenv(L"ORLU_FRAMELOG")) M.frame_log = _wfopen(log, L"a");
    M.open = mode == L"open" || mode == L"open-frames" || mode == L"timer" || mode == L"box";
    if (M.open) M.width = 404, M.height = 176;
    int morph_sizes[4] = {number(argc, argv, 2, 208), number(argc, argv, 3, 56), number(argc, argv, 4, 470),
                          number(argc, argv, 5, 198)};
    if (mode == L"morph") M.open = true, M.width = morph_sizes[0], M.height = morph_sizes[1];
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"OrluMinimalIsland";
    RegisterClassW(&window_class);
    int screen = GetSystemMetrics(SM_CXSCREEN);
    M.window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                               L"OrluMinimalIsland", L"Orlu minimal", WS_POPUP, (screen - M.width) / 2, 0, M.width,
                               M.height, nullptr, nullptr, window_class.hInstance, nullptr);
    M.dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), SURFACE_W, -SURFACE_H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    M.dib = CreateDIBSection(M.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(M.dc, M.dib);
    D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                      reinterpret_cast<void**>(&M.factory));
    D2D1_RENDER_TARGET_PROPERTIES properties{D2D1_RENDER_TARGET_TYPE_SOFTWARE,
                                             {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
                                             96,
                                             96,
                                             D2D1_RENDER_TARGET_USAGE_NONE,
                                             D2D1_FEATURE_LEVEL_DEFAULT};
    if (!M.factory || FAILED(M.factory->CreateDCRenderTarget(&properties, &M.target)) ||
        FAILED(M.target->CreateSolidColorBrush({0, 0, 0, 1}, &M.brush)))
        return 1;
    draw();
    ShowWindow(M.window, SW_SHOWNOACTIVATE);
    M.rng = GetTickCount() | 1u;
    if (mode == L"face") {
        SetTimer(M.window, TIMER_BLINK, orlu::FIRST_BLINK_DELAY_MS, nullptr);
        if (int period = number(argc, argv, 2, 0); period > 0) {
            M.frame_timer_stays = true;
            SetTimer(M.window, TIMER_FRAME, static_cast<UINT>(period), nullptr);
        }
    }
    if (mode == L"open-frames") {
        M.square = true;
        SetTimer(M.window, TIMER_FRAME, 33, nullptr);
    }
    if (mode == L"box") {
        int w = std::max(number(argc, argv, 2, 96), 1), h = std::max(number(argc, argv, 3, 96), 1);
        M.box = {(M.width - w) / 2, (M.height - h) / 2, (M.width - w) / 2 + w, (M.height - h) / 2 + h};
        M.square = true;
        int period = std::max(number(argc, argv, 4, 33), 1);
        M.box_every_ms = static_cast<DWORD>(std::max(number(argc, argv, 5, period), 1));
        M.box_wake_ms = static_cast<DWORD>(period);
        int bw = std::max(number(argc, argv, 6, 0), 0), bh = std::max(number(argc, argv, 7, 0), 0);
        LONG top = std::max<LONG>(M.box.top - bh, 0);
        M.burst_box = {(M.width - bw) / 2, top, (M.width - bw) / 2 + bw, top + bh};
        if (bw > 0 && bh > 0 && argc > 8)
            for (const wchar_t* at = argv[8]; *at;) {
                wchar_t* end = nullptr;
                M.burst_at_ms.push_back(static_cast<DWORD>(std::max(std::wcstol(at, &end, 10), 0L)));
                at = *end == L',' ? end + 1 : end;
                if (end == at && *end) break;
            }
        M.burst_for_ms = static_cast<DWORD>(std::max(number(argc, argv, 9, 0), 0));
        M.started_at = GetTickCount();
        SetTimer(M.window, TIMER_FRAME, static_cast<UINT>(period), nullptr);
    }
    if (mode == L"timer") {
        M.bare_timer = true;
        SetTimer(M.window, TIMER_FRAME, static_cast<UINT>(std::max(number(argc, argv, 2, 33), 1)), nullptr);
    }
    if (mode == L"morph") {
        auto [w1, h1, w2, h2] = morph_sizes;
        if (hold(1.0) && morph(w1, h1, w2, h2, true) && hold(2.5) && morph(w1, h1, w2, h2, false)) hold(1.5);
        return 0;
    }
    SetTimer(M.window, TIMER_TICK, 1000, nullptr);
    SetTimer(M.window, TIMER_LIFETIME, 600000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

// minimal_island_winbench [face|noface|open|open-frames]
// The least a resident island must do, as the measure for orlu.exe's idle cost: one layered
// top-most tool window at the top centre of the primary monitor, a Direct2D DC render
// target bound to a DIB of the island's surface size (540 × 264), a black pill drawn once,
// the face's blink with the island's own cadence (plan_blink: 2.6 to 6.8 s apart, sometimes
// twice; 15 ms frames while the eye moves) redrawing the eyes, and a 1 s tick that checks,
// as the island's does, whether a window stands above it. "noface" draws the pill and then
// only ticks; "open" draws the open island (404 × 176) once and ticks. No other timer, no
// poll. "open-frames" draws the open island once and then, every 33 ms, a 96 × 96 square of
// it alone (the target bound to the square, the window told only that part changed): the
// least a frame of the open island costs under this Wine. Runs until WM_CLOSE or 10 minutes. With ORLU_FRAMELOG set, each drawn frame adds a
// line to that file, as orlu.exe's frames do, so that the benchmarks count both alike.
#include <windows.h>

#include <d2d1.h>

#include "island/blink.h"
#include "island/island_timers.h"
#include "render/compact.h"
#include "render/island_types.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    bool square = false; // the next frame draws only the 96 × 96 square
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

// The square's frame: the target bound to it alone, a shade that changes each frame.
void draw_square() {
    RECT square{60, 40, 156, 136};
    if (FAILED(M.target->BindDC(M.dc, &square))) return;
    M.target->BeginDraw();
    M.target->Clear({0, 0, 0, 1});
    M.brush->SetColor({1, 1, 1, 0.2f + 0.1f * static_cast<float>(++M.frames % 4)});
    M.target->FillEllipse({{48, 48}, 30, 30}, M.brush);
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

void draw() {
    if (M.square) {
        draw_square();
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
        } else if (wparam == TIMER_FRAME && M.square) {
            draw();
        } else if (wparam == TIMER_FRAME) {
            draw();
            if (GetTickCount() - M.blink_started > BLINK_FRAMES_MS) {
                M.blinking = false;
                KillTimer(window, TIMER_FRAME);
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

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring mode = argc > 1 ? argv[1] : L"face";
    if (const wchar_t* log = _wgetenv(L"ORLU_FRAMELOG")) M.frame_log = _wfopen(log, L"a");
    M.open = mode == L"open" || mode == L"open-frames";
    if (M.open) M.width = 404, M.height = 176;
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
    if (mode == L"face") SetTimer(M.window, TIMER_BLINK, orlu::FIRST_BLINK_DELAY_MS, nullptr);
    if (mode == L"open-frames") {
        M.square = true;
        SetTimer(M.window, TIMER_FRAME, 33, nullptr);
    }
    SetTimer(M.window, TIMER_TICK, 1000, nullptr);
    SetTimer(M.window, TIMER_LIFETIME, 600000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

// The island's window procedure: a routing table, one line per message.
// UI thread only. Every handler borrows the App for the length of its message; a message
// that finds the App borrowed (inside a nested modal loop) is dropped.
#include "core/island_window.h"

#include "core/app.h"
#include "core/blink.h"
#include "core/island_timers.h"
#include "core/launch_mode.h"

namespace orlu {
namespace {

void on_destroy() {
    if (auto app = take_app()) drop_app(std::move(app));
    PostQuitMessage(0);
}

// Until the tray menu's Quit exists, closing the window quits. The window is destroyed
// only while no handler holds the App, so that WM_DESTROY can take it and drop it whole.
void on_close(HWND window) {
    if (app_cell().borrowed()) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    DestroyWindow(window);
}

void blink_face(App& app) {
    bool can_blink = app.settings.face && !app.tucked && !app.suspended &&
                     app.springs[SPRING_EXPAND].position < 0.2f;
    BlinkPlan plan = plan_blink(app.blink_rng, can_blink);
    if (plan.blink_now) {
        app.blink_started = MonoClock::now();
        schedule_frame_timer(app);
    }
    SetTimer(app.hwnd, TIMER_BLINK, plan.next_delay_ms, nullptr);
}

void second_tick(App& app) {
    ++app.tick_count;
    // Re-assert the topmost position now and then; other windows may have taken it.
    SetWindowPos(app.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A one-shot timer's handler; false when it could not run (the App was absent or borrowed).
bool serve_one_shot_timer(uintptr_t id) {
    return with_app([id](App& app) {
        switch (id) {
        case TIMER_BLINK: blink_face(app); break;
        default: break; // collapse, untuck, hover intent and HUD hide come with the island's states
        }
    });
}

void on_timer(HWND window, uintptr_t id) {
    if (is_one_shot_timer(id)) {
        KillTimer(window, id);
        bool served = serve_one_shot_timer(id);
        // A timer killed above and then dropped would be lost for good (the blink re-arms
        // itself only from its handler), so it comes back once the App is free again.
        if (!served && app_cell().has_value()) {
            if (auto retry = retry_delay_for_unserved_timer(id)) SetTimer(window, id, *retry, nullptr);
        }
        return;
    }
    switch (id) {
    case TIMER_TICK: with_app(second_tick); break;
    case TIMER_FRAME: on_frame_timer(); break;
    case TIMER_HUD_POLL: with_app([](App&) {}); break; // the keyboard HUD's poll comes with the HUD
    default: break;
    }
}

void on_hotkey(WPARAM id) {
    if (id == HOTKEY_TOGGLE) on_toggle_hotkey();
}

} // namespace

void on_toggle_hotkey() {
    with_app([](App& app) {
        auto& open = app.springs[SPRING_OPEN];
        auto& expand = app.springs[SPRING_EXPAND];
        if (expand.target > 0.5f) {
            open.target = 0, open.stiffness = 900, open.damping = 0.9f;
            expand.target = 0, expand.stiffness = 1000, expand.damping = 0.9f;
        } else {
            open.target = 1, open.stiffness = 390, open.damping = 0.78f;
            expand.target = 1, expand.stiffness = 300, expand.damping = 0.75f;
        }
        redraw(app);
    });
}

LRESULT CALLBACK island_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY: on_destroy(); return 0;
    case WM_CLOSE: on_close(window); return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED: with_app(relayout); return 0;
    case WM_TIMER: on_timer(window, wparam); return 0;
    case WM_HOTKEY: on_hotkey(wparam); return 0;
    case MSG_MEDIA_CHANGED:
    case MSG_STATUS_CHANGED:
    case MSG_CALENDAR_READY:
        with_app([](App& app) {
            if (!app.animating) redraw(app);
        });
        return 0;
    case WM_POWERBROADCAST: return TRUE;
    default: break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace orlu

// The one-second tick and the face's blink.
// UI thread only. Both borrow the App and do nothing when it is absent or borrowed.
#include <windows.h>

#include <algorithm>

#include "island/agent_island.h"
#include "island/music_actions.h"
#include "island/app.h"
#include "island/blink.h"
#include "island/island_actions.h"
#include "island/island_services.h"
#include "island/island_timers.h"
#include "island/island_window.h"
#include "island/notices_win.h"
#include "island/rest_frames.h"
#include "island/tick_duties.h"
#include "island/tools_win.h"
#include "feeds/sounds.h"
#include "tools/data_files.h"
#include "tools/ocr_win.h"

namespace orlu {
namespace {

void attention_bounce(App& app) {
    app.springs[SPRING_HOVER_BOUNCE].velocity += ATTENTION_KICK;
    start_frames(app);
}

void serve_day_records(App& app, Instant now) {
    DayClockInput input;
    input.today = today_iso_date();
    input.now = now;
    input.goal = app.settings.water_goal;
    input.remind = app.settings.water_remind;
    input.island_resting = !island_open(app) && !app.tucked;
    input.water_page_open = island_open(app) && current_page_kind(app) == PageKind::Water;
    DayClockEffects effects = run_day_clock(app.focus, app.water, app.water_due, input);
    if (effects.write_focus) (void)write_data_file("focus.txt", focus_file_text(app.focus));
    if (effects.write_water) (void)write_data_file("water.txt", water_file_text(app.water));
    if (effects.focus_sound) play_sound(SoundKind::Focus, app.settings);
    if (effects.water_sound) play_sound(SoundKind::Water, app.settings);
    if (effects.attention) attention_bounce(app);
}

bool covers(const RECT& window, const RECT& monitor) {
    return window.left <= monitor.left && window.top <= monitor.top && window.right >= monitor.right &&
           window.bottom >= monitor.bottom;
}

bool full_screen_in_front(const App& app) {
    HWND front = GetForegroundWindow();
    // Wine reports the desktop window itself as in front when no window is active.
    if (!front || front == app.hwnd || front == GetDesktopWindow() || front == GetShellWindow()) return false;
    wchar_t name[64]{};
    GetClassNameW(front, name, 64);
    for (const wchar_t* shell : {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd", L"Progman", L"WorkerW"})
        if (wcscmp(name, shell) == 0) return false;
    HMONITOR monitor = MonitorFromWindow(front, MONITOR_DEFAULTTONULL);
    if (!monitor || reinterpret_cast<uintptr_t>(monitor) != app.monitor->handle) return false;
    RECT rect{};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetWindowRect(front, &rect) || !GetMonitorInfoW(monitor, &info)) return false;
    return covers(rect, info.rcMonitor);
}

// False when the tick ends here (the island just hid).
bool serve_full_screen(App& app) {
    if (!app.settings.game_mode || !app.monitor) {
        if (app.suspended) {
            app.suspended = false;
            ShowWindow(app.hwnd, SW_SHOWNOACTIVATE);
        }
        return true;
    }
    bool full = full_screen_in_front(app);
    if (full && !app.suspended) {
        app.suspended = true;
        ShowWindow(app.hwnd, SW_HIDE);
        give_back_codex_prompts(app); // their cards went with the island
        schedule_frame_timer(app);
        return false;
    }
    if (!full && app.suspended) {
        app.suspended = false;
        ShowWindow(app.hwnd, SW_SHOWNOACTIVATE);
    }
    return true;
}

// The wings show the processor or memory load, or the open island's Home page does.
StatsWanted stats_wanted(const App& app) {
    auto shows = [&app](RestItem item) {
        for (const auto* items : {&app.settings.rest_left, &app.settings.rest_right})
            for (RestItem shown : *items)
                if (shown == item) return true;
        return false;
    };
    bool home = island_open(app) && std::find(app.pages.begin(), app.pages.end(), PageKind::Home) != app.pages.end();
    return {home || shows(RestItem::Cpu), home || shows(RestItem::Ram)};
}

// A visible window above the island in the z-order that overlaps it. Re-asserting the
// topmost place costs dozens of server round trips under Wine; most ticks need none.
bool window_above(HWND island) {
    RECT own{};
    if (!GetWindowRect(island, &own)) return true;
    for (HWND w = GetWindow(island, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        RECT other{}, common{};
        if (IsWindowVisible(w) && GetWindowRect(w, &other) && IntersectRect(&common, &own, &other)) return true;
    }
    return false;
}

} // namespace

namespace {

// Keeps the tick to the seconds of the island's clock: armed again only when it has moved
// off them (a tick that came late, the first one), and at the period once it is back.
void arm_next_tick(App& app, Instant now) {
    std::optional<uint32_t> arm = tick_rearm_ms(app.tick_armed_ms, next_tick_delay_ms(seconds_between(app.started_at, now)));
    if (arm) {
        SetTimer(app.hwnd, TIMER_TICK, *arm, nullptr);
        app.tick_armed_ms = *arm;
    }
    app.tick_due = now + std::chrono::milliseconds(arm.value_or(TICK_PERIOD_MS)); // else the periodic timer keeps its time
}

} // namespace

void second_tick() {
    with_app([](App& app) {
        Instant now = MonoClock::now();
        arm_next_tick(app, now);
        sample_system_stats(app.stats, stats_wanted(app));
        serve_agent_sessions(app, now);
        if (app.tick_count % 5 == 0) refresh_agent_hooks(app);
        rebuild_pages(app);
        serve_day_records(app, now);
        expire_banner(app);
        end_stale_drag_hover(app);
        notice_unreported_pointer(app);

        // The power source itself is the power broadcast's: only the warnings are served here.
        if (auto percent = battery_warning(app.stats.battery, app.battery_warned)) {
            HudShow hud{HudKind::Battery, static_cast<float>(*percent) / 100.0f};
            hud.percent = *percent;
            show_hud(app, hud);
        }
        tick_audio_endpoint(app, app.tick_count++);

        // The capture overlay is ours, no full-screen program: the island, shrunk under it,
        // neither hides from it (which would hold the overlay's thread) nor rises above it.
        if (ocr_overlay_open()) return;
        if (!serve_full_screen(app)) return;
        if (!app.suspended) {
            if (window_above(app.hwnd))
                SetWindowPos(app.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
            if (!app.animating) redraw(app);
        }
    });
}

void blink_face(HWND window) {
    bool served = with_app([](App& app) {
        bool can_blink = app.settings.face && !app.tucked && !app.suspended &&
                         app.springs[SPRING_EXPAND].position < 0.2f;
        BlinkPlan plan = plan_blink(app.blink_rng, can_blink);
        if (plan.blink_now) {
            app.blink_started = MonoClock::now();
            app.next_change.every_frame(*app.blink_started); // the frame timer draws the blink
            schedule_frame_timer(app);
        }
        SetTimer(app.hwnd, TIMER_BLINK, plan.next_delay_ms, nullptr);
    });
    // The blink re-arms itself only from here; one that found the App busy (the tray
    // menu's modal loop holds it) comes back. The retry is armed through the window
    // itself: borrowing the App for it would fail the same way, and the face would never
    // blink again.
    if (!served) {
        if (auto retry = retry_delay_for_unserved_timer(TIMER_BLINK)) SetTimer(window, TIMER_BLINK, *retry, nullptr);
    }
}

} // namespace orlu

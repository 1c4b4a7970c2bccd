// UI thread only.
#include "island/island_actions.h"

#include <chrono>
#include <optional>
#include <utility>

#include "core/env.h"
#include "island/agent_island.h"
#include "island/island_timers.h"
#include "core/jalali.h"
#include "core/log.h"
#include "feeds/sounds.h"

namespace orlu {
namespace {

IslandState& portable(App& app) { return app; }

void arm(App& app, uintptr_t timer, uint32_t ms) { SetTimer(app.hwnd, timer, ms, nullptr); }

void request_shown_months(App& app) {
    const MonthRequest& shown = app.calendar_month;
    int32_t t = shown.year * 12 + shown.month; // month 12 rolls into month 1 of the next year
    (void)app.month_requests.send(shown);
    (void)app.month_requests.send(MonthRequest{t / 12, t % 12 + 1});
}

} // namespace

void apply_island_effects(App& app, const IslandEffects& effects) {
    if (effects.sound == IslandSound::Open) {
        write_event_log("island open");
        play_sound(SoundKind::Open, app.settings);
    } else if (effects.sound == IslandSound::Close) {
        write_event_log("island collapse");
        play_sound(SoundKind::Close, app.settings);
    }
    if (effects.kill_collapse_timer) KillTimer(app.hwnd, TIMER_COLLAPSE);
    if (effects.kill_hover_timer) KillTimer(app.hwnd, TIMER_HOVER_INTENT);
    if (effects.kill_untuck_timer) KillTimer(app.hwnd, TIMER_UNTUCK_HOVER);
    if (effects.collapse_timer_ms) arm(app, TIMER_COLLAPSE, *effects.collapse_timer_ms);
    if (effects.hover_timer_ms) arm(app, TIMER_HOVER_INTENT, *effects.hover_timer_ms);
    if (effects.untuck_timer_ms) arm(app, TIMER_UNTUCK_HOVER, *effects.untuck_timer_ms);
    if (effects.calendar_requests) request_shown_months(app);
    if (effects.closed) give_back_codex_prompts(app);
    if (effects.start_frames) start_frames(app);
    if (effects.redraw) redraw(app);
}

void open_island(App& app) { apply_island_effects(app, open_island(portable(app))); }
void collapse_island(App& app) { apply_island_effects(app, collapse_island(portable(app))); }
void toggle_expanded(App& app) { apply_island_effects(app, toggle_expanded(portable(app), MonoClock::now())); }

void set_tucked(App& app, bool tucked) {
    write_event_log(tucked ? "island tucked" : "island untucked");
    apply_island_effects(app, set_tucked(portable(app), tucked));
}

OuterHold outer_hold(const App& app) {
    for (const AgentSession& session : app.sessions)
        if (session.pending) return OuterHold::Held;
    return app.tools.todo_input ? OuterHold::Held : OuterHold::None;
}

void check_deadlines(App& app) {
    StayExpanded stay = env_var("ORLU_EXPANDED").has_value() ? StayExpanded::Yes : StayExpanded::No;
    apply_island_effects(app, check_deadlines(portable(app), MonoClock::now(), outer_hold(app), stay));
}

void rearm_released_collapse(App& app) {
    apply_island_effects(app, rearm_released_collapse(portable(app), MonoClock::now(), outer_hold(app)));
}

namespace {

// Wine names the desktop as the foreground window when no window has the keyboard.
bool no_window_has_keyboard() {
    HWND foreground = GetForegroundWindow();
    return !foreground || foreground == GetDesktopWindow();
}

bool keyboard_inputs_open(const App& app) {
    return app.ask_focused || app.typing_note || app.typing_reply || app.tools.todo_input.has_value();
}

} // namespace

void take_keyboard_focus(App& app) {
    app.keyboard_taken_at = MonoClock::now();
    HWND foreground = GetForegroundWindow();
    // Going from one of its inputs to another, the island takes the keyboard from itself.
    if (foreground != app.hwnd) app.previous_foreground = foreground;
    LONG_PTR style = GetWindowLongPtrW(app.hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(app.hwnd, GWL_EXSTYLE, style & ~static_cast<LONG_PTR>(WS_EX_NOACTIVATE));
    // A changed style takes effect with the next SetWindowPos; Wine maps the window anew
    // there, and would drop a focus given before it.
    SetWindowPos(app.hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetForegroundWindow(app.hwnd);
    SetFocus(app.hwnd);
}

// A window left active by a process that ends is replaced by the next window below it, and
// Wine 8 takes that one even when it is no-activate: a full-screen window that never asked
// for the keyboard would then be in front, and an island started later would hide behind it.
void give_up_activation(App& app) {
    app.keyboard_taken_at.reset();
    app.keyboard_retake_pending = false;
    if (GetActiveWindow() == app.hwnd) SetActiveWindow(nullptr);
}

void release_keyboard(App& app, HandBack hand_back) {
    app.keyboard_taken_at.reset(); // given away, not lost: nothing to take back
    app.keyboard_retake_pending = false;
    HWND previous = std::exchange(app.previous_foreground, nullptr);
    LONG_PTR style = GetWindowLongPtrW(app.hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(app.hwnd, GWL_EXSTYLE, style | WS_EX_NOACTIVATE);
    if (hand_back == HandBack::Yes && previous && IsWindow(previous)) {
        SetForegroundWindow(previous);
        return;
    }
    if (!keyboard_inputs_open(app)) give_up_activation(app);
}

// Without a window manager, Wine's X11 driver maps a window anew the first time it is
// activated (the window becomes "managed" then), and the keyboard the island has just taken
// goes with the old mapping: the focus moves to no window at all, which nothing a person does
// causes, as any click or key elsewhere gives it to some window. Such a loss soon after the
// island took the keyboard, while the input is open, is taken back once for each taking.
bool keyboard_lost_to_remapping(App& app, HWND to) {
    constexpr auto SOON = std::chrono::seconds(2);
    std::optional<Instant> taken = std::exchange(app.keyboard_taken_at, std::nullopt);
    if (to || !taken || MonoClock::now() - *taken > SOON) return false;
    if (!keyboard_inputs_open(app) || !no_window_has_keyboard()) return false;
    app.keyboard_retake_pending = true;
    return true;
}

void take_keyboard_back(App& app) {
    write_event_log("keyboard taken back");
    SetForegroundWindow(app.hwnd);
    SetFocus(app.hwnd);
}

bool confirm_keyboard_taken_back(App& app) {
    if (!std::exchange(app.keyboard_retake_pending, false)) return true; // not our own loss
    if (!keyboard_inputs_open(app)) return true;                       // closed meanwhile
    if (GetForegroundWindow() == app.hwnd && GetFocus() == app.hwnd) return true;
    if (!no_window_has_keyboard()) return false; // the user has given it to another window
    take_keyboard_back(app);
    return true;
}

void focus_ask_input(App& app) {
    if (app.ask_focused) return;
    write_event_log("ask focus");
    IslandEffects effects = focus_ask_state(portable(app));
    take_keyboard_focus(app);
    apply_island_effects(app, effects);
}

void leave_ask_input(App& app, GiveBackFocus give_back) {
    if (!app.ask_focused) return;
    write_event_log(give_back == GiveBackFocus::Yes ? "ask leave, focus given back" : "ask leave");
    IslandEffects effects = leave_ask_state(portable(app), MonoClock::now(), give_back);
    release_keyboard(app, effects.restore_foreground ? HandBack::Yes : HandBack::No);
    apply_island_effects(app, effects);
}

void rebuild_pages(App& app) {
    PageInputs inputs;
    bool codex = app.codex_found;
    for (const AgentSession& session : app.sessions) {
        if (session.agent == AgentKind::Codex) codex = true;
        if (session.pending)
            inputs.forced.push_back(session.agent == AgentKind::Codex ? PageKind::Codex : PageKind::ClaudeCode);
    }
    inputs.codex = codex ? CodexPage::Allowed : CodexPage::OnlyWhenForced;
    (void)rebuild_pages(portable(app), inputs);
}

void go_to_page(App& app, size_t index) {
    IslandEffects effects = go_to_page(portable(app), index, MonoClock::now());
    write_event_log("page " + std::to_string(app.page));
    apply_island_effects(app, effects);
    // A Codex card left behind is no longer in front of the user. A closed island gave its
    // prompts back already, and one opening for a prompt keeps that prompt.
    if (app.springs[SPRING_EXPAND].target > 0.5f) give_back_codex_prompts(app);
}

PointerState island_point(const App& app, int client_x, int client_y) {
    SurfaceMapping mapping{static_cast<float>(app.surface_offset.x), static_cast<float>(app.surface_offset.y),
                           app.dpi_scale};
    return to_island_units(mapping, client_x, client_y);
}

} // namespace orlu

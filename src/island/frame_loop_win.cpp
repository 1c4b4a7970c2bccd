// The UI thread's loop: messages first; when the queue is empty and something moves, one
// frame (springs, render, present, then the wait for the monitor's vertical blank); when
// nothing moves, the thread blocks until the next message.
// UI thread only.
#include "island/notices_win.h"
#include "island/agent_island.h"
#include "island/app.h"
#include "render/compact.h"

#include "island/frame_pacing.h"
#include "island/island_actions.h"
#include "island/island_services.h"
#include "island/island_timers.h"
#include "island/music_frame_win.h"
#include "island/rest_frames.h"
#include "core/log.h"
#include "render/island_frame.h"

#include <dwmapi.h>

#include <thread>

namespace orlu {
namespace {

// When the frame log's last frame was drawn.
std::optional<Instant> last_logged_frame;
// The slots the running frames keep to when no vertical blank paces them.
FrameSlots frame_slots;

// Draws one frame and, when it drew, writes it to the frame log: every frame drawn is
// logged, whether the loop, the frame timer, the one-second tick or a handler asked for it,
// each with the time since the frame drawn before it, clamped as a frame's step is (so that
// frames per second come out of the log whatever drew them).
Result<FrameDrawn> draw_frame(App& app, FrameScope scope) {
    see_front_card(app); // what the frame shows of a card is drawn as armed or not
    Instant started = MonoClock::now();
    Result<FrameDrawn> frame = render_frame(app, scope);
    schedule_frame_timer(app);
    if (frame_log_enabled() && frame && frame.value() == FrameDrawn::Yes) {
        double since_last = frame_step_seconds(last_logged_frame, started) * 1000.0;
        last_logged_frame = started;
        write_frame_log(since_last, seconds_between(started, MonoClock::now()) * 1000.0,
                        app.springs[SPRING_OPEN].position, app.springs[SPRING_EXPAND].position);
    }
    return frame;
}

// Waits for the vertical blank of the island's monitor (DwmFlush when there is no output
// or the wait fails). When neither waited, the rest of the frame's 1/60 s slot is slept out.
void pace_frame(App& app, Instant slot_started) {
    Instant wait_started = MonoClock::now();
    bool waited = app.dxgi_output && SUCCEEDED(app.dxgi_output->WaitForVBlank());
    if (!waited) DwmFlush(); // its failure is ignored
    Instant wait_ended = MonoClock::now();
    double sleep = pacing_fallback_sleep(seconds_between(slot_started, wait_ended),
                                         seconds_between(wait_started, wait_ended));
    if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
}

void frame_step(App& app) {
    Instant now = MonoClock::now();
    if (!app.last_frame) frame_slots.reset(); // a run's first frame starts its slots
    Instant slot = frame_slots.slot_of(now);
    float step = frame_step_seconds(app.last_frame, now);
    app.last_frame = now;
    advance_springs(app.springs, app.spring_map, step);
    check_deadlines(app);
    tick_hud(app);
    expire_banner(app);

    if (++app.hud_poll_frames >= KEYBOARD_POLL_FRAMES) {
        app.hud_poll_frames = 0;
        poll_keyboard_hud(app);
    }
    // The run's last frame draws the springs on their targets: a spring that came to rest
    // a hair off its target (a HUD that has faded) would otherwise leave the window a
    // pixel wider than the island until something moves again.
    if (!any_spring_moving(app)) advance_springs(app.springs, app.spring_map, 0);

    // Every frame draws what changed: a spring that moves inside the page (a lyric line, a
    // scroll) changes part of it, and a frame whose window moves or grows is whole because
    // the canvas finds it so.
    if (!app.suspended) (void)draw_frame(app, FrameScope::Changes);

    if (any_spring_moving(app) && !app.suspended) {
        pace_frame(app, slot);
        return;
    }
    app.animating = false;
    app.last_frame.reset();
    write_event_log("frames stop");
}

FrameTimerInputs frame_timer_inputs(const App& app) {
    Instant now = MonoClock::now();
    FrameTimerInputs in;
    in.suspended = app.suspended;
    in.tucked = app.tucked;
    // The blink keeps fast frames only while the eye moves (plus the one frame that draws
    // it open again); the open eye of the blink's last 80 ms needs no frames of its own.
    in.blink_running = app.blink_started && seconds_between(*app.blink_started, now) < BLINK_EYE_OPEN_SECONDS;
    in.music_playing = app.media.has_session && app.media.playing;
    in.level_meter = static_cast<bool>(app.audio.meter);
    in.level_moving = level_moved_lately(app.music.level_moved_at, now);
    in.live_setting = app.settings.live;
    in.island_open = app.springs[SPRING_EXPAND].target > 0.5f;
    in.claude_setting = app.settings.claude;
    PageKind page = current_page_kind(app);
    if (page == PageKind::Water) {
        std::optional<double> since_drink;
        if (app.water.last_added) since_drink = seconds_between(*app.water.last_added, now);
        in.water_moving = water_moving(app.springs[SPRING_WATER_FILL], app.water_waves_moved.has_value(), since_drink);
    }
    in.agent_page = page == PageKind::ClaudeCode || page == PageKind::Codex;
    // Read here, not through todo_input_active: that borrows the App, which the caller holds.
    // The Ask box's and the note's carets have a timer of their own (schedule_caret_timer).
    in.caret_blinking = app.tools.todo_input.has_value();
    in.agent_busy = app.agent_status == 0 || app.agent_status == 1;
    in.agent_status_fresh = app.agent_status != 4 && seconds_between(app.compact_changed_at, now) < 0.7;
    in.water_due = app.water_due;
    return in;
}

} // namespace

bool any_spring_moving(const App& app) { return any_spring_moving(app.springs, app.spring_map); }

void start_frames(App& app) {
    write_event_log(app.animating ? "start_frames animating=true" : "start_frames animating=false");
    if (app.animating) return;
    app.animating = true;
    app.last_frame.reset(); // the run's first frame counts 1/60 s
}

namespace {

// The Ask box's and the note's carets blink while no frame timer runs: the frame timer's
// periods are those of the island's indicators, and 30 ticks a second for a caret that
// changes twice would cost more than the caret. While one of them has the keyboard and the
// frame timer is off, TIMER_CARET is armed for the caret's next change, whose frame draws
// it; with the frame timer on, its ticks draw the blink (the painters put it in
// App.next_change). The same one-shot timer draws whatever else the last frame's painters
// said changes next by the clock (a synced lyric line, the seek row's next pixel) while no
// frame timer, or only the slow poll for sound, would come in time for it.
constexpr auto CARET_TIMER_SLACK = std::chrono::milliseconds(2);
// A change the one-second tick follows within this long is drawn by the tick's frame: the
// tick keeps to the seconds of the island's clock, where the caret turns on, within
// TICK_SLACK_MS.
constexpr auto CARET_TICK_JOIN = std::chrono::milliseconds(30);
static_assert(std::chrono::milliseconds(TICK_SLACK_MS) < CARET_TICK_JOIN);

void schedule_caret_timer(App& app) {
    std::optional<Instant> due;
    Instant now = MonoClock::now();
    const bool timer_draws = app.frame_timer_period != 0 && app.frame_timer_period <= SLOW_FRAME_TIMER_MS;
    if (!timer_draws && !app.suspended && !app.tucked) {
        if (app.frame_timer_period == 0 && (app.ask_focused || app.typing_note)) {
            double in = caret_change_in(seconds_between(app.started_at, now));
            due = now + std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(in));
        }
        // A change put in for a later frame; one put in for now (content that moves in every
        // frame) is drawn by the frames or the timer that its own state keeps.
        if (auto next = app.next_change.earliest(); next && *next > now && (!due || *next < *due)) due = *next;
        if (due && app.tick_due && *app.tick_due + CARET_TIMER_SLACK >= *due && *app.tick_due <= *due + CARET_TICK_JOIN)
            due.reset();
    }
    // Armed already for this change (a frame drawn meanwhile asks again).
    if (due && app.caret_timer_due && *app.caret_timer_due >= now && *app.caret_timer_due <= *due + CARET_TIMER_SLACK)
        return;
    if (!due && !app.caret_timer_due) return;
    app.caret_timer_due = due;
    if (!due) {
        KillTimer(app.hwnd, TIMER_CARET);
        return;
    }
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(*due - now).count();
    SetTimer(app.hwnd, TIMER_CARET, static_cast<UINT>(std::max<int64_t>(ms, USER_TIMER_MINIMUM)), nullptr);
}

} // namespace

void schedule_frame_timer(App& app) {
    int period = frame_timer_period_ms(frame_timer_inputs(app));
    if (period != app.frame_timer_period) {
        app.frame_timer_period = period;
        if (period != 0) {
            Instant now = MonoClock::now();
            app.frame_timer_armed_at = now;
            app.level_clock = now;
            SetTimer(app.hwnd, TIMER_FRAME, static_cast<UINT>(period), nullptr);
        } else {
            KillTimer(app.hwnd, TIMER_FRAME);
        }
    }
    schedule_caret_timer(app);
}

// A handler's frame draws what its change changed: the canvas draws the whole island when
// the window moves or grows, or when it holds no frame to build on.
void redraw(App& app) {
    if (!app.suspended) (void)draw_frame(app, FrameScope::Changes);
    if (any_spring_moving(app)) start_frames(app);
}

void redraw_whole(App& app) {
    if (!app.suspended) (void)draw_frame(app, FrameScope::Whole);
    if (any_spring_moving(app)) start_frames(app);
}

namespace {

// A frame timer tick draws only when the last frame's content has changed by now, or the
// equaliser has a level to show (the level is read here: it reaches the island by no
// message). A tick at rest costs the reading of a clock.
bool tick_draws(App& app, Instant now) {
    if (app.next_change.due(now)) return true;
    if (!app.media.playing) return false;
    update_music_frame(app, now);
    return app.music.audio_level > EQUALISER_STILL_LEVEL;
}

} // namespace

void on_frame_timer() {
    with_app([](App& app) {
        if (app.animating) return; // the loop draws
        if (!app.suspended && !tick_draws(app, MonoClock::now())) {
            schedule_frame_timer(app); // the timer's inputs run out with time (a blink, a fresh status)
            if (event_log_enabled()) write_event_log("tick at rest");
            return;
        }
        // A timer frame draws what changed since the last frame: the equaliser, the seek row,
        // a caret, the buddy; nothing when nothing did. It advances no spring.
        if (!app.suspended) (void)draw_frame(app, FrameScope::Changes);
        if (any_spring_moving(app)) start_frames(app);
    });
}

void on_caret_timer() {
    with_app([](App& app) {
        app.caret_timer_due.reset(); // the window procedure killed it
        // The loop draws the caret while frames run, and re-arms the timer when they stop.
        if (app.animating) return;
        // A frame of changes: the caret, and nothing else when nothing else changed.
        if (!app.suspended) (void)draw_frame(app, FrameScope::Changes);
        else schedule_frame_timer(app);
        if (any_spring_moving(app)) start_frames(app);
    });
}

void run_message_loop() {
    MSG message;
    while (true) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        bool framed = with_app(
            [](App& app) {
                if (!app.animating) return false;
                frame_step(app);
                return true;
            },
            false);
        if (!framed) WaitMessage();
    }
}

} // namespace orlu

#include "island/frame_pacing.h"

#include <algorithm>
#include <cmath>

namespace orlu {

float frame_step_seconds(std::optional<Instant> last_frame, Instant now) {
    float step = last_frame ? static_cast<float>(seconds_between(*last_frame, now)) : FIRST_FRAME_STEP;
    return std::clamp(step, FRAME_STEP_MIN, FRAME_STEP_MAX);
}

void advance_springs(FixedSprings& springs, SpringMap& map, float step) {
    for (auto& spring : springs) step_spring(spring, step);
    step_springs(map, step);
}

bool any_spring_moving(const FixedSprings& springs, const SpringMap& map) {
    for (const auto& spring : springs)
        if (!spring_at_rest(spring)) return true;
    for (const auto& entry : map)
        if (!spring_at_rest(entry.second)) return true;
    return false;
}

int frame_timer_period_ms(const FrameTimerInputs& in) {
    if (in.suspended || in.tucked) return 0;
    if (in.blink_running) return FAST_FRAME_TIMER_MS;
    const bool equaliser = in.music_playing && in.level_meter && (in.live_setting || in.island_open);
    if (equaliser && in.level_moving) return FAST_FRAME_TIMER_MS;
    bool slow = in.island_open
                    ? in.water_moving || in.agent_status_fresh || (in.agent_page && in.claude_setting) || in.caret_blinking
                    : in.agent_busy || in.agent_status_fresh || in.caret_blinking || in.water_due;
    if (slow) return SLOW_FRAME_TIMER_MS; // its ticks read the level too
    return equaliser ? SOUND_POLL_TIMER_MS : 0;
}

bool level_moved_lately(std::optional<Instant> moved_at, Instant now) {
    return moved_at && *moved_at <= now && seconds_between(*moved_at, now) < LEVEL_QUIET_SECONDS;
}

bool water_moving(const Spring& fill, bool waves_moved, std::optional<double> since_drink) {
    return !spring_at_rest(fill) || waves_moved || (since_drink && *since_drink >= 0 && *since_drink < WATER_BUBBLE_SECONDS);
}

double pacing_fallback_sleep(double frame_elapsed_seconds, double wait_elapsed_seconds) {
    if (wait_elapsed_seconds >= WAIT_RETURNED_AT_ONCE_SECONDS) return 0;
    return std::max(0.0, PACED_FRAME_SECONDS - frame_elapsed_seconds);
}

Instant FrameSlots::slot_of(Instant frame_started) {
    const auto period = std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(PACED_FRAME_SECONDS));
    Instant slot = frame_started;
    if (last_ && frame_started < *last_ + 2 * period) slot = *last_ + period;
    last_ = slot;
    return slot;
}

void NextChange::after(Instant now, double seconds) {
    if (std::isnan(seconds) || (std::isinf(seconds) && seconds > 0)) return;
    if (seconds <= 0) return at(now);
    at(now + std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(seconds)));
}

namespace {
constexpr double CARET_CYCLE = 2.0;   // in units of 2 t
constexpr double CARET_SHOWN = 1.3;
} // namespace

bool caret_shown(double seconds) { return std::fmod(2 * seconds, CARET_CYCLE) < CARET_SHOWN; }

double caret_change_in(double seconds) {
    double phase = std::fmod(2 * seconds, CARET_CYCLE);
    if (phase < 0) phase += CARET_CYCLE;
    double edge = phase < CARET_SHOWN ? CARET_SHOWN : CARET_CYCLE;
    return (edge - phase) / 2 + CHANGE_MARGIN_SECONDS;
}

} // namespace orlu

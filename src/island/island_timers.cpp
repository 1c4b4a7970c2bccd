/*
 * Timer arithmetic without any Windows calls: it tells one-shot ids from the rest and works out
 * delays, which the caller arms.
 */
#include "island/island_timers.h"

#include <cmath>

namespace orlu {

bool is_one_shot_timer(uintptr_t id) {
    switch (id) {
    case TIMER_COLLAPSE:
    case TIMER_UNTUCK_HOVER:
    case TIMER_BLINK:
    case TIMER_HOVER_INTENT:
    case TIMER_HUD_HIDE:
    case TIMER_KEYS_SETTLE:
    case TIMER_CARET:
    case TIMER_CARD_ARMING: return true;
    default: return false;
    }
}

uint32_t next_tick_delay_ms(double since_start) {
    double ms = since_start * 1000.0 - TICK_PHASE_MS;
    double into = std::fmod(ms, double{TICK_PERIOD_MS});
    // fmod keeps the sign of ms, which is negative in the first 3 ms: at 0 s, -3 becomes 997, and
    // the delay 3 then 1003.
    if (into < 0) into += TICK_PERIOD_MS;
    double delay = TICK_PERIOD_MS - into;
    // Keeps the result within 500 to 1500 ms: at 10.9 s, 103 becomes 1103.
    if (delay < TICK_PERIOD_MS / 2.0) delay += TICK_PERIOD_MS;
    return static_cast<uint32_t>(std::lround(delay));
}

std::optional<uint32_t> tick_rearm_ms(uint32_t armed_ms, uint32_t delay_ms) {
    // Larger minus smaller, because an unsigned difference would wrap.
    uint32_t off = delay_ms > TICK_PERIOD_MS ? delay_ms - TICK_PERIOD_MS : TICK_PERIOD_MS - delay_ms;
    if (off > TICK_SLACK_MS) return delay_ms;
    if (armed_ms == TICK_PERIOD_MS) return std::nullopt;
    return TICK_PERIOD_MS;
}

std::optional<uint32_t> retry_delay_for_unserved_timer(uintptr_t id) {
    if (!is_one_shot_timer(id)) return std::nullopt;
    return UNSERVED_TIMER_RETRY_MS;
}

} // namespace orlu

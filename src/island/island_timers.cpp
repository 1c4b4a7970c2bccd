#include "island/island_timers.h"

namespace orlu {

bool is_one_shot_timer(uintptr_t id) {
    switch (id) {
    case TIMER_COLLAPSE:
    case TIMER_UNTUCK_HOVER:
    case TIMER_BLINK:
    case TIMER_HOVER_INTENT:
    case TIMER_HUD_HIDE:
    case TIMER_KEYS_SETTLE: return true;
    default: return false;
    }
}

std::optional<uint32_t> retry_delay_for_unserved_timer(uintptr_t id) {
    if (!is_one_shot_timer(id)) return std::nullopt;
    return UNSERVED_TIMER_RETRY_MS;
}

} // namespace orlu

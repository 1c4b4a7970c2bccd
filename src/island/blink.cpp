#include "island/blink.h"

namespace orlu {

uint32_t xorshift32(uint32_t& state) {
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
}

BlinkPlan plan_blink(uint32_t& rng, bool can_blink) {
    BlinkPlan plan;
    if (can_blink) {
        plan.blink_now = true;
        float roll = static_cast<float>(xorshift32(rng) % 10000) / 10000.0f;
        if (roll < DOUBLE_BLINK_CHANCE) {
            plan.next_delay_ms = SECOND_BLINK_DELAY_MS;
            return plan;
        }
    }
    float spread = static_cast<float>(xorshift32(rng) % 10000) / 10000.0f;
    plan.next_delay_ms = BLINK_DELAY_MIN_MS + static_cast<uint32_t>(spread * static_cast<float>(BLINK_DELAY_SPREAD_MS));
    return plan;
}

} // namespace orlu

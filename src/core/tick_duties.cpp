#include "core/tick_duties.h"

#include <algorithm>

namespace orlu {

std::optional<uint8_t> battery_warning(const BatteryState& battery, uint8_t& warned) {
    using Kind = BatteryState::Kind;
    if (battery.kind == Kind::Charging) {
        warned = 0;
        return std::nullopt;
    }
    if (battery.kind != Kind::OnBattery) return std::nullopt;
    uint8_t level = battery.percent <= 10 ? 2 : battery.percent <= 20 ? 1 : 0;
    bool show = level > warned;
    warned = std::max(warned, level);
    if (!show) return std::nullopt;
    return battery.percent;
}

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
        plan.blink = true;
        if (static_cast<float>(xorshift32(rng) % 10000) / 10000.0f < 0.18f) {
            plan.next_ms = SECOND_BLINK_MS;
            return plan;
        }
    }
    float fraction = static_cast<float>(xorshift32(rng) % 10000) / 10000.0f;
    plan.next_ms = 2600 + static_cast<uint32_t>(fraction * 4200.0f);
    return plan;
}

} // namespace orlu

#pragma once
// The face's blink: when it may blink, whether a second blink follows, and when the next
// one comes. The generator is a 32-bit xorshift kept in the App.
#include <cstdint>

namespace orlu {

inline constexpr uint32_t SECOND_BLINK_DELAY_MS = 260;
inline constexpr uint32_t BLINK_DELAY_MIN_MS = 2600;
inline constexpr uint32_t BLINK_DELAY_SPREAD_MS = 4200;
inline constexpr float DOUBLE_BLINK_CHANCE = 0.18f;

uint32_t xorshift32(uint32_t& state);

struct BlinkPlan {
    bool blink_now = false;
    uint32_t next_delay_ms = 0; // the timer is always armed again
};

// `can_blink`: the face is on, the island neither tucked nor hidden, and barely open.
BlinkPlan plan_blink(uint32_t& rng, bool can_blink);

} // namespace orlu

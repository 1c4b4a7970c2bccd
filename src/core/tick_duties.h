#pragma once
// The arithmetic of the one-second tick and the face's blink.
// UI thread only (pure).
#include <cstdint>
#include <optional>

#include "feeds/sysinfo.h"

namespace orlu {

// Added to the attention bounce's velocity when a focus round ends or water is due.
inline constexpr float ATTENTION_KICK = 9;

// The low-battery warning: level 1 at 20 % or less, 2 at 10 % or less, each shown once per
// discharge; charging arms both again. Returns the percent to show in the battery HUD.
std::optional<uint8_t> battery_warning(const BatteryState& battery, uint8_t& warned);

inline constexpr uint32_t FIRST_BLINK_MS = 1800;
inline constexpr uint32_t SECOND_BLINK_MS = 260;

// 32-bit xorshift (13, 17, 5).
uint32_t xorshift32(uint32_t& state);

struct BlinkPlan {
    bool blink = false;
    uint32_t next_ms = 0; // when TIMER_BLINK comes next
};
// One run of the blink timer: a blink when the face can blink (18 % of them followed by a
// second one 260 ms later), and the next pause, 2600 ms plus up to 4199 ms.
BlinkPlan plan_blink(uint32_t& rng, bool can_blink);

} // namespace orlu

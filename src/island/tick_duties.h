#pragma once
// The arithmetic of the one-second tick.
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

} // namespace orlu

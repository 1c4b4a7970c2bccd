#pragma once
// Small value types the island's painters read. The settings record and the feeds own the
// real values; the frame input carries copies in these shapes.
#include <cstdint>

namespace orlu {

enum class IslandStyle : uint8_t { Attached, Floating };

// What a wing of the collapsed island shows in its status row.
enum class RestItem : uint8_t { None, Time, Battery, Cpu, Ram, Wifi, Bluetooth, Weather };

// The "clock" setting.
enum class ClockFormat : uint8_t { Auto, Hours12, Hours24 };

// What each side of the collapsed island shows in a frame.
enum class CompactContent : uint8_t {
    RestItems,
    Artwork,
    Equalizer,
    AgentStatus,
    AgentBadge,
    FocusRing,
    WaterReminder,
    Nothing,
};

// The agents' most urgent state as the island shows it; None is "no agent status".
enum class AgentShown : uint8_t { NeedsYou, Working, Done, Ready, None };

} // namespace orlu

#pragma once
// Small value types the island's painters read. The settings record and the feeds own the
// real values; the frame input carries copies in these shapes.
#include <cstdint>

#include "core/setting_options.h" // IslandStyle, RestItem, ClockFormat

namespace orlu {

// The island is laid out on this surface, in island units.
inline constexpr float ISLAND_SURFACE_WIDTH = 540;
inline constexpr float ISLAND_SURFACE_HEIGHT = 264;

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

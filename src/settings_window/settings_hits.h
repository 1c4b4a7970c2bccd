#pragma once
// The click regions the settings painter leaves behind and the window procedure searches,
// the preview ids a row may post to the island, and the hover key of each region.
// Pure; any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "agents/agent_demo.h"

namespace orlu {

enum class SettingsHitKind : uint64_t {
    SelectPage = 0,     // value: the page
    ApplyCommand = 1,   // value: the command code
    OpenDataFolder = 2, // create the data folder and open it in the shell
    Close = 3,          // destroy the window
    Preview = 4,        // value: the preview id
    SearchBox = 5,      // focus the search box
    ThemeToggle = 6,    // apply 561 while dark, 560 while light
    PokeBuddy = 7,      // poke the agent card's mascot
    ClearActivity = 8,  // delete the activity log
    EditCity = 9,       // start editing the weather city
};

struct SettingsHit {
    float left = 0, top = 0, right = 0, bottom = 0; // device-independent pixels, edges included
    SettingsHitKind kind = SettingsHitKind::SelectPage;
    uint64_t value = 0;
    bool operator==(const SettingsHit&) const = default;

    bool contains(float x, float y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

// The regions whose click changes a setting (every command: the options, the switches, the
// agents' Connect and Disconnect), the theme, the activity log, the weather city, or shows a
// preview on the island: the window acts on them only for the user's own press and release
// (core/user_clicks.h).
bool settings_click_needs_user(SettingsHitKind kind);

// The last pushed region that holds the point: later regions lie on top.
std::optional<SettingsHit> find_settings_hit(std::span<const SettingsHit> hits, float x, float y);

// The id of a region's hover spring: SelectPage v 1000 + v, ApplyCommand v v, OpenDataFolder
// 9001, Close 9002, SearchBox 9003, ThemeToggle 9004, PokeBuddy 9005, ClearActivity 9006,
// EditCity 9007, Preview v 9100 + v.
uint64_t settings_hover_id(SettingsHitKind kind, uint64_t value);

// Preview ids (MSG_SETTINGS_PREVIEW's wParam).
inline constexpr uint64_t PREVIEW_HUD_VOLUME = 0;
inline constexpr uint64_t PREVIEW_HUD_BRIGHTNESS = 1;
inline constexpr uint64_t PREVIEW_HUD_CAPS = 2;
inline constexpr uint64_t PREVIEW_HUD_LANG = 3;
inline constexpr uint64_t PREVIEW_HUD_BATTERY = 4;
inline constexpr uint64_t PREVIEW_HUD_DEVICE = 5;
// 10 to 15 are the agent page's demonstrations (agents/agent_demo.h).
inline constexpr uint64_t PREVIEW_NOTIFICATION = 16;
inline constexpr uint64_t PREVIEW_SOUND_BASE = 30;
inline constexpr uint64_t PREVIEW_VOICE_BASE = 40;

} // namespace orlu

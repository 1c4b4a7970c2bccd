#pragma once
// How orlu.exe was started: one of the child modes the coding agents (or the user) run, or
// the island itself. Also the global hotkeys and the balloon that names those another
// program already holds.
#include "core/i18n.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlu {

enum class LaunchMode { Island, ClaudeHook, CodexHook, Reply, Disconnect, StatusLine };

// Each switch is looked for in every argument (the program path included), by exact,
// case-sensitive match, in this order; the first one present wins.
LaunchMode select_launch_mode(std::span<const std::string> arguments);

struct HotkeyInfo {
    int id;
    uint32_t virtual_key;
    std::string_view name; // as the conflict balloon writes it
};

inline constexpr int HOTKEY_TOGGLE = 1;
inline constexpr int HOTKEY_TUCK = 2;
inline constexpr int HOTKEY_ASK = 3;
inline constexpr int HOTKEY_OCR = 4;

// Registered in this order, all with Ctrl+Alt and no auto-repeat.
inline constexpr std::array<HotkeyInfo, 4> HOTKEYS = {{
    {HOTKEY_TOGGLE, 0x54, "Ctrl+Alt+T"},
    {HOTKEY_TUCK, 0x48, "Ctrl+Alt+H"},
    {HOTKEY_ASK, 0x20, "Ctrl+Alt+Space"},
    {HOTKEY_OCR, 0x4F, "Ctrl+Alt+O"},
}};

struct BalloonText {
    std::string title;
    std::string text;
};

// The one balloon that names every hotkey that could not be registered, in order.
BalloonText hotkey_conflict_balloon(std::span<const std::string_view> names, UiLanguage language);

} // namespace orlu

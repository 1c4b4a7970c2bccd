#pragma once
// The command codes that the tray menu and the settings window send to run_command: codes
// 100..145 are single commands, codes from 200 up are groups of the form base + i. One
// table of single commands and one table of groups; decode_command, run_command and the
// settings window's rows all walk them.
// Pure; any thread (run_command itself is UI thread only).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/settings.h"

namespace orlu {

enum class Command : uint16_t {
    ToggleIsland = 100,
    ToggleTucked = 101,
    Quit = 102,
    ToggleGameMode = 103,
    ToggleFaDigits = 104,
    ToggleAutostart = 105,
    OpenSettings = 106,
    ToggleFace = 107,
    ToggleLive = 108,
    ToggleLyricsOnline = 109,
    // 110 is unassigned.
    ToggleClaude = 111,
    ToggleClaudeAttention = 112,
    ToggleClaudeHooks = 113,
    ToggleFocusSound = 114,
    ToggleHudVolume = 115,
    ToggleHudBrightness = 116,
    ToggleHudKeys = 117,
    ToggleHudBattery = 118,
    ToggleHudDevice = 119,
    ToggleClaudeAsk = 120,
    ToggleCodexHooks = 121,
    ToggleClipHistory = 122,
    ToggleClipPersist = 123,
    ToggleShelfClearStart = 124,
    ClearClipboard = 125,
    ClearShelf = 126,
    ToggleSounds = 127,
    ToggleSoundQuiet = 128,
    ToggleSoundDone = 129,
    ToggleSoundAsk = 130,
    ToggleSoundError = 131,
    ToggleSoundWater = 132,
    ToggleSoundLimit = 133,
    ToggleSoundChar = 134,
    ToggleSoundOpen = 135,
    ToggleNotifShow = 136,
    ToggleNotifText = 137,
    ToggleNotifQuiet = 138,
    ToggleSoundNotify = 139,
    OpenNotificationAccess = 140,
    ToggleBtWarn = 141,
    ToggleCalEvents = 142,
    ToggleAskCurrency = 143,
    ToggleAskTranslate = 144,
    ToggleOcr = 145,
};

inline constexpr uint32_t FIRST_SINGLE_COMMAND = 100;
inline constexpr uint32_t LAST_SINGLE_COMMAND = 145;

// What the caller does once a command has been applied.
enum class Afterwards : uint8_t { Nothing, Redraw, SaveAndRedraw, SaveAndRelayout };

// A single command that only turns a bool setting over.
struct FlipCommand {
    Command command;
    bool Settings::*flag;
};

inline constexpr auto FLIP_COMMANDS = std::to_array<FlipCommand>({
    {Command::ToggleGameMode, &Settings::game_mode},
    {Command::ToggleFaDigits, &Settings::fa_digits},
    {Command::ToggleFace, &Settings::face},
    {Command::ToggleLive, &Settings::live},
    {Command::ToggleLyricsOnline, &Settings::lyrics_online},
    {Command::ToggleClaude, &Settings::claude},
    {Command::ToggleClaudeAttention, &Settings::claude_attention},
    {Command::ToggleFocusSound, &Settings::focus_sound},
    {Command::ToggleHudVolume, &Settings::hud_volume},
    {Command::ToggleHudBrightness, &Settings::hud_brightness},
    {Command::ToggleHudKeys, &Settings::hud_keys},
    {Command::ToggleHudBattery, &Settings::hud_battery},
    {Command::ToggleHudDevice, &Settings::hud_device},
    {Command::ToggleClaudeAsk, &Settings::claude_ask},
    {Command::ToggleClipHistory, &Settings::clip_history},
    {Command::ToggleClipPersist, &Settings::clip_persist},
    {Command::ToggleShelfClearStart, &Settings::shelf_clear_start},
    {Command::ToggleSounds, &Settings::sounds},
    {Command::ToggleSoundQuiet, &Settings::sound_quiet},
    {Command::ToggleSoundDone, &Settings::sound_done},
    {Command::ToggleSoundAsk, &Settings::sound_ask},
    {Command::ToggleSoundError, &Settings::sound_error},
    {Command::ToggleSoundWater, &Settings::sound_water},
    {Command::ToggleSoundLimit, &Settings::sound_limit},
    {Command::ToggleSoundChar, &Settings::sound_char},
    {Command::ToggleSoundOpen, &Settings::sound_open},
    {Command::ToggleNotifShow, &Settings::notif_show},
    {Command::ToggleNotifText, &Settings::notif_text},
    {Command::ToggleNotifQuiet, &Settings::notif_quiet},
    {Command::ToggleSoundNotify, &Settings::sound_notify},
    {Command::ToggleBtWarn, &Settings::bt_warn},
    {Command::ToggleCalEvents, &Settings::cal_events},
    {Command::ToggleAskCurrency, &Settings::ask_currency},
    {Command::ToggleAskTranslate, &Settings::ask_translate},
    {Command::ToggleOcr, &Settings::ocr},
});

enum class CommandGroup : uint8_t {
    Size,
    Style,
    OpenOn,
    RestLeft,
    RestRight,
    Clock,
    Lang,
    Calendar,
    Monitor,
    WaterGoal,
    WaterRemind,
    ClaudeWarn,
    Theme,
    ClipKeep,
    SoundPack,
    SoundVolume,
    PageToggle,
    NotifyAppMute,
};

// Codes base .. base + size - 1 select rows first_row .. first_row + size - 1 of the group.
// A group may take several ranges.
struct CommandGroupInfo {
    CommandGroup group;
    uint32_t base;
    uint32_t size;
    uint32_t first_row = 0;
};

inline constexpr uint32_t CMD_SIZE_BASE = 200;
inline constexpr uint32_t CMD_STYLE_BASE = 220;
inline constexpr uint32_t CMD_OPEN_ON_BASE = 240;
inline constexpr uint32_t CMD_REST_LEFT_BASE = 260;
inline constexpr uint32_t CMD_REST_RIGHT_BASE = 280;
inline constexpr uint32_t CMD_CLOCK_BASE = 300;
inline constexpr uint32_t CMD_LANG_BASE = 320;
inline constexpr uint32_t CMD_CALENDAR_BASE = 340;
inline constexpr uint32_t CMD_MONITOR_BASE = 400;
inline constexpr uint32_t CMD_WATER_GOAL_BASE = 500;
inline constexpr uint32_t CMD_WATER_REMIND_BASE = 520;
inline constexpr uint32_t CMD_CLAUDE_WARN_BASE = 540;
inline constexpr uint32_t CMD_THEME_BASE = 560;
inline constexpr uint32_t CMD_CLIP_KEEP_BASE = 600;
inline constexpr uint32_t CMD_SOUND_PACK_BASE = 620;
inline constexpr uint32_t CMD_SOUND_VOLUME_BASE = 640;
inline constexpr uint32_t CMD_PAGE_BASE = 720;
// The per-app mute rows are numbered 700 + i, except where that meets the page toggles'
// 720..729: apps 20..29 take 760..769 instead. Every other app keeps the code it always
// had, and so do the pages. Use notify_app_code to number a row.
inline constexpr uint32_t CMD_NOTIFY_APP_BASE = 700;
inline constexpr uint32_t CMD_NOTIFY_APP_MOVED_BASE = 760;
inline constexpr uint32_t NOTIFY_APP_LIMIT = 40;

inline constexpr auto COMMAND_GROUPS = std::to_array<CommandGroupInfo>({
    {CommandGroup::Size, CMD_SIZE_BASE, 3},
    {CommandGroup::Style, CMD_STYLE_BASE, 2},
    {CommandGroup::OpenOn, CMD_OPEN_ON_BASE, 2},
    {CommandGroup::RestLeft, CMD_REST_LEFT_BASE, 8},
    {CommandGroup::RestRight, CMD_REST_RIGHT_BASE, 8},
    {CommandGroup::Clock, CMD_CLOCK_BASE, 3},
    {CommandGroup::Lang, CMD_LANG_BASE, 2},
    {CommandGroup::Calendar, CMD_CALENDAR_BASE, 2},
    {CommandGroup::Monitor, CMD_MONITOR_BASE, 50},
    {CommandGroup::WaterGoal, CMD_WATER_GOAL_BASE, 4},
    {CommandGroup::WaterRemind, CMD_WATER_REMIND_BASE, 4},
    {CommandGroup::ClaudeWarn, CMD_CLAUDE_WARN_BASE, 4},
    {CommandGroup::Theme, CMD_THEME_BASE, 2},
    {CommandGroup::ClipKeep, CMD_CLIP_KEEP_BASE, 3},
    {CommandGroup::SoundPack, CMD_SOUND_PACK_BASE, 4},
    {CommandGroup::SoundVolume, CMD_SOUND_VOLUME_BASE, 3},
    {CommandGroup::PageToggle, CMD_PAGE_BASE, 10},
    {CommandGroup::NotifyAppMute, CMD_NOTIFY_APP_BASE, 20},
    {CommandGroup::NotifyAppMute, CMD_NOTIFY_APP_MOVED_BASE, 10, 20},
    {CommandGroup::NotifyAppMute, CMD_NOTIFY_APP_BASE + 30, 30, 30},
});

// A code as run_command sees it: a single command, a group row, or nothing.
struct DecodedCommand {
    enum class Kind : uint8_t { None, Single, Group };
    Kind kind = Kind::None;
    Command single{};
    CommandGroup group{};
    uint32_t index = 0;

    bool operator==(const DecodedCommand&) const = default;
};

DecodedCommand decode_command(uint32_t code);

constexpr uint32_t command_code(Command command) { return static_cast<uint32_t>(command); }
constexpr uint32_t group_code(uint32_t base, uint32_t index) { return base + index; }

// The code that toggles the mute flag of app `index` of the notification app list.
constexpr uint32_t notify_app_code(uint32_t index) {
    for (const CommandGroupInfo& info : COMMAND_GROUPS)
        if (info.group == CommandGroup::NotifyAppMute && index - info.first_row < info.size)
            return info.base + (index - info.first_row);
    return 0; // past every range: a code that does nothing
}

// The flag a flip command turns over, or nullptr.
bool Settings::*flip_command_flag(Command command);

// The part of a command that only touches the settings: the flips, the option groups and
// the rest-item chips. Answers what the caller does next, or nothing when the command
// needs more than the settings (the caller then handles it itself).
std::optional<Afterwards> apply_settings_command(Settings& settings, const DecodedCommand& command);

// Turning online lyrics off or on (109) forgets the track last asked of the lyrics worker, so
// the next frame asks for the shown track again: a lookup that failed is tried once more.
// Every other command leaves it.
void follow_lyrics_command(std::optional<uint64_t>& last_asked, const DecodedCommand& command);

// Turns page `index` of the page table off or on. Refused (false, nothing changed) when it
// would turn off the last page other than Codex that is still on.
bool toggle_page_command(Settings& settings, uint32_t index);

} // namespace orlu

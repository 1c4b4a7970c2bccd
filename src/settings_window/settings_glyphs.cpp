#include "settings_window/settings_glyphs.h"

#include <array>

namespace orlu {
namespace {

constexpr IconPath PALETTE[] = { // Appearance
    {"M12 3a9 9 0 1 0 0 18c1 0 1.5-.7 1.5-1.5 0-.4-.2-.8-.4-1.1-.3-.3-.4-.7-.4-1.1 0-.8.7-1.5 1.5-1.5H16a5 5 0 0 0 "
     "5-5c0-4.1-4-7.8-9-7.8z",
     Fill::Stroked},
    {"M7.5 11h.01", Fill::Stroked},
    {"M10.5 7.5h.01", Fill::Stroked},
    {"M15 8h.01", Fill::Stroked},
};
constexpr IconPath MONITOR[] = { // Display, System HUD
    {"M4 4h16a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1z", Fill::Stroked},
    {"M8 20h8", Fill::Stroked},
    {"M12 16v4", Fill::Stroked},
};
constexpr IconPath CLOCK[] = { // Date & time
    {"M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0", Fill::Stroked},
    {"M12 7v5l3 2", Fill::Stroked},
};
constexpr IconPath CODE[] = { // Claude Code
    {"M16 18l6-6-6-6", Fill::Stroked},
    {"M8 6l-6 6 6 6", Fill::Stroked},
};
constexpr IconPath HISTORY[] = { // Activity
    {"M3 12a9 9 0 1 0 2.6-6.4L3 8", Fill::Stroked},
    {"M3 3v5h5", Fill::Stroked},
    {"M12 7v5l4 2", Fill::Stroked},
};
constexpr IconPath INFO[] = { // About
    {"M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0", Fill::Stroked},
    {"M12 16v-4", Fill::Stroked},
    {"M12 8h.01", Fill::Stroked},
};

constexpr IconPath MOON[] = { // the theme switch in the light theme: a crescent
    {"M12 3a6 6 0 0 0 9 9 9 9 0 1 1-9-9z", Fill::Filled},
};

constexpr std::array<SettingsGlyph, 10> TABLE{{
    {"\uE771", "", PALETTE},
    {"\uE7F4", "", MONITOR},
    {"\uE823", "", CLOCK},
    {"\uE765", "hud-kbd", {}},
    {"\uE943", "", CODE},
    {"\uE81C", "", HISTORY},
    {"\uE767", "\uE995", {}}, // the speaker with its waves
    {"\uE80F", "i-home", {}},
    {"\uE946", "", INFO},
    {"\uE708", "", MOON},
}};

std::span<const IconPath> icon_table_paths(std::string_view key) {
    for (const IconEntry& entry : ICON_TABLE)
        if (entry.key == key) return entry.paths;
    return {};
}

} // namespace

const std::span<const SettingsGlyph> SETTINGS_GLYPHS = TABLE;

std::span<const IconPath> settings_glyph_paths(std::string_view glyph) {
    for (const SettingsGlyph& entry : TABLE)
        if (entry.glyph == glyph) return entry.icon_key.empty() ? entry.paths : icon_table_paths(entry.icon_key);
    return icon_table_paths(glyph);
}

} // namespace orlu

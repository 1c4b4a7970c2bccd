#pragma once
// Vector drawings of the settings window's icon-font glyphs, for machines without "Segoe
// Fluent Icons" (Windows 10, Wine): the sidebar's page tiles would otherwise show their
// colour alone. A glyph the island's icon table draws is drawn from that table (through an
// alias where the island names the same picture otherwise); the others have paths here, in
// the icon table's form (24-unit grid, stroked 2 units wide).
// Pure; any thread.
#include <span>
#include <string_view>

#include "render/icon_table.h"

namespace orlu {

struct SettingsGlyph {
    std::string_view glyph;      // a Segoe Fluent Icons code point as UTF-8
    std::string_view icon_key;   // the island's icon table entry that draws it, or empty
    std::span<const IconPath> paths; // else its own drawing
};

extern const std::span<const SettingsGlyph> SETTINGS_GLYPHS;

// The drawing of a glyph: its paths here or in the island's icon table; empty when none.
std::span<const IconPath> settings_glyph_paths(std::string_view glyph);

} // namespace orlu

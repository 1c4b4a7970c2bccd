#include "settings_window/settings_glyphs.h"

#include <gtest/gtest.h>

#include "render/svg_path.h"
#include "settings_window/settings_pages.h"

namespace orlu {
namespace {

// Without the icon font every page tile still shows its picture: each page's glyph has a
// drawing, and every path of it reads as path data.
TEST(SettingsGlyphs, EveryPageGlyphHasADrawing) {
    for (const SettingsPageInfo& page : SETTINGS_PAGES) {
        std::span<const IconPath> paths = settings_glyph_paths(page.glyph);
        ASSERT_FALSE(paths.empty()) << page.name.en;
        for (const IconPath& path : paths) EXPECT_FALSE(read_svg_path(path.data).empty()) << page.name.en;
    }
    EXPECT_TRUE(settings_glyph_paths("\uF000").empty()); // a glyph nobody draws
}

} // namespace
} // namespace orlu

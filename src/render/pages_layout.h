#pragma once
// The arithmetic of the open island's page frame: the fade, drop and slide of a page as
// it reveals and changes, where the date line stands, and the page strip below the pages
// (dots, backdrop, current-page marker, icon row) with the header arrows beside the title.
// The drawn positions come from the same cells the hit test uses (page_dot_cells).
// Pure; any thread.
#include <cstddef>
#include <vector>

#include "render/hit_target.h"
#include "core/i18n.h"
#include "core/setting_options.h"
#include "render/colour.h"
#include "render/geometry.h"

namespace orlu {

// What every page body is drawn with, derived once per frame.
struct PageMotion {
    float floating_offset = 0; // added to every y of the pages: 8 when floating
    float enter = 0;           // page enter progress, 0..1
    float alpha = 0;           // enter × reveal: multiplies every opacity of a body
    float drop = 0;            // vertical offset of the reveal: -4 hidden, 0 revealed
    float slide = 0;           // horizontal offset of a body entering from the side
};
// `reveal` is the pages' reveal amount, `enter_position` fixed spring 2's position and
// `page_slide` the direction of the last page change (+1 or -1).
PageMotion page_motion(IslandStyle style, float reveal, float enter_position, int page_slide);

// The date line's left edge for a text `width` wide whose ink starts `ink_left` into its
// layout: centred on the island at m = 0, its right end at x 442 at m = 1.
float date_line_x(float width, float ink_left, float m);
// Its top: 11 below the pages' top, raised by a tenth of the font size for Latin text.
float date_line_y(float floating_offset, UiLanguage language, float font_size);

// The accent colour a page cell takes as it becomes the current page (c from 0 to 1).
Colour current_page_tint(float closeness, float alpha);

inline constexpr float STRIP_DOT_GAP = 5;

struct PageDot {
    float centre_x = 0;
    float width = 0;
    float closeness = 0; // 1 on the current page, falling to 0 one page away
};

struct RoundedBox {
    Rect rect;
    float radius = 0;
};

// One frame of the page strip.
struct PageStripLayout {
    float amount = 0;           // 0 dots, 1 the icon strip, eased
    float row_y = 0;            // centre of the row
    std::vector<HotArea> cells; // page cells, then the settings cell
    std::vector<PageDot> dots;
    RoundedBox backdrop;
    float backdrop_fill_alpha = 0;
    float backdrop_stroke_alpha = 0;
    Rect divider;
    float divider_alpha = 0;
    RoundedBox marker;
    Colour marker_colour;
    float icon_fade = 0; // opacity factor of the icons
    float icon_row_y = 0;
};
// `strip_position` is fixed spring 4's position, `slide_position` fixed spring 3's (the
// current page index as a float).
PageStripLayout page_strip_layout(IslandStyle style, size_t page_count, float strip_position,
                                  float slide_position);

// Whether the backdrop and the icon row are drawn at all.
bool strip_shown(const PageStripLayout& strip);
// A plain dot's opacity before the reveal; 0 for the current page's own dot.
float plain_dot_alpha(const PageDot& dot, float amount);
RoundedBox plain_dot_box(const PageDot& dot, float row_y);

// The box of a cell's icon, risen by its hover.
Rect strip_icon_box(const HotArea& cell, float icon_row_y, float hover);
// The opacity of a page cell's icon (the current page's is full) and of the settings icon.
float page_icon_alpha(float hover, float closeness, float icon_fade);
float settings_icon_alpha(float hover, float icon_fade);

// The glyph box of the previous or next arrow; a hovered arrow moves outward.
Rect header_arrow_box(HitTag arrow, float hover, float floating_offset);
float header_arrow_alpha(float hover);

} // namespace orlu

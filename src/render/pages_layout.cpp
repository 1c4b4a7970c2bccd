/*
 * Computes the positions, sizes and opacities of the page frame from spring positions and hover
 * amounts, keeping no state. page_strip_layout does the main work: it blends a row of dots into a
 * strip of icons by one eased amount. The small helpers after it take values from that layout,
 * such as a dot, the row's height or the icon fade, and give the box or opacity of a single
 * element.
 */
#include "render/pages_layout.h"

#include <algorithm>
#include <cmath>

namespace orlu {
namespace {

// The marker steps by this width from the first cell's left edge, so it stays centred on the icons
// only while page_dot_cells spaces its cells equally.
constexpr float CELL_WIDTH = 27;
constexpr float DATE_LINE_RIGHT = 442;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

PageMotion page_motion(IslandStyle style, float reveal, float enter_position, int page_slide) {
    PageMotion motion;
    motion.floating_offset = style == IslandStyle::Floating ? 8.0f : 0.0f;
    // Clamped because a spring can overshoot, which would push the opacity too high and slide the
    // body past its place. At 0.5 with page_slide −1 the slide is −13.
    motion.enter = clamp01(enter_position);
    motion.alpha = motion.enter * reveal;
    motion.drop = (1 - reveal) * -4;
    motion.slide = (1 - motion.enter) * 26 * static_cast<float>(page_slide);
    return motion;
}

float date_line_x(float width, float ink_left, float m) {
    float centred = ISLAND_CENTER_X - width / 2;
    float right_aligned = DATE_LINE_RIGHT - width;
    // Subtracting ink_left puts the ink, not the layout box, at the computed edge: with width 100,
    // ink_left 2 and m = 1 the layout starts at 340 and the ink at 342.
    return centred + m * (right_aligned - centred) - ink_left;
}

float date_line_y(float floating_offset, UiLanguage language, float font_size) {
    float y = 11 + floating_offset;
    return language == UiLanguage::English ? y - 0.1f * font_size : y;
}

Colour current_page_tint(float c, float alpha) {
    // Red stays full while green and blue fall: c = 0 is white, c = 1 is (1, 0.216, 0.373).
    return {1, 1 - 0.784f * c, 1 - 0.627f * c, alpha};
}

PageStripLayout page_strip_layout(IslandStyle style, size_t page_count, float strip_position,
                                  float slide_position) {
    PageStripLayout strip;
    float s = smooth01(strip_position);
    float f = style == IslandStyle::Floating ? 8.0f : 0.0f;
    float y = f + 162 + 18 * s;
    strip.amount = s;
    strip.row_y = y;
    strip.cells = page_dot_cells(style, page_count);
    // front() and back() need at least one cell, and the settings cell has to be the last.
    const HotArea& first_cell = strip.cells.front();
    const HotArea& settings_cell = strip.cells.back();

    float total = 0;
    for (size_t i = 0; i < page_count; ++i) {
        // Between two pages the closeness is shared: at 1.25, dot 1 has 0.75, dot 2 has 0.25 and
        // the rest 0.
        float c = clamp01(1 - std::fabs(static_cast<float>(i) - slide_position));
        float w = 5 + 13 * smooth01(c);
        // The centre waits for the second loop, since the row is centred on its total width, known
        // only after every dot is measured.
        strip.dots.push_back({0, w, c});
        total += w;
    }
    // The test also keeps page_count − 1 from wrapping round at 0.
    if (page_count > 1) total += STRIP_DOT_GAP * static_cast<float>(page_count - 1);
    float x = ISLAND_CENTER_X - total / 2;
    float weighted = 0, weights = 0;
    for (PageDot& dot : strip.dots) {
        dot.centre_x = x + dot.width / 2;
        x += dot.width + STRIP_DOT_GAP;
        weighted += dot.centre_x * dot.closeness;
        weights += dot.closeness;
    }

    float dots_left =
        strip.dots.empty() ? ISLAND_CENTER_X : strip.dots.front().centre_x - strip.dots.front().width / 2;
    float dots_right =
        strip.dots.empty() ? ISLAND_CENTER_X : strip.dots.back().centre_x + strip.dots.back().width / 2;
    // Used as half height and corner radius alike, so the backdrop's ends stay semicircles as it
    // grows from 10 to 24 high.
    float half = 5 + 7 * s;
    strip.backdrop = {{lerp(dots_left - 6, first_cell.left - 3, s), y - half,
                       lerp(dots_right + 6, settings_cell.right + 3, s), y + half},
                      half};
    strip.backdrop_fill_alpha = 0.075f * s;
    strip.backdrop_stroke_alpha = 0.07f * s;
    strip.divider = {settings_cell.left - 6, y - 6 * s, settings_cell.left - 5, y + 6 * s};
    strip.divider_alpha = 0.16f * s;

    // The mean weighted by closeness lets the marker glide between neighbouring dots while their
    // widths change. The floor avoids 0 / 0 when no dot is close.
    float dots_x = weighted / std::max(weights, 0.001f);
    float cell_x = first_cell.left + (slide_position + 0.5f) * CELL_WIDTH;
    float cx = dots_x + s * (cell_x - dots_x), cy = y + 8.5f * s;
    // As dots, the marker is an 18 × 5 pill standing in for the current dot; as icons, a 3 × 3
    // point 8.5 below the row's centre.
    float w = 18 - 15 * s, h = 5 - 2 * s;
    strip.marker = {{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}, h / 2};
    strip.marker_colour = current_page_tint(s, 0.95f);

    // Icons appear only once s passes 0.3, and rise 3 units as they fade in; plain_dot_alpha has
    // the dots gone by 0.5.
    strip.icon_fade = smooth01((s - 0.3f) / 0.7f);
    strip.icon_row_y = y - 1.5f + 3 * (1 - strip.icon_fade);
    return strip;
}

bool strip_shown(const PageStripLayout& strip) {
    return strip.amount > 0.01f;
}

float plain_dot_alpha(const PageDot& dot, float amount) {
    // For closeness 0.25 and amount 0.2 this is 0.32 · 0.75 · 0.6 = 0.144.
    return 0.32f * (1 - dot.closeness) * std::max(1 - 2 * amount, 0.0f);
}

RoundedBox plain_dot_box(const PageDot& dot, float row_y) {
    return {{dot.centre_x - dot.width / 2, row_y - 2.5f, dot.centre_x + dot.width / 2, row_y + 2.5f}, 2.5f};
}

Rect strip_icon_box(const HotArea& cell, float icon_row_y, float hover) {
    float cx = (cell.left + cell.right) / 2, cy = icon_row_y - 0.8f * hover;
    return {cx - 13.5f, cy - 12, cx + 13.5f, cy + 12};
}

float page_icon_alpha(float hover, float closeness, float icon_fade) {
    float base = 0.55f + 0.4f * hover;
    // Closeness closes the gap between the hover opacity and 1: without hover, 0.5 gives 0.775
    // before the fade.
    return (base + (1 - base) * closeness) * icon_fade;
}

float settings_icon_alpha(float hover, float icon_fade) {
    return (0.55f + 0.4f * hover) * icon_fade;
}

Rect header_arrow_box(HitTag arrow, float hover, float floating_offset) {
    float cy = 57 + floating_offset;
    float shift = 1.5f * hover;
    // Any tag other than PreviousPage gets the next arrow's box. Both edges shift together, so
    // hovering moves the glyph without resizing it.
    if (arrow == HitTag::PreviousPage) return {72 - shift, cy - 12, 92 - shift, cy + 12};
    return {448 + shift, cy - 12, 468 + shift, cy + 12};
}

float header_arrow_alpha(float hover) {
    return 0.28f + 0.6f * hover;
}

} // namespace orlu

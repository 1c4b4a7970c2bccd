/*
 * Feeds plain numbers to the page layout functions and compares the positions, sizes and alphas
 * they return with fixed figures, so nothing has to be drawn. Much of it turns on
 * page_strip_layout, which takes the style, the page count, how far the strip is open and the
 * sliding page position, and returns dots, marker, cells and backdrop together. The strip tests
 * then check those parts against one another and against page_dot_cells. One test also builds an
 * IslandState and runs hit_test at the centres of the drawn boxes, which ties drawing to clicking.
 */
#include "render/pages_layout.h"
#include "island/hit_test.h" // the layout agrees with what the island hit-tests

#include <gtest/gtest.h>

#include <algorithm>

namespace orlu {
namespace {

// An absolute tolerance, for results that pass through several float steps or may land near zero,
// where EXPECT_FLOAT_EQ's relative comparison allows almost no error.
constexpr float EPS = 1e-4f;

TEST(PageMotion, RevealDropsAndFadesPageChangeSlidesIn) {
    struct Case {
        const char* name;
        IslandStyle style;
        float reveal, enter;
        int direction;
        PageMotion expected;
    };
    // The figures fit drop = -4 × (1 - reveal), slide = 26 × (1 - enter) × direction and alpha =
    // reveal × enter. Closing at reveal 0.25 gives a drop of -3, and a backward change at enter
    // 0.5 gives a slide of -13. An enter of 1.2 counts as 1, so a spring that overshoots neither
    // slides the page past its place nor raises its alpha above reveal.
    const Case cases[] = {
        {"settled", IslandStyle::Attached, 1, 1, 1, {0, 1, 1, 0, 0}},
        {"forward change just begun", IslandStyle::Attached, 1, 0, 1, {0, 0, 0, 0, 26}},
        {"backward change half way", IslandStyle::Attached, 1, 0.5f, -1, {0, 0.5f, 0.5f, 0, -13}},
        {"closing", IslandStyle::Floating, 0.25f, 1, 1, {8, 1, 0.25f, -3, 0}},
        {"overshooting enter is clamped", IslandStyle::Attached, 0.5f, 1.2f, 1, {0, 1, 0.5f, -2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageMotion m = page_motion(c.style, c.reveal, c.enter, c.direction);
        EXPECT_FLOAT_EQ(m.floating_offset, c.expected.floating_offset);
        EXPECT_FLOAT_EQ(m.enter, c.expected.enter);
        EXPECT_FLOAT_EQ(m.alpha, c.expected.alpha);
        EXPECT_NEAR(m.drop, c.expected.drop, EPS);
        EXPECT_NEAR(m.slide, c.expected.slide, EPS);
    }
}

TEST(DateLinePlace, CentredOnMusicRightAlignedElsewhere) {
    // A 120-wide line whose ink starts 2 into the layout.
    EXPECT_FLOAT_EQ(date_line_x(120, 2, 0) + 2 + 60, 270);
    // The last argument blends from centred (0) to right-aligned (1). The ink is what gets
    // aligned, so the 2 before it is taken off: x is 208 when centred on 270 and 320 when the ink
    // ends at 442.
    EXPECT_FLOAT_EQ(date_line_x(120, 2, 1) + 2 + 120, 442);
    EXPECT_FLOAT_EQ(date_line_x(120, 0, 0.5f), (210.0f + 322.0f) / 2);
    EXPECT_NEAR(date_line_y(0, UiLanguage::English, 11), 9.9f, EPS);
    EXPECT_FLOAT_EQ(date_line_y(8, UiLanguage::Persian, 11.5f), 19);
}

TEST(PageStrip, DotsWidenTowardTheCurrentPage) {
    struct Case {
        const char* name;
        size_t count;
        float slide;
        std::vector<PageDot> expected;
    };
    // Width is 5 + 13 × closeness, and closeness falls from 1 to 0 over one page of distance. Dots
    // stand 5 apart and the row is centred on 270. Half way between two pages both are 11.5 wide,
    // so the row is 11.5 + 5 + 11.5 = 28 long, starts at 256, and has its centres at 261.75 and
    // 278.25.
    const Case cases[] = {
        {"one page", 1, 0, {{270, 18, 1}}},
        {"three pages on the middle one", 3, 1, {{253.5f, 5, 0}, {270, 18, 1}, {286.5f, 5, 0}}},
        {"half way from page 0 to 1", 2, 0.5f, {{261.75f, 11.5f, 0.5f}, {278.25f, 11.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageStripLayout strip = page_strip_layout(IslandStyle::Attached, c.count, 0, c.slide);
        // Stops here on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(strip.dots.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(strip.dots[i].centre_x, c.expected[i].centre_x, EPS) << i;
            EXPECT_NEAR(strip.dots[i].width, c.expected[i].width, EPS) << i;
            EXPECT_NEAR(strip.dots[i].closeness, c.expected[i].closeness, EPS) << i;
        }
        EXPECT_FLOAT_EQ(strip.row_y, 162);
    }
    // The current page's dot is left to the marker; the others fade out as the strip opens.
    PageStripLayout three = page_strip_layout(IslandStyle::Attached, 3, 0, 1);
    EXPECT_FLOAT_EQ(plain_dot_alpha(three.dots[1], 0), 0);
    EXPECT_FLOAT_EQ(plain_dot_alpha(three.dots[0], 0), 0.32f);
    // The fade is over by the time the strip is half open: 0.32 × (1 - 2 × 0.25) = 0.16, and at
    // 0.5 nothing is left.
    EXPECT_FLOAT_EQ(plain_dot_alpha(three.dots[0], 0.25f), 0.16f);
    EXPECT_FLOAT_EQ(plain_dot_alpha(three.dots[0], 0.5f), 0);
    PageStripLayout half = page_strip_layout(IslandStyle::Attached, 2, 0, 0.5f);
    // Closeness 0.5 takes away half of the 0.32, so a dot dims as the marker comes nearer.
    EXPECT_NEAR(plain_dot_alpha(half.dots[0], 0), 0.16f, EPS);
}

TEST(PageStrip, MarkerMovesFromTheWideDotToTheCurrentCell) {
    // Collapsed: the wide white dot under the current page.
    PageStripLayout dots = page_strip_layout(IslandStyle::Attached, 1, 0, 0);
    // 18 wide about x 270 and 5 high about the row at 162, the same size as the current page's
    // dot. The radius of 2.5 is half the height, which makes the ends round.
    EXPECT_EQ(dots.marker.rect, (Rect{261, 159.5f, 279, 164.5f}));
    EXPECT_FLOAT_EQ(dots.marker.radius, 2.5f);
    EXPECT_EQ(dots.marker_colour, (Colour{1, 1, 1, 0.95f}));
    EXPECT_FALSE(strip_shown(dots));

    // Half way between two dots, the marker sits between them.
    PageStripLayout sliding = page_strip_layout(IslandStyle::Attached, 2, 0, 0.5f);
    EXPECT_NEAR((sliding.marker.rect.left + sliding.marker.rect.right) / 2, 270, EPS);

    // Open: a 3 × 3 accent dot centred under the current page's cell.
    PageStripLayout open = page_strip_layout(IslandStyle::Floating, 3, 2, 2);
    const HotArea& cell = open.cells[2];
    Rect m = open.marker.rect;
    EXPECT_NEAR(m.right - m.left, 3, EPS);
    EXPECT_NEAR(m.bottom - m.top, 3, EPS);
    EXPECT_NEAR((m.left + m.right) / 2, (cell.left + cell.right) / 2, EPS);
    // 188 is the attached row's 180 plus the floating style's offset of 8. The marker lies 8.5
    // below that, from 195 to 198, and must stay inside the cell.
    EXPECT_NEAR((m.top + m.bottom) / 2, 188 + 8.5f, EPS);
    EXPECT_LT(m.bottom, cell.bottom);
    EXPECT_NEAR(open.marker_colour.g, 0.216f, EPS);
    EXPECT_NEAR(open.marker_colour.b, 0.373f, EPS);
}

TEST(PageStrip, OpenStripSpansTheHitCells) {
    for (IslandStyle style : {IslandStyle::Attached, IslandStyle::Floating}) {
        SCOPED_TRACE(static_cast<int>(style));
        PageStripLayout strip = page_strip_layout(style, 3, 1, 0);
        std::vector<HotArea> cells = page_dot_cells(style, 3);
        // Three pages give four cells: the settings cell comes last, at index 3.
        ASSERT_EQ(strip.cells.size(), cells.size());
        EXPECT_TRUE(strip_shown(strip));
        // The row's centre is the cells' centre; the backdrop holds every cell with 3 to spare.
        EXPECT_FLOAT_EQ(strip.row_y, (cells[0].top + cells[0].bottom) / 2);
        // The horizontal figures are the same for both styles; the style moves the strip only
        // vertically.
        EXPECT_FLOAT_EQ(strip.backdrop.rect.left, 210.5f - 3);
        EXPECT_FLOAT_EQ(strip.backdrop.rect.right, 329.5f + 3);
        EXPECT_FLOAT_EQ(strip.backdrop.rect.bottom - strip.backdrop.rect.top, 24);
        EXPECT_FLOAT_EQ(strip.backdrop.radius, 12);
        EXPECT_FLOAT_EQ(strip.backdrop_fill_alpha, 0.075f);
        // The divider stands in the gap between the last page cell and the settings cell.
        EXPECT_GT(strip.divider.left, cells[2].right);
        EXPECT_LT(strip.divider.right, cells[3].left);
        EXPECT_FLOAT_EQ(strip.divider.right - strip.divider.left, 1);
        EXPECT_FLOAT_EQ(strip.icon_fade, 1);
        EXPECT_FLOAT_EQ(strip.icon_row_y, strip.row_y - 1.5f);
    }
    // Closed, the backdrop hugs the dots 6 out on either side.
    PageStripLayout closed = page_strip_layout(IslandStyle::Attached, 3, 0, 1);
    // 251 and 289 are the outer edges of the end dots: 253.5 - 2.5 and 286.5 + 2.5.
    EXPECT_FLOAT_EQ(closed.backdrop.rect.left, 251 - 6);
    EXPECT_FLOAT_EQ(closed.backdrop.rect.right, 289 + 6);
}

// Builds a state whose expand and page dot springs already rest at 1, so hit_test sees an open
// island with an open strip. It has to describe the same situation as the page_strip_layout call
// it is compared with, which passes 1 for the open amount.
IslandState open_strip_state(IslandStyle style, size_t pages) {
    IslandState state;
    state.springs = initial_fixed_springs(LyricsView::Hidden);
    state.settings.style = style;
    state.pages.assign(pages, PageKind::Home);
    state.springs[SPRING_EXPAND] = Spring{1, 0, 1, 300, 0.75f};
    state.springs[SPRING_PAGE_DOTS] = Spring{1, 0, 1, 300, 1};
    return state;
}

TEST(PageStrip, DrawnIconsAndArrowsLieOnTheirHitAreas) {
    for (IslandStyle style : {IslandStyle::Attached, IslandStyle::Floating}) {
        for (size_t count : {1u, 4u, 10u}) {
            SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(style) << " pages " << count);
            IslandState state = open_strip_state(style, count);
            PageStripLayout strip = page_strip_layout(style, count, 1, 0);
            for (const HotArea& cell : strip.cells) {
                // Hovering moves the boxes, so both extremes are tried: the centre must still hit
                // the same target, or an icon could lose its hover by reacting to it.
                for (float hover : {0.0f, 1.0f}) {
                    Rect box = strip_icon_box(cell, strip.icon_row_y, hover);
                    float cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
                    EXPECT_TRUE(hit_target_eq(hit_test(state, {}, cx, cy), cell.target)) << cx << "," << cy;
                }
            }
            float f = style == IslandStyle::Floating ? 8 : 0;
            for (HitTag arrow : {HitTag::PreviousPage, HitTag::NextPage}) {
                for (float hover : {0.0f, 1.0f}) {
                    Rect box = header_arrow_box(arrow, hover, f);
                    float cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
                    EXPECT_EQ(hit_test(state, {}, cx, cy).tag, arrow) << cx << "," << cy;
                }
            }
        }
    }
    // A hovered arrow sits 1.5 further out and brighter.
    EXPECT_EQ(header_arrow_box(HitTag::PreviousPage, 1, 0), (Rect{70.5f, 45, 90.5f, 69}));
    EXPECT_EQ(header_arrow_box(HitTag::NextPage, 1, 8), (Rect{449.5f, 53, 469.5f, 77}));
    EXPECT_FLOAT_EQ(header_arrow_alpha(1), 0.88f);
}

TEST(PageStrip, CurrentPageIconIsFullAndOthersFollowTheirHover) {
    EXPECT_FLOAT_EQ(page_icon_alpha(0, 1, 1), 1);
    EXPECT_FLOAT_EQ(page_icon_alpha(0, 0, 1), 0.55f);
    // A hovered icon of another page reaches 0.95, and a fade of 0.5 halves that to 0.475.
    EXPECT_FLOAT_EQ(page_icon_alpha(1, 0, 0.5f), 0.475f);
    EXPECT_FLOAT_EQ(settings_icon_alpha(1, 1), 0.95f);
    // Full hover lifts the icon by 0.8. The box is 24 high about the icon row, so its top is 178.5
    // - 0.8 - 12 = 165.7, while its left edge stays that of the cell.
    Rect risen = strip_icon_box({100, 168, 127, 192, {}}, 178.5f, 1);
    EXPECT_FLOAT_EQ(risen.top, 178.5f - 0.8f - 12);
    EXPECT_FLOAT_EQ(risen.left, 100);
}

} // namespace
} // namespace orlu

// The open island's page frame as a user sees it, rendered into a WIC bitmap: the date
// line at the top and the page strip where the hit test expects it.
#include <gtest/gtest.h>

#include "feeds/status.h"
#include "island/pages_frame_win.h"
#include "render/draw_win.h"
#include "render/home_ui.h"
#include "render/painter_win.h"
#include "render/wic_canvas.h"

namespace orlu {
namespace {

constexpr uint32_t W = 540, H = 264;

bool is_bright(Pixel p) {
    return p.a > 100 && p.r > 100 && p.g > 100 && p.b > 100;
}

int bright_pixels(const WicCanvas& canvas, float x0, float x1, float y0, float y1) {
    int count = 0;
    for (auto y = static_cast<uint32_t>(y0); y < static_cast<uint32_t>(y1); ++y)
        for (auto x = static_cast<uint32_t>(x0); x < static_cast<uint32_t>(x1); ++x)
            count += is_bright(canvas.at(x, y));
    return count;
}

// Bright columns of a band of rows: the first and one past the last.
std::pair<uint32_t, uint32_t> bright_span(const WicCanvas& canvas, float y0, float y1) {
    uint32_t first = W, last = 0;
    for (auto y = static_cast<uint32_t>(y0); y < static_cast<uint32_t>(y1); ++y)
        for (uint32_t x = 0; x < W; ++x)
            if (is_bright(canvas.at(x, y))) {
                first = std::min(first, x);
                last = std::max(last, x + 1);
            }
    return {first, last};
}

struct OpenPages {
    IslandState state;
    PageFrameSources sources;
    IslandGeometry g;

    OpenPages(size_t page, float strip) {
        state.springs = initial_fixed_springs(LyricsView::Hidden);
        state.pages = {PageKind::Music, PageKind::Home, PageKind::Calendar};
        state.page = page;
        for (size_t slot : {SPRING_OPEN, SPRING_EXPAND, SPRING_PAGE_ENTER})
            state.springs[slot] = {1, 0, 1, 300, 1};
        state.springs[SPRING_PAGE_SLIDE] = {static_cast<float>(page), 0, static_cast<float>(page), 300, 1};
        state.springs[SPRING_PAGE_DOTS] = {strip, 0, strip, 300, 1};
        state.springs[SPRING_COMPACT_WIDTH].position = 180;
        // Monday 14 December 2026, 09:05.
        sources.clock.now =
            LocalTime{.year = 2026, .month = 12, .day = 14, .hour = 9, .minute = 5, .weekday = 1};
        sources.clock.clock = ClockFormat::Hour24;
    }

    void render(WicCanvas& canvas, const char* picture) {
        FrameInput frame;
        for (size_t i = 0; i < FIXED_SPRING_COUNT; ++i)
            frame.shape.springs[i] = state.springs[i].position;
        frame.paint_pages = [this](DrawContext& ctx, float reveal, const IslandGeometry& outline) {
            paint_pages(ctx, state, sources, reveal, outline);
        };
        g = island_geometry(frame.shape);
        DrawContext ctx = canvas.begin();
        ASSERT_TRUE(paint_island(ctx, frame, g, CompactContent::Nothing, CompactContent::Nothing).is_ok());
        canvas.end(picture);
    }
};

TEST(PagesPixels, DateLineSitsCentredOnMusicAndBesideTheHeaderElsewhere) {
    {
        WicCanvas canvas(W, H, 1);
        OpenPages pages(0, 0);
        pages.render(canvas, "pages-music-date-line");
        auto [first, last] = bright_span(canvas, 6, 28);
        ASSERT_LT(first, last) << "no date line";
        EXPECT_GT(last - first, 90u) << "the whole line, date and time";
        EXPECT_NEAR((static_cast<float>(first) + static_cast<float>(last)) / 2, 270, 3);
    }
    {
        WicCanvas canvas(W, H, 1);
        OpenPages pages(1, 0);
        pages.render(canvas, "pages-home-date-line");
        auto [first, last] = bright_span(canvas, 6, 28);
        ASSERT_LT(first, last) << "no date line";
        EXPECT_NEAR(static_cast<float>(last), 442, 3);
        // The bold time is brighter than the dimmed date: the brightest pixels are at the right end.
        int time_ink = bright_pixels(canvas, static_cast<float>(last) - 30, static_cast<float>(last), 6, 28);
        int date_start_ink =
            bright_pixels(canvas, static_cast<float>(first), static_cast<float>(first) + 30, 6, 28);
        EXPECT_GT(time_ink, date_start_ink);
    }
}

TEST(PagesPixels, PageDotsAndOpenStripStandOnTheirCells) {
    {
        WicCanvas canvas(W, H, 1);
        OpenPages pages(1, 0);
        pages.render(canvas, "pages-dots");
        // The wide white marker of the current page in the middle, dim dots either side.
        EXPECT_TRUE(is_bright(canvas.at_units(270, 162)));
        Pixel left_dot = canvas.at_units(253.5f, 162);
        EXPECT_GT(left_dot.r, 50);
        EXPECT_LT(left_dot.r, 110);
        EXPECT_GT(canvas.at_units(286.5f, 162).r, 50);
        EXPECT_EQ(canvas.at_units(244, 162).r, 0); // between the dots and the body's edge
        // The header arrows, dim, either side of the header, and nothing between them.
        auto grey_pixels = [&](float x0, float x1) {
            int count = 0;
            for (float y = 45; y < 69; ++y)
                for (float x = x0; x < x1; ++x)
                    count += canvas.at_units(x, y).r > 25;
            return count;
        };
        EXPECT_GT(grey_pixels(72, 92), 5);
        EXPECT_GT(grey_pixels(448, 468), 5);
        EXPECT_EQ(grey_pixels(100, 440), 0);
        // No clear seam between the body and its dropped shadow: the strip just under the
        // bottom edge is as dark as the shadow's innermost band, across the flat part and the corners.
        // 6 units in from a side, the body's corner (radius 34) ends 14.7 above its bottom
        // and the dropped band starts 11.7 above it.
        const IslandGeometry& g = pages.g;
        const std::pair<float, float> seam_points[] = {
            {270, g.bottom + 1.5f}, {g.left + 6, g.bottom - 13.2f}, {g.right - 6, g.bottom - 13.2f}};
        for (auto [x, y] : seam_points) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            Pixel seam = canvas.at_units(x, y);
            EXPECT_GT(seam.a, 30);
            EXPECT_EQ(seam.r, 0);
        }
    }
    {
        WicCanvas canvas(W, H, 1);
        OpenPages pages(1, 1);
        pages.render(canvas, "pages-strip");
        std::vector<HotArea> cells = page_dot_cells(IslandStyle::Attached, 3);
        // The current page's accent dot below its icon, in the middle of its cell.
        float cx = (cells[1].left + cells[1].right) / 2;
        Pixel accent = canvas.at_units(cx, 188.5f);
        EXPECT_GT(accent.r, 180);
        EXPECT_LT(accent.g, 120);
        // An icon in every cell (Music, Home and the settings gear are vector icons).
        for (size_t i : {0u, 1u, 3u}) {
            SCOPED_TRACE(i);
            const HotArea& cell = cells[i];
            int ink = 0;
            for (float y = 170; y < 188; ++y)
                for (float x = cell.left + 3; x < cell.right - 3; ++x)
                    ink += canvas.at_units(x, y).r > 100;
            EXPECT_GT(ink, 8);
        }
        // Nothing of the strip between the cells and the body's side.
        EXPECT_EQ(bright_pixels(canvas, 80, cells[0].left - 5, 168, 192), 0);
        EXPECT_EQ(bright_pixels(canvas, cells[3].right + 5, 460, 168, 192), 0);
    }
}

// Each hint the weather tile shows without a report, in both languages and in the face the
// page draws it in, fits the place it is drawn in: a longer one would end in "…".
TEST(HomeWeatherTile, EveryHintIsReadWholeInBothLanguages) {
    WicCanvas canvas(16, 16, 1);
    StatusSnapshot not_found;
    not_found.weather_note = std::string(WEATHER_NOTE_NOT_FOUND);
    struct State {
        const StatusSnapshot status;
        std::string_view city;
    } states[] = {{StatusSnapshot{}, ""}, {not_found, "Atlantis"}, {StatusSnapshot{}, "Tehran"}};
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Persian})
        for (const State& state : states) {
            WeatherTileText text = weather_tile_text(state.status, state.city, HomeLanguage{language, false});
            ASSERT_FALSE(text.hint.empty());
            TextStyle style = language == UiLanguage::Persian ? TextStyle::CaptionFa : TextStyle::Caption;
            EXPECT_LE(measure_text_width(canvas.resources(), text.hint, style),
                      WEATHER_HINT_RIGHT - weather_text_left(language))
                << text.hint;
        }
}

} // namespace
} // namespace orlu

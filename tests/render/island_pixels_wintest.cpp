// What a user sees of the island, rendered into a WIC bitmap.
#include <dwrite.h>

#include <cmath>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "render/glyph_runs.h"
#include "render/painter_win.h"
#include "render/wic_canvas.h"

namespace orlu {
namespace {

constexpr uint32_t W = 540, H = 264;

FrameInput collapsed_frame(float compact_width, bool face) {
    FrameInput frame;
    frame.shape.springs[SPRING_COMPACT_WIDTH] = compact_width;
    frame.face = face;
    return frame;
}

FrameInput open_frame() {
    FrameInput frame = collapsed_frame(180, true);
    frame.shape.springs[SPRING_OPEN] = 1;
    frame.shape.springs[SPRING_EXPAND] = 1;
    return frame;
}

bool is_bright(Pixel p) { return p.a > 100 && p.r > 100 && p.g > 100 && p.b > 100; }

int bright_pixels(const WicCanvas& canvas, float x0, float x1, float y0, float y1, float scale) {
    int count = 0;
    for (uint32_t y = static_cast<uint32_t>(y0 * scale); y < static_cast<uint32_t>(y1 * scale); ++y)
        for (uint32_t x = static_cast<uint32_t>(x0 * scale); x < static_cast<uint32_t>(x1 * scale); ++x)
            count += is_bright(canvas.at(x, y));
    return count;
}

TEST(IslandPixels, CollapsedBodyIsOpaqueBlackInsideAndClearOutside) {
    WicCanvas canvas(W, H, 1);
    FrameInput frame = collapsed_frame(180, false);
    IslandGeometry g = island_geometry(frame.shape);
    DrawContext ctx = canvas.begin();
    ASSERT_TRUE(paint_island(ctx, frame, g, CompactContent::Nothing, CompactContent::Nothing).is_ok());
    canvas.end("collapsed-island");

    Pixel centre = canvas.at_units(270, 17);
    EXPECT_EQ(centre.a, 255);
    EXPECT_EQ(centre.r + centre.g + centre.b, 0);
    EXPECT_EQ(canvas.at_units(g.left + 2, 5).a, 255);      // inside, near the left edge
    EXPECT_EQ(canvas.at_units(270, g.bottom + 3).a, 0);    // below the body: no shadow when collapsed
    EXPECT_EQ(canvas.at_units(g.left - g.flare - 3, 4).a, 0); // beside the shoulder
    EXPECT_EQ(canvas.at_units(g.right + 3, 20).a, 0);
    EXPECT_LT(canvas.at_units(g.left + 1, g.bottom - 1).a, 60); // cut off by the rounded corner
    // The shoulders: the top rows reach out past the body's side, under a concave curve.
    EXPECT_EQ(canvas.at_units(g.left - 2, 0.5f).a, 255);
    EXPECT_EQ(canvas.at_units(g.left - 2, 6).a, 0);
    EXPECT_EQ(canvas.at_units(g.right + 2, 0.5f).a, 255);
    EXPECT_LT(canvas.at_units(g.left - g.flare / 2, g.flare * 0.6f).a, 40);
}


TEST(IslandPixels, WingsCarryTextWhereTheClockAndCpuStand) {
    WicCanvas canvas(W, H, 1);
    FrameInput frame = collapsed_frame(0, true);
    frame.rest_left = {RestItem::Time};
    frame.rest_right = {RestItem::Cpu};
    frame.wing.now.hour = 10;
    frame.wing.now.minute = 42;
    frame.wing.clock = ClockFormat::Hour24;
    frame.wing.cpu_percent = 37;
    DirectWriteMeasurer measurer(canvas.resources());
    float left_row = rest_row_width(frame.wing, frame.rest_left, measurer);
    float right_row = rest_row_width(frame.wing, frame.rest_right, measurer);
    ASSERT_GT(left_row, 20);
    ASSERT_GT(right_row, 40);
    frame.shape.springs[SPRING_COMPACT_WIDTH] =
        compact_width(true, CompactContent::RestItems, CompactContent::RestItems, left_row, right_row);
    frame.shape.springs[SPRING_LEFT_SLOT] = 0;
    IslandGeometry g = island_geometry(frame.shape);
    DrawContext ctx = canvas.begin();
    ASSERT_TRUE(paint_island(ctx, frame, g, CompactContent::RestItems, CompactContent::RestItems).is_ok());
    canvas.end("collapsed-wings");

    float left_x0 = g.left + 13, right_x1 = g.right - 13;
    // The clock's digits stand at the left wing's inner edge, the CPU text at the right one's.
    EXPECT_GT(bright_pixels(canvas, left_x0, left_x0 + left_row, 8, 26, 1), 40);
    EXPECT_GT(bright_pixels(canvas, right_x1 - right_row, right_x1, 8, 26, 1), 60);
    // Nothing bright between the rows' ends and the eyes, nor outside the body.
    EXPECT_EQ(bright_pixels(canvas, left_x0 + left_row + 2, 248, 0, 34, 1), 0);
    EXPECT_EQ(bright_pixels(canvas, 0, g.left - g.flare, 0, 60, 1), 0);
    // The eyes sit either side of the centre line.
    EXPECT_TRUE(is_bright(canvas.at_units(261.5f, 17)));
    EXPECT_TRUE(is_bright(canvas.at_units(278.5f, 17)));
}

// A shape drawn from the paths kept in the resources draws what the same shape built anew
// draws, shape after shape: a body of another width, a polygon that differs from the last
// in one point only. Each is drawn on a canvas that keeps paths from the shapes before and
// on a fresh one.
TEST(IslandPixels, KeptPathsDrawWhatPathsBuiltAnewDraw) {
    using Draw = std::function<void(DrawContext&)>;
    auto island = [](float compact_width) -> Draw {
        return [compact_width](DrawContext& ctx) {
            FrameInput frame = collapsed_frame(compact_width, false);
            EXPECT_TRUE(paint_island(ctx, frame, island_geometry(frame.shape), CompactContent::Nothing,
                                     CompactContent::Nothing)
                            .is_ok());
        };
    };
    auto polygon = [](float tip_x) -> Draw {
        return [tip_x](DrawContext& ctx) {
            const D2D1_POINT_2F points[] = {{100, 20}, {140, 20}, {tip_x, 60}, {100, 60}};
            draw_polygon(ctx, points, WHITE);
        };
    };
    const std::pair<const char*, Draw> steps[] = {
        {"body 150 wide", island(150)}, {"body 180 wide", island(180)}, {"body 150 wide again", island(150)},
        {"polygon", polygon(160)},      {"polygon, one point moved", polygon(120)},
    };
    WicCanvas keeping(W, 100, 1.25f);
    for (const auto& [name, draw] : steps) {
        SCOPED_TRACE(name);
        DrawContext kept = keeping.begin();
        draw(kept);
        keeping.end(nullptr);
        WicCanvas fresh(W, 100, 1.25f);
        DrawContext built = fresh.begin();
        draw(built);
        fresh.end(nullptr);
        ASSERT_EQ(keeping.pixels().size(), fresh.pixels().size());
        EXPECT_EQ(std::memcmp(keeping.pixels().data(), fresh.pixels().data(), keeping.pixels().size() * sizeof(Pixel)), 0);
    }
}

TEST(IslandPixels, OpenOutlineAtEveryScale) {
    for (float scale : {1.0f, 1.25f, 1.5f}) {
        SCOPED_TRACE(scale);
        uint32_t w = static_cast<uint32_t>(std::ceil(W * scale)), h = static_cast<uint32_t>(std::ceil(H * scale));
        WicCanvas canvas(w, h, scale);
        FrameInput frame = open_frame();
        IslandGeometry g = island_geometry(frame.shape);
        ASSERT_FLOAT_EQ(g.right - g.left, 404);
        DrawContext ctx = canvas.begin();
        ASSERT_TRUE(paint_island(ctx, frame, g, CompactContent::Nothing, CompactContent::Nothing).is_ok());
        char name[64];
        std::snprintf(name, sizeof name, "open-island-%.2f", scale);
        canvas.end(name);

        // The body's edges fall on its geometry in device pixels, on every row of the sides.
        for (float y_units : {30.0f, 90.0f, 140.0f}) {
            uint32_t y = static_cast<uint32_t>(y_units * scale);
            uint32_t first = w, last = 0;
            for (uint32_t x = 0; x < w; ++x) {
                if (canvas.at(x, y).a == 255) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
            EXPECT_NEAR(static_cast<float>(first), g.left * scale, 1.5f);
            EXPECT_NEAR(static_cast<float>(last + 1), g.right * scale, 1.5f);
        }
        EXPECT_NEAR(canvas.at_units(270, g.bottom - 1).a, 255, 1);
        // The shadow: dark, translucent, just outside; nothing past its last band.
        Pixel shadow = canvas.at_units(g.left - 1, 100);
        EXPECT_GT(shadow.a, 20);
        EXPECT_LT(shadow.a, 110);
        EXPECT_EQ(shadow.r, 0);
        Pixel below = canvas.at_units(270, g.bottom + 4);
        EXPECT_GT(below.a, 10);
        EXPECT_EQ(canvas.at_units(g.left - 16, 100).a, 0);
        EXPECT_EQ(canvas.at_units(270, g.bottom + 20).a, 0);
        // The bottom corners are rounded with the open radius.
        EXPECT_LT(canvas.at_units(g.left + 3, g.bottom - 3).a, 255);
    }
}

TEST(IslandPixels, TuckedShowsOnlyThePill) {
    WicCanvas canvas(W, H, 1);
    FrameInput frame = open_frame();
    frame.shape.tucked = true;
    frame.agent_status = AgentShown::NeedsYou;
    frame.glow = 1;
    IslandGeometry g = island_geometry(frame.shape);
    DrawContext ctx = canvas.begin();
    ASSERT_TRUE(paint_island(ctx, frame, g, CompactContent::Nothing, CompactContent::Nothing).is_ok());
    canvas.end("tucked-island");
    Pixel pill = canvas.at_units(270, 2);
    EXPECT_GT(pill.a, 230);
    EXPECT_GT(pill.r, 90);
    EXPECT_EQ(canvas.at_units(190, 8).a, 1); // the invisible band that keeps the pointer
    EXPECT_EQ(canvas.at_units(270, 20).a, 0);
}

TEST(IslandPixels, EveryIconDrawsInsideItsBox) {
    WicCanvas canvas(W, H, 1);
    DrawContext ctx = canvas.begin();
    ASSERT_EQ(canvas.resources().icon_map.size(), ICON_COUNT);
    // A 12 × 4 grid of 45-unit cells, each icon drawn at 24 in the middle of its cell.
    for (size_t i = 0; i < ICON_COUNT; ++i) {
        const IconEntry& entry = ICON_TABLE[i];
        float cx = 22.5f + 45 * static_cast<float>(i % 12), cy = 30 + 60 * static_cast<float>(i / 12);
        draw_vector_icon(ctx, canvas.resources().icon_map.at(std::string(entry.key)), cx, cy, 24, WHITE);
    }
    canvas.end("icons");
    for (size_t i = 0; i < ICON_COUNT; ++i) {
        SCOPED_TRACE(i);
        int cx = 22 + 45 * static_cast<int>(i % 12), cy = 30 + 60 * static_cast<int>(i / 12);
        int inside = 0, outside = 0;
        for (int y = cy - 29; y < cy + 29; ++y) {
            for (int x = cx - 22; x < cx + 22; ++x) {
                if (x < 0 || y < 0 || x >= static_cast<int>(W) || y >= static_cast<int>(H)) continue;
                if (canvas.at(static_cast<uint32_t>(x), static_cast<uint32_t>(y)).a < 40) continue;
                // The 24-unit box plus half the 2-unit stroke and a pixel of antialiasing.
                bool in_box = std::abs(x - cx) <= 14 && std::abs(y - cy) <= 14;
                (in_box ? inside : outside)++;
            }
        }
        EXPECT_GT(inside, 20);
        EXPECT_EQ(outside, 0);
    }
}

TEST(IslandPixels, IconStylesSubstituteVectorsAndTextStylesDrawLetters) {
    WicCanvas canvas(W, 60, 1);
    DrawContext ctx = canvas.begin();
    draw_island_text(ctx, "i-wifi", TextStyle::Icon16, {0, 0, 60, 60}, WHITE);
    draw_island_text(ctx, "i-wifi", TextStyle::Body, {100, 0, 300, 60}, WHITE);
    canvas.end("icon-substitution");
    // The vector drawing at 18 fills its 18-unit box around the centre, no wider.
    EXPECT_GT(bright_pixels(canvas, 21, 39, 21, 39, 1), 15);
    EXPECT_EQ(bright_pixels(canvas, 0, 19, 0, 60, 1), 0);
    EXPECT_GT(bright_pixels(canvas, 100, 150, 20, 40, 1), 20); // letters where Body text starts
}

TEST(IslandPixels, IconFontGlyphsWithoutTheFontDrawVectorsOrNothing) {
    WicCanvas canvas(W, 60, 1);
    canvas.resources().icon_font = false; // as on Windows 10 and under Wine
    DrawContext ctx = canvas.begin();
    draw_island_text(ctx, "\uE787", TextStyle::Icon16, {0, 0, 60, 60}, WHITE);    // calendar: our own vector
    draw_island_text(ctx, "\uE700", TextStyle::Icon16, {100, 0, 160, 60}, WHITE); // no vector: nothing at all
    canvas.end("icon-font-fallback");
    EXPECT_GT(bright_pixels(canvas, 20, 40, 20, 40, 1), 15);
    EXPECT_EQ(bright_pixels(canvas, 100, 160, 0, 60, 1), 0);
}

TEST(IslandPixels, PersianTextRunsRightToLeftInVazir) {
    WicCanvas canvas(W, 80, 1);
    const char* text = "\u0633\u0644\u0627\u0645 \u062F\u0646\u06CC\u0627"; // "سلام دنیا"
    DrawContext ctx = canvas.begin();
    draw_island_text(ctx, text, TextStyle::ParagraphFa, {20, 10, 520, 60}, WHITE);
    canvas.end("persian-text");
    // A leading-aligned Persian paragraph starts at the right edge.
    EXPECT_GT(bright_pixels(canvas, 400, 520, 10, 60, 1), 50);
    EXPECT_EQ(bright_pixels(canvas, 20, 300, 10, 60, 1), 0);

    DrawResources& res = canvas.resources();
    std::wstring wide = to_wide(text);
    ComPtr<IDWriteTextLayout> layout;
    ASSERT_HRESULT_SUCCEEDED(res.dwrite_factory->CreateTextLayout(
        wide.c_str(), static_cast<UINT32>(wide.size()), res.text_styles[static_cast<size_t>(TextStyle::BodyFa)].get(),
        500, 40, layout.put()));
    GlyphRunRecorder recorder;
    recorder.collection = font_collection(res.dwrite_factory.get());
    ASSERT_NE(recorder.collection, nullptr);
    ASSERT_HRESULT_SUCCEEDED(layout->Draw(nullptr, &recorder, 0, 0));
    ASSERT_FALSE(recorder.runs.empty());
    for (const auto& run : recorder.runs) {
        EXPECT_EQ(run.family, L"Vazir");
        EXPECT_TRUE(run.right_to_left);
    }
}

TEST(IslandPixels, PersianDigitsInALatinStyleDrawInVazirWithoutBoxes) {
    // The wing clock with lang=fa: Persian digits in the Poppins clock style.
    const char* clock = "\u06F1\u06F2:\u06F3\u06F4"; // "۱۲:۳۴"
    WicCanvas canvas(440, 160, 2);
    DrawResources& res = canvas.resources();
    std::wstring wide = to_wide(clock);
    ComPtr<IDWriteTextLayout> layout;
    ASSERT_HRESULT_SUCCEEDED(res.dwrite_factory->CreateTextLayout(
        wide.c_str(), static_cast<UINT32>(wide.size()),
        res.text_styles[static_cast<size_t>(TextStyle::CompactLeft)].get(), 200, 40, layout.put()));
    GlyphRunRecorder recorder;
    recorder.collection = font_collection(res.dwrite_factory.get());
    ASSERT_HRESULT_SUCCEEDED(layout->Draw(nullptr, &recorder, 0, 0));
    for (const auto& run : recorder.runs) EXPECT_TRUE(run.family == L"Vazir" || run.family == L"Poppins Latin");
    // The digits on both sides of the colon draw in Vazir (with the colon, or around it).
    for (uint32_t digit : {0u, 1u, 3u, 4u}) {
        auto holder = std::find_if(recorder.runs.begin(), recorder.runs.end(),
                                   [&](const GlyphRunRecorder::Run& run) { return run.holds(digit); });
        ASSERT_NE(holder, recorder.runs.end()) << digit;
        EXPECT_EQ(holder->family, L"Vazir") << digit;
    }

    // Drawn, the clock has the ink of the same text set in Vazir itself, not of four boxes.
    auto vazir = create_text_format(res.dwrite_factory.get(), VAZIR, 13, 600, DWRITE_TEXT_ALIGNMENT_LEADING, false);
    ASSERT_TRUE(vazir.is_ok());
    DrawContext ctx = canvas.begin();
    draw_island_text(ctx, clock, TextStyle::CompactLeft, {10, 5, 200, 35}, WHITE);
    ctx.target->DrawText(wide.c_str(), static_cast<UINT32>(wide.size()), vazir.value().get(), {10, 40, 200, 75},
                         ctx.solid(WHITE));
    canvas.end("persian-clock-latin-style");
    int latin_style = bright_pixels(canvas, 10, 200, 5, 38, 2);
    int in_vazir = bright_pixels(canvas, 10, 200, 40, 75, 2);
    EXPECT_GT(in_vazir, 20);
    EXPECT_NEAR(latin_style, in_vazir, in_vazir / 4) << "Latin style " << latin_style << ", Vazir " << in_vazir;
}

TEST(IslandPixels, MissingFamiliesFallBackSoTextStillDraws) {
    WicCanvas canvas(W, 40, 1);
    DrawContext ctx = canvas.begin();
    // Body asks for Segoe UI Variable Text, which Wine and Windows 10 lack.
    draw_island_text(ctx, "Hello there", TextStyle::Body, {10, 0, 300, 40}, WHITE);
    canvas.end("fallback-text");
    EXPECT_GT(bright_pixels(canvas, 10, 120, 5, 35, 1), 30);
}

// A text far longer than a DirectWrite layout can take (an entry of a damaged data file, a
// long paste) is cut to its start, never inside a surrogate pair, and that start draws and
// measures instead of the text bringing the process down.
TEST(IslandPixels, TextsLongerThanALayoutTakesDrawTheirStart) {
    std::string latin = "Long text " + std::string(200000, 'w');
    std::string emoji = "a";
    for (int i = 0; i < 100000; ++i) emoji += "\xF0\x9F\x98\x80"; // a surrogate pair each
    EXPECT_EQ(layout_text(latin).size(), TEXT_LAYOUT_UNIT_LIMIT);
    std::wstring cut = layout_text(emoji);
    ASSERT_EQ(cut.size(), TEXT_LAYOUT_UNIT_LIMIT - 1) << "the pair across the limit goes whole";
    EXPECT_TRUE(cut.back() >= 0xDC00 && cut.back() <= 0xDFFF);
    EXPECT_EQ(layout_text("short"), L"short");

    WicCanvas canvas(W, 80, 1);
    DrawContext ctx = canvas.begin();
    draw_island_text(ctx, latin, TextStyle::Body, {10, 0, 300, 40}, WHITE);
    draw_island_text(ctx, emoji, TextStyle::Body, {10, 40, 300, 80}, WHITE);
    canvas.end("long-texts");
    EXPECT_GT(bright_pixels(canvas, 10, 120, 5, 35, 1), 30) << "the start of the text shows";
    EXPECT_GT(measure_text_width(canvas.resources(), latin, TextStyle::Body), 290);
}

TEST(IslandPixels, BatteryWithoutTheIconFontIsDrawnAsVectors) {
    WicCanvas canvas(W, H, 1);
    canvas.resources().icon_font = false;
    FrameInput frame = collapsed_frame(0, true);
    frame.rest_right = {RestItem::Battery};
    frame.wing.battery = {BatteryState::Kind::OnBattery, 80};
    DirectWriteMeasurer measurer(canvas.resources());
    float row = rest_row_width(frame.wing, frame.rest_right, measurer);
    frame.shape.springs[SPRING_COMPACT_WIDTH] =
        compact_width(true, CompactContent::Nothing, CompactContent::RestItems, 0, row);
    IslandGeometry g = island_geometry(frame.shape);
    DrawContext ctx = canvas.begin();
    ASSERT_TRUE(paint_island(ctx, frame, g, CompactContent::Nothing, CompactContent::RestItems).is_ok());
    canvas.end("battery-vector");
    float x1 = g.right - 13;
    float x0 = x1 - row;
    // The glyph's box is the item's first 18 units from its outer end.
    EXPECT_GT(bright_pixels(canvas, x0, x0 + 18, 10, 24, 1), 25);
}

} // namespace
} // namespace orlu

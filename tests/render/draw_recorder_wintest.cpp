// A box replayed from the draw list gives the pixels a whole replay gives there. A solid
// path fill that covers the box wholly is drawn as a rectangle of the box, and what it
// covers opaquely is left out: the boxes below lie inside fills, in holes and across edges
// (a curved one, a hole's, the line that closes an open figure), under a scaled transform
// and in a translucent fill, and each box's pixels are compared with the whole replay's.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "render/draw_recorder_win.h"
#include "render/wic_canvas.h"

namespace orlu {
namespace {

constexpr PixelRect EVERYTHING{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
constexpr float SCALE = 1.25f;
constexpr uint32_t W = 250, H = 150; // device pixels: 200 × 120 units

struct Drawn final : DrawRecorder::ReplayWatch {
    int as_rectangle = 0;
    void drawn(const char* name, const PixelRect&) override {
        as_rectangle += std::string(name) == "FillGeometry as a rectangle";
    }
};

// A square of side 2r centred on (x, y) with corners rounded by Béziers, clockwise.
void rounded_square(ID2D1GeometrySink* sink, float x, float y, float r, D2D1_FIGURE_BEGIN begin) {
    float k = 0.55f * r * 0.5f, c = r * 0.5f;
    sink->BeginFigure({x - r + c, y - r}, begin);
    sink->AddLine({x + r - c, y - r});
    sink->AddBezier({{x + r - c + k, y - r}, {x + r, y - r + c - k}, {x + r, y - r + c}});
    sink->AddLine({x + r, y + r - c});
    sink->AddBezier({{x + r, y + r - c + k}, {x + r - c + k, y + r}, {x + r - c, y + r}});
    sink->AddLine({x - r + c, y + r});
    sink->AddBezier({{x - r + c - k, y + r}, {x - r, y + r - c + k}, {x - r, y + r - c}});
    sink->AddLine({x - r, y - r + c});
    sink->AddBezier({{x - r, y - r + c - k}, {x - r + c - k, y - r}, {x - r + c, y - r}});
    sink->EndFigure(D2D1_FIGURE_END_CLOSED);
}

ComPtr<ID2D1PathGeometry> path(ID2D1Factory* factory, D2D1_FILL_MODE mode, auto figures) {
    auto opened = open_path(factory);
    EXPECT_TRUE(opened.is_ok());
    if (!opened) return {};
    auto [geometry, sink] = opened.release_value();
    sink->SetFillMode(mode);
    figures(sink.get());
    EXPECT_HRESULT_SUCCEEDED(sink->Close());
    return geometry;
}

// The scene, in units: a translucent red ground under everything; a ring (a rounded square
// with a square hole, even-odd) in opaque black; two overlapping squares filled by the
// winding rule under a transform that scales by 0.8 about (150, 30); a translucent white
// rounded square; an open square, filled as though closed, beside a hollow square.
void record_scene(DrawRecorder& recorder, WicCanvas& canvas) {
    DrawResources& res = canvas.resources();
    ID2D1Factory* factory = res.d2d_factory.get();
    recorder.begin_frame(canvas.target(), res.dwrite_factory.get(), SCALE, {0, 0, static_cast<int32_t>(W),
                                                                            static_cast<int32_t>(H)});
    // The target's own overloads, which take references.
    ID2D1RenderTarget& target = recorder;
    ComPtr<ID2D1SolidColorBrush> red, black, white;
    ASSERT_HRESULT_SUCCEEDED(target.CreateSolidColorBrush(D2D1_COLOR_F{0.5f, 0, 0, 0.5f}, red.put()));
    ASSERT_HRESULT_SUCCEEDED(target.CreateSolidColorBrush(D2D1_COLOR_F{0, 0, 0, 1}, black.put()));
    ASSERT_HRESULT_SUCCEEDED(target.CreateSolidColorBrush(D2D1_COLOR_F{1, 1, 1, 0.4f}, white.put()));
    target.FillRectangle(D2D1_RECT_F{0, 0, 200, 120}, red.get());

    auto ring = path(factory, D2D1_FILL_MODE_ALTERNATE, [](ID2D1GeometrySink* sink) {
        rounded_square(sink, 50, 50, 40, D2D1_FIGURE_BEGIN_FILLED);
        sink->BeginFigure({35, 35}, D2D1_FIGURE_BEGIN_FILLED);
        sink->AddLine({65, 35});
        sink->AddLine({65, 65});
        sink->AddLine({35, 65});
        sink->EndFigure(D2D1_FIGURE_END_CLOSED);
    });
    recorder.FillGeometry(ring.get(), black.get(), nullptr);

    auto overlap = path(factory, D2D1_FILL_MODE_WINDING, [](ID2D1GeometrySink* sink) {
        rounded_square(sink, 140, 30, 20, D2D1_FIGURE_BEGIN_FILLED);
        rounded_square(sink, 160, 30, 20, D2D1_FIGURE_BEGIN_FILLED);
    });
    D2D1_MATRIX_3X2_F scaled{0.8f, 0, 0, 0.8f, 150 * 0.2f, 30 * 0.2f};
    target.SetTransform(scaled);
    recorder.FillGeometry(overlap.get(), black.get(), nullptr);
    D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
    target.SetTransform(identity);

    auto pale = path(factory, D2D1_FILL_MODE_ALTERNATE,
                     [](ID2D1GeometrySink* sink) { rounded_square(sink, 150, 90, 25, D2D1_FIGURE_BEGIN_FILLED); });
    recorder.FillGeometry(pale.get(), white.get(), nullptr);

    auto open_figure = path(factory, D2D1_FILL_MODE_ALTERNATE, [](ID2D1GeometrySink* sink) {
        sink->BeginFigure({100, 70}, D2D1_FIGURE_BEGIN_FILLED);
        sink->AddLine({125, 70});
        sink->AddLine({125, 118});
        sink->AddLine({100, 118});
        sink->EndFigure(D2D1_FIGURE_END_OPEN); // a fill closes it back to (100, 70)
        sink->BeginFigure({60, 95}, D2D1_FIGURE_BEGIN_HOLLOW);
        sink->AddLine({75, 95});
        sink->AddLine({75, 110});
        sink->AddLine({60, 110});
        sink->EndFigure(D2D1_FIGURE_END_CLOSED);
    });
    recorder.FillGeometry(open_figure.get(), black.get(), nullptr);
    recorder.end_frame();
}

std::vector<Pixel> replayed(WicCanvas& canvas, const DrawRecorder& recorder, const PixelRect& box,
                            DrawRecorder::ReplayWatch* drawn) {
    ID2D1RenderTarget* target = canvas.target();
    target->BeginDraw();
    target->Clear({0, 0, 0, 0});
    D2D1_RECT_F clip{box.left / SCALE, box.top / SCALE, box.right / SCALE, box.bottom / SCALE};
    target->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
    recorder.replay(target, box, drawn);
    D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
    target->SetTransform(&identity);
    target->PopAxisAlignedClip();
    canvas.end(nullptr);
    return canvas.pixels();
}

TEST(DrawRecorder, ABoxReplayOfPathFillsDrawsWhatAWholeReplayDraws) {
    WicCanvas canvas(W, H, SCALE);
    DrawRecorder recorder;
    record_scene(recorder, canvas);
    std::vector<Pixel> whole = replayed(canvas, recorder, EVERYTHING, nullptr);
    canvas.write_picture("draw-recorder-path-fills", whole);

    struct Case {
        const char* name;
        PixelRect box; // device pixels
        bool as_rectangle; // a fill is drawn as a rectangle of the box
    };
    const Case cases[] = {
        {"inside the ring's solid side", {20, 45, 34, 80}, true},
        {"across the ring's rounded corner", {14, 14, 34, 34}, false},
        {"inside the ring's hole", {50, 50, 75, 75}, false},
        {"across the hole's edge", {40, 60, 52, 75}, false},
        {"where the winding squares overlap", {183, 30, 192, 45}, true},
        {"across the scaled squares' outer edge", {150, 20, 164, 40}, false},
        {"inside the translucent square", {180, 105, 200, 120}, true},
        {"across the open square's closing line", {124, 100, 132, 118}, false},
        {"inside the open square, near its closing line", {128, 100, 136, 118}, true},
        {"inside the hollow square, which fills nothing", {80, 123, 90, 133}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn drawn;
        std::vector<Pixel> part = replayed(canvas, recorder, c.box, &drawn);
        int differing = 0;
        for (int32_t y = c.box.top; y < c.box.bottom; ++y)
            for (int32_t x = c.box.left; x < c.box.right; ++x) {
                const Pixel& a = whole[static_cast<size_t>(y) * W + x];
                const Pixel& b = part[static_cast<size_t>(y) * W + x];
                differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(drawn.as_rectangle > 0, c.as_rectangle);
    }
}

} // namespace
} // namespace orlu

namespace orlu {
namespace {

// Where a text inks, the draw list must know: a command's bounds are all it redraws. Each
// text is drawn straight into the bitmap and also recorded, and every pixel the straight
// drawing inks must lie within the recorded command's bounds: at fractional places, under
// a shrinking transform like the buddy's, with descenders, accents and overhangs, in the
// Latin and Persian styles and the icon font.
TEST(DrawRecorder, ATextsBoundsHoldEveryPixelItInks) {
    struct Case {
        const char* text;
        TextStyle style;
        float x, y, shrink;
    };
    const Case cases[] = {
        {"z", TextStyle::Tiny, 20.3f, 20.6f, 0.84f},      {"Always", TextStyle::Strong, 10.75f, 12.2f, 1},
        {"TRANSLATION", TextStyle::Small, 6.4f, 30.5f, 1}, {"gjpqy fÿ", TextStyle::Big, 12.5f, 8.25f, 1},
        {"ÉÅ ÂÑ", TextStyle::Title, 30.1f, 40.9f, 0.84f},  {"12:45", TextStyle::Value, 3.6f, 5.3f, 1},
        {"سلام دنیا", TextStyle::StrongFa, 20.2f, 14.7f, 1}, {"\uE721", TextStyle::Icon13, 40.5f, 20.5f, 1},
        {"!", TextStyle::Tiny, 50.8f, 60.1f, 0.84f},
    };
    constexpr uint32_t SIDE = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WicCanvas canvas(SIDE, SIDE, SCALE);
        IDWriteTextFormat* format = canvas.resources().text_styles[static_cast<size_t>(c.style)].get();
        ASSERT_NE(format, nullptr);
        std::wstring wide = to_wide(c.text);
        D2D1_RECT_F box{c.x, c.y, c.x + 120, c.y + 40};
        D2D1_MATRIX_3X2_F shrink{c.shrink, 0, 0, c.shrink, 60 * (1 - c.shrink), 50 * (1 - c.shrink)};
        auto draw = [&](ID2D1RenderTarget* target, ID2D1Brush* brush) {
            target->SetTransform(&shrink);
            target->DrawText(wide.c_str(), static_cast<UINT32>(wide.size()), format, &box, brush,
                             D2D1_DRAW_TEXT_OPTIONS_NONE, DWRITE_MEASURING_MODE_NATURAL);
        };
        DrawRecorder recorder;
        recorder.begin_frame(canvas.target(), canvas.resources().dwrite_factory.get(), SCALE,
                             {0, 0, static_cast<int32_t>(SIDE), static_cast<int32_t>(SIDE)});
        draw(&recorder, canvas.resources().brush.get());
        recorder.end_frame();
        ASSERT_EQ(recorder.keys().size(), 1u);
        PixelRect bounds = recorder.keys()[0].bounds;

        canvas.begin();
        canvas.resources().brush->SetColor({1, 1, 1, 1});
        draw(canvas.target(), canvas.resources().brush.get());
        canvas.end(nullptr);
        int inked = 0, outside = 0;
        for (uint32_t y = 0; y < SIDE; ++y)
            for (uint32_t x = 0; x < SIDE; ++x) {
                if (canvas.at(x, y).a == 0) continue;
                ++inked;
                auto px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
                outside += px < bounds.left || px >= bounds.right || py < bounds.top || py >= bounds.bottom;
            }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(outside, 0) << "bounds " << bounds.left << "," << bounds.top << " " << bounds.right << ","
                              << bounds.bottom;
    }
}

} // namespace
} // namespace orlu

namespace orlu {
namespace {

// A box across part of a text draws only the glyphs near it (a caret's box in a long
// placeholder), and its pixels are those a whole replay gives: in Latin and Persian, at
// fractional places, clipped to its box as the island's texts are, on a wrapped
// paragraph's second line, under a shrinking transform, drawn unsnapped, and with a range
// in a brush of its own. A clipped text whose glyphs there reach out of its box (which
// Windows clips and Wine does not), and one cut short by a trimming sign, are drawn whole.
TEST(DrawRecorder, ABoxAcrossATextDrawsWhatAWholeReplayDrawsThere) {
    constexpr uint32_t TW = 500, TH = 250; // device pixels: 400 × 200 units
    WicCanvas canvas(TW, TH, SCALE);
    DrawResources& res = canvas.resources();
    DrawRecorder recorder;
    recorder.begin_frame(canvas.target(), res.dwrite_factory.get(), SCALE,
                         {0, 0, static_cast<int32_t>(TW), static_cast<int32_t>(TH)});
    ID2D1RenderTarget& target = recorder;
    ComPtr<ID2D1SolidColorBrush> ground, ink, amber;
    ASSERT_HRESULT_SUCCEEDED(target.CreateSolidColorBrush(D2D1_COLOR_F{0, 0.2f, 0.4f, 0.6f}, ground.put()));
    ASSERT_HRESULT_SUCCEEDED(target.CreateSolidColorBrush(D2D1_COLOR_F{1, 1, 1, 0.8f}, ink.put()));
    ASSERT_HRESULT_SUCCEEDED(target.CreateSolidColorBrush(D2D1_COLOR_F{1, 0.74f, 0.32f, 1}, amber.put()));
    target.FillRectangle(D2D1_RECT_F{0, 0, 400, 200}, ground.get());
    auto text = [&](const char* utf8, TextStyle style, D2D1_RECT_F box, D2D1_DRAW_TEXT_OPTIONS options) {
        std::wstring wide = to_wide(utf8);
        recorder.DrawText(wide.c_str(), static_cast<UINT32>(wide.size()), res.text_styles[static_cast<size_t>(style)].get(),
                          &box, ink.get(), options, DWRITE_MEASURING_MODE_NATURAL);
    };
    text("A sum, 5 km in mi, 100 usd to eur, a date", TextStyle::Caption, {10.3f, 8.6f, 380, 30}, D2D1_DRAW_TEXT_OPTIONS_CLIP);
    text("یک جمع، ۵ کیلومتر به مایل، یک تاریخ", TextStyle::CaptionFa, {10.7f, 34.2f, 380, 60}, D2D1_DRAW_TEXT_OPTIONS_CLIP);
    // The date line as the Persian island shows it: the time isolated left to right, whose
    // marks shape to a run of no glyphs.
    text("پنج\u200cشنبه ۲۶ آذر \u2066۱۱:۱۳\u2069", TextStyle::CaptionFa, {10.4f, 110.3f, 150, 128}, D2D1_DRAW_TEXT_OPTIONS_NONE);
    text("a line that runs on past its box", TextStyle::Caption, {10, 138, 60, 158}, D2D1_DRAW_TEXT_OPTIONS_CLIP);
    text("two lines in a box one line high", TextStyle::Paragraph, {320, 100, 395, 112}, D2D1_DRAW_TEXT_OPTIONS_CLIP);
    text("Always translate the whole paragraph, wrapped onto a second line here", TextStyle::Paragraph,
         {10, 62.5f, 200, 120}, D2D1_DRAW_TEXT_OPTIONS_NONE);
    text("Unsnapped words at a quarter unit", TextStyle::Strong, {220.25f, 70.4f, 520, 95}, D2D1_DRAW_TEXT_OPTIONS_NO_SNAP);
    D2D1_MATRIX_3X2_F shrink{0.84f, 0, 0, 0.84f, 300 * 0.16f, 150 * 0.16f};
    target.SetTransform(shrink);
    text("TRANSLATION under a shrink", TextStyle::Small, {210.6f, 120.3f, 400, 150}, D2D1_DRAW_TEXT_OPTIONS_NONE);
    D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
    target.SetTransform(identity);
    std::wstring coloured = L"Paper Lanterns by The Example Band";
    ComPtr<IDWriteTextLayout> layout;
    ASSERT_HRESULT_SUCCEEDED(res.dwrite_factory->CreateTextLayout(
        coloured.c_str(), static_cast<UINT32>(coloured.size()), res.text_styles[static_cast<size_t>(TextStyle::Strong)].get(),
        380, 30, layout.put()));
    layout->SetDrawingEffect(amber.get(), DWRITE_TEXT_RANGE{6, 8});
    recorder.DrawTextLayout({12.4f, 165.7f}, layout.get(), ink.get(), D2D1_DRAW_TEXT_OPTIONS_NONE);
    recorder.end_frame();

    std::vector<Pixel> whole = replayed(canvas, recorder, EVERYTHING, nullptr);
    canvas.write_picture("draw-recorder-texts", whole);
    struct Case {
        const char* name;
        PixelRect box; // device pixels
        bool in_part = true;
    };
    const Case cases[] = {
        {"a caret's box in the placeholder's middle", {180, 8, 184, 38}},
        {"a box at the placeholder's start", {13, 11, 26, 37}},
        {"a box out of the placeholder's clipped box, by its first glyph", {8, 10, 20, 36}, false},
        {"a box in the Persian line", {150, 40, 162, 75}},
        {"a box in the Persian date line", {100, 138, 118, 162}},
        {"a box on the paragraph's second line", {60, 95, 90, 125}},
        {"a box across the unsnapped words", {330, 85, 345, 120}},
        {"a box in the shrunken text", {330, 150, 350, 175}},
        {"a box across the brush of its own", {90, 205, 130, 240}},
        {"a box on a text cut short by a trimming sign", {40, 175, 60, 195}, false},
        {"a box where a clipped text runs out of its box", {400, 132, 440, 160}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Watch final : DrawRecorder::ReplayWatch {
            int in_part = 0;
            void drawn(const char* name, const PixelRect&) override { in_part += std::string(name) == "Text in part"; }
        } watch;
        std::vector<Pixel> part = replayed(canvas, recorder, c.box, &watch);
        int differing = 0, inked = 0;
        for (int32_t y = c.box.top; y < c.box.bottom; ++y)
            for (int32_t x = c.box.left; x < c.box.right; ++x) {
                const Pixel& a = whole[static_cast<size_t>(y) * TW + x];
                const Pixel& b = part[static_cast<size_t>(y) * TW + x];
                differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
                inked += a.r > 120;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, 0) << "the box holds no ink to compare";
        EXPECT_EQ(watch.in_part, c.in_part ? 1 : 0);
    }
}

} // namespace
} // namespace orlu

namespace orlu {
namespace {

// A box whose every pixel opaque shapes drawn later set leaves out what lies under them
// there, a text too, and is then shapes alone (a box drawn by its own target): under two
// rectangles that overlap across the box, neither of which covers it alone, and inside
// an ellipse away from its rim. The box's pixels are those a straight drawing of the scene gives.
TEST(DrawRecorder, WhatOpaqueShapesDrawnLaterCoverInABoxIsLeftOut) {
    constexpr uint32_t SW = 250, SH = 100; // device pixels: 200 × 80 units
    WicCanvas canvas(SW, SH, SCALE);
    DrawResources& res = canvas.resources();
    ComPtr<ID2D1SolidColorBrush> ground, ink, black;
    ASSERT_HRESULT_SUCCEEDED(canvas.target()->CreateSolidColorBrush(D2D1_COLOR_F{0, 0.2f, 0.4f, 0.6f}, ground.put()));
    ASSERT_HRESULT_SUCCEEDED(canvas.target()->CreateSolidColorBrush(D2D1_COLOR_F{1, 1, 1, 0.8f}, ink.put()));
    ASSERT_HRESULT_SUCCEEDED(canvas.target()->CreateSolidColorBrush(D2D1_COLOR_F{0.1f, 0.1f, 0.1f, 1}, black.put()));
    std::wstring words = to_wide("Lanterns drift past");
    IDWriteTextFormat* format = res.text_styles[static_cast<size_t>(TextStyle::Strong)].get();
    auto draw = [&](ID2D1RenderTarget* target) {
        target->FillRectangle(D2D1_RECT_F{0, 0, 200, 80}, ground.get());
        for (D2D1_RECT_F box : {D2D1_RECT_F{12, 20, 100, 40}, D2D1_RECT_F{120, 30, 200, 50}})
            target->DrawText(words.c_str(), static_cast<UINT32>(words.size()), format, &box, ink.get(),
                             D2D1_DRAW_TEXT_OPTIONS_CLIP, DWRITE_MEASURING_MODE_NATURAL);
        target->FillRectangle(D2D1_RECT_F{10, 10, 52, 60}, black.get());
        target->FillRectangle(D2D1_RECT_F{48, 10, 90, 60}, black.get());
        D2D1_ELLIPSE ellipse{{160, 40}, 30, 25};
        target->FillEllipse(&ellipse, black.get());
    };
    DrawRecorder recorder;
    recorder.begin_frame(canvas.target(), res.dwrite_factory.get(), SCALE,
                         {0, 0, static_cast<int32_t>(SW), static_cast<int32_t>(SH)});
    draw(&recorder);
    recorder.end_frame();
    DrawContext direct = canvas.begin();
    draw(direct.target);
    canvas.end(nullptr);
    std::vector<Pixel> straight = canvas.pixels();

    struct Case {
        const char* name;
        PixelRect box; // device pixels
    };
    const Case cases[] = {
        {"across the two rectangles' overlap", {45, 25, 80, 60}},
        {"inside the ellipse, away from its rim", {180, 40, 220, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(recorder.replays_only_shapes(c.box));
        std::vector<Pixel> part = replayed(canvas, recorder, c.box, nullptr);
        int differing = 0;
        for (int32_t y = c.box.top; y < c.box.bottom; ++y)
            for (int32_t x = c.box.left; x < c.box.right; ++x) {
                const Pixel& a = straight[static_cast<size_t>(y) * SW + x];
                const Pixel& b = part[static_cast<size_t>(y) * SW + x];
                differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
} // namespace orlu

// Latin letters in the island's Poppins styles keep their outlines' place when drawn: a letter's
// ink starts and ends where its outline does, so that the spaces between letters are the font's.
#include <dwrite.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win_strings.h"
#include "render/draw_win.h"
#include "render/text_styles.h"
#include "render/glyph_runs.h"
#include "render/wic_canvas.h"

namespace orlu {
namespace {

// The glyphs a layout draws, with the face and size each is drawn in.
class GlyphCollector final : public GlyphRunSink {
public:
    struct Glyph {
        ComPtr<IDWriteFontFace> face;
        float size;
        UINT16 index;
    };
    std::vector<Glyph> glyphs;

    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT, FLOAT, DWRITE_MEASURING_MODE, const DWRITE_GLYPH_RUN* run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION*, IUnknown*) override {
        for (UINT32 i = 0; i < run->glyphCount; ++i) {
            run->fontFace->AddRef();
            glyphs.push_back({ComPtr<IDWriteFontFace>::adopt(run->fontFace), run->fontEmSize, run->glyphIndices[i]});
        }
        return S_OK;
    }
};

TEST(TextSpacing, LettersInkWhereTheirOutlinesLie) {
    struct Case {
        const wchar_t* word;
        TextStyle style;
    };
    // The permission card's button, the Ask page's answer label, a page title, the clock, a
    // regular-weight label: each weight the island draws Latin in.
    const Case cases[] = {{L"Always", TextStyle::Button}, {L"TRANSLATION", TextStyle::Tiny}, {L"orbit", TextStyle::Title},
                          {L"5:54", TextStyle::CompactRight}, {L"Wavy", TextStyle::SmallCenter}};
    constexpr float ORIGIN = 20; // a whole pixel: no rounding of the pen position
    for (const Case& c : cases) {
        WicCanvas probe(8, 8, 1);
        DrawResources& res = probe.resources();
        IDWriteTextFormat* format = res.text_styles[static_cast<size_t>(c.style)].get();
        ASSERT_NE(format, nullptr);
        ComPtr<IDWriteTextLayout> layout;
        ASSERT_HRESULT_SUCCEEDED(
            res.dwrite_factory->CreateTextLayout(c.word, static_cast<UINT32>(wcslen(c.word)), format, 400, 40, layout.put()));
        GlyphCollector collector;
        ASSERT_HRESULT_SUCCEEDED(layout->Draw(nullptr, &collector, 0, 0));
        ASSERT_EQ(collector.glyphs.size(), wcslen(c.word));
        for (size_t i = 0; i < collector.glyphs.size(); ++i) {
            const GlyphCollector::Glyph& g = collector.glyphs[i];
            DWRITE_FONT_METRICS font{};
            g.face->GetMetrics(&font);
            DWRITE_GLYPH_METRICS m{};
            ASSERT_HRESULT_SUCCEEDED(g.face->GetDesignGlyphMetrics(&g.index, 1, &m, FALSE));
            float unit = g.size / font.designUnitsPerEm;
            float left = ORIGIN + m.leftSideBearing * unit;
            float right = ORIGIN + (static_cast<float>(m.advanceWidth) - m.rightSideBearing) * unit;

            WicCanvas canvas(80, 40, 1);
            DrawContext ctx = canvas.begin();
            FLOAT advance = 0;
            DWRITE_GLYPH_OFFSET offset{};
            DWRITE_GLYPH_RUN run{g.face.get(), g.size, 1, &g.index, &advance, &offset, FALSE, 0};
            ctx.target->DrawGlyphRun({ORIGIN, 30}, &run, ctx.solid(WHITE), DWRITE_MEASURING_MODE_NATURAL);
            canvas.end(nullptr);
            int first = -1, last = -1;
            for (uint32_t x = 0; x < canvas.width(); ++x) {
                int ink = 0;
                for (uint32_t y = 0; y < canvas.height(); ++y) ink = std::max<int>(ink, canvas.at(x, y).a);
                if (ink < 24) continue;
                if (first < 0) first = static_cast<int>(x);
                last = static_cast<int>(x);
            }
            std::string letter = "letter " + std::to_string(i) + " of " + to_utf8(c.word);
            ASSERT_GE(first, 0) << letter << " draws no ink";
            // The ink's columns cover the outline's, give or take the part of a pixel that
            // antialiasing leaves too faint to count; a stem moved sideways to the pixel grid
            // is a pixel off at one edge.
            EXPECT_LT(std::fabs(first - left), 1.0f) << letter << ": outline from " << left << ", ink from " << first;
            EXPECT_LT(std::fabs(last + 1 - right), 1.0f) << letter << ": outline to " << right << ", ink to " << last + 1;
        }
    }
}

} // namespace
} // namespace orlu

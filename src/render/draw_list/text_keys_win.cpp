// The draw list's text keys: where a text's glyphs ink (from their outlines' boxes, kept
// for the thread), what a laid-out text's glyph runs hash to, and the layouts a recorder
// keeps for its DrawText calls. UI thread only.
#include <algorithm>
#include <iterator>
#include <limits>

#include "render/draw_list/keys_win.h"

namespace orlu::draw_list {
namespace {

// The box of a glyph's outline at an em of 1 (y down from the baseline), from the points
// the outline is given (a curve stays within its points); none for a glyph without ink.
class OutlineBox final : public OutlineSink {
public:
    std::optional<D2D1_RECT_F> box;
    void STDMETHODCALLTYPE BeginFigure(D2D1_POINT_2F start, D2D1_FIGURE_BEGIN) override { grow(start); }
    void STDMETHODCALLTYPE AddLines(const D2D1_POINT_2F* points, UINT count) override {
        for (UINT i = 0; i < count; ++i) grow(points[i]);
    }
    void STDMETHODCALLTYPE AddBeziers(const D2D1_BEZIER_SEGMENT* beziers, UINT count) override {
        for (UINT i = 0; i < count; ++i) {
            grow(beziers[i].point1);
            grow(beziers[i].point2);
            grow(beziers[i].point3);
        }
    }
    void STDMETHODCALLTYPE EndFigure(D2D1_FIGURE_END) override {}

private:
    void grow(D2D1_POINT_2F p) {
        if (!box) box = D2D1_RECT_F{p.x, p.y, p.x, p.y};
        box = D2D1_RECT_F{std::min(box->left, p.x), std::min(box->top, p.y), std::max(box->right, p.x),
                          std::max(box->bottom, p.y)};
    }
};

// The thread's glyph outline boxes, by face and glyph, made once each.
thread_local GlyphBoxes thread_glyph_boxes;

} // namespace

GlyphBoxes& glyph_boxes() { return thread_glyph_boxes; }

bool GlyphBoxes::glyph(IDWriteFontFace* face, UINT16 index, std::optional<D2D1_RECT_F>& box) {
    auto& [held, glyphs] = faces[face];
    if (!held) {
        face->AddRef();
        held = ComPtr<IDWriteFontFace>::adopt(face);
    }
    Entry& entry = glyphs[index];
    if (!entry.known) {
        OutlineBox sink;
        if (FAILED(face->GetGlyphRunOutline(1.0f, &index, nullptr, nullptr, 1, FALSE, FALSE, &sink))) {
            glyphs.erase(index);
            return false;
        }
        entry.known = true;
        entry.box = sink.box;
    }
    box = entry.box;
    return true;
}

std::optional<UINT16> GlyphBoxes::blank(IDWriteFontFace* face) {
    auto found = blanks.find(face);
    if (found != blanks.end()) return found->second;
    std::optional<UINT16> blank;
    UINT32 space = U' ';
    UINT16 index = 0;
    std::optional<D2D1_RECT_F> box;
    if (SUCCEEDED(face->GetGlyphIndices(&space, 1, &index)) && index != 0 && glyph(face, index, box) && !box)
        blank = index;
    blanks[face] = blank;
    return blank;
}

void GlyphBoxes::clear() {
    blanks.clear();
    faces.clear();
}

// Where a left-to-right run of upright glyphs inks, drawn from the baseline origin (x, y):
// the boxes of their outlines at their places, grown by INK_SLACK em for the rasteriser's
// snapping of glyphs to whole pixels and its antialiasing; none when the run is not such a
// run or an outline is unknown (then the caller keeps its generous box). An empty box for
// a run that inks nothing.
std::optional<D2D1_RECT_F> run_ink(float x, float y, const DWRITE_GLYPH_RUN& run) {
    if (run.isSideways || (run.bidiLevel & 1) || !run.glyphAdvances || !run.fontFace) return std::nullopt;
    float em = run.fontEmSize;
    std::optional<D2D1_RECT_F> ink;
    float pen = x;
    for (UINT32 i = 0; i < run.glyphCount; ++i) {
        std::optional<D2D1_RECT_F> box;
        if (!glyph_boxes().glyph(run.fontFace, run.glyphIndices[i], box)) return std::nullopt;
        if (box) {
            float gx = pen + (run.glyphOffsets ? run.glyphOffsets[i].advanceOffset : 0);
            float gy = y - (run.glyphOffsets ? run.glyphOffsets[i].ascenderOffset : 0);
            D2D1_RECT_F placed{gx + box->left * em, gy + box->top * em, gx + box->right * em, gy + box->bottom * em};
            ink = ink ? D2D1_RECT_F{std::min(ink->left, placed.left), std::min(ink->top, placed.top),
                                    std::max(ink->right, placed.right), std::max(ink->bottom, placed.bottom)}
                      : placed;
        }
        pen += run.glyphAdvances[i];
    }
    if (!ink) return D2D1_RECT_F{x, y, x, y};
    float slack = INK_SLACK_EM * em + 1;
    return D2D1_RECT_F{ink->left - slack, ink->top - slack, ink->right + slack, ink->bottom + slack};
}

HRESULT GlyphWalker::DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode, const DWRITE_GLYPH_RUN* run,
                                  const DWRITE_GLYPH_RUN_DESCRIPTION*, IUnknown* effect) {
    hash.add(uint8_t{1});
    hash.add(x);
    hash.add(y);
    hash.add(mode);
    hash.add(static_cast<const void*>(run->fontFace));
    hash.add(run->fontEmSize);
    hash.add(run->glyphCount);
    hash.add(run->isSideways);
    hash.add(run->bidiLevel);
    float advance = 0;
    for (UINT32 i = 0; i < run->glyphCount; ++i) {
        hash.add(run->glyphIndices[i]);
        if (run->glyphAdvances) {
            hash.add(run->glyphAdvances[i]);
            advance += run->glyphAdvances[i];
        }
        if (run->glyphOffsets) hash.add(run->glyphOffsets[i]);
    }
    effect_brush(effect);
    if (std::optional<D2D1_RECT_F> ink = run_ink(x, y, *run)) {
        if (ink->left < ink->right) grow(*ink);
        return S_OK;
    }
    // Ink may reach beyond the advances (overhangs, accents): a generous em around them.
    float em = run->fontEmSize;
    float left = (run->bidiLevel & 1) ? x - advance : x;
    grow({left - em, y - 1.5f * em, left + advance + em, y + em});
    return S_OK;
}

HRESULT GlyphWalker::DrawUnderline(void*, FLOAT x, FLOAT y, const DWRITE_UNDERLINE* line, IUnknown* effect) {
    return decoration_line(2, x, y, *line, effect);
}

HRESULT GlyphWalker::DrawStrikethrough(void*, FLOAT x, FLOAT y, const DWRITE_STRIKETHROUGH* line, IUnknown* effect) {
    return decoration_line(3, x, y, *line, effect);
}

// An underline or a strikethrough: the same fields decide both.
template <typename Line>
HRESULT GlyphWalker::decoration_line(uint8_t kind, float x, float y, const Line& line, IUnknown* effect) {
    hash.add(kind);
    hash.add(x);
    hash.add(y);
    hash.add(line.width);
    hash.add(line.thickness);
    hash.add(line.offset);
    effect_brush(effect);
    grow({x - 1, y + line.offset - line.thickness - 1, x + line.width + 1, y + line.offset + line.thickness + 1});
    return S_OK;
}

HRESULT GlyphWalker::DrawInlineObject(void*, FLOAT x, FLOAT y, IDWriteInlineObject* object, WINBOOL, WINBOOL,
                                      IUnknown*) {
    // No inline objects are drawn here: one counts as a new drawing every frame.
    hash.add(uint8_t{4});
    hash.add(static_cast<const void*>(object));
    hash.add(x);
    hash.add(y);
    unknown = true;
    return S_OK;
}

void GlyphWalker::grow(const D2D1_RECT_F& r) {
    extent = {std::min(extent.left, r.left), std::min(extent.top, r.top), std::max(extent.right, r.right),
              std::max(extent.bottom, r.bottom)};
}

void GlyphWalker::effect_brush(IUnknown* effect) {
    ComPtr<ID2D1Brush> brush;
    if (effect && SUCCEEDED(effect->QueryInterface(__uuidof(ID2D1Brush), brush.put_void())) && brush) {
        effects.push_back(capture_brush(brush.get()));
        hash_brush(hash, effects.back());
    } else {
        hash.add(static_cast<const void*>(effect));
    }
}
} // namespace orlu::draw_list

namespace orlu {

IDWriteTextLayout* DrawRecorder::Layouts::find(IDWriteFactory* dwrite, const std::wstring& text,
                                               IDWriteTextFormat* format, float width, float height) {
    std::vector<Entry>& entries = by_text[text];
    for (Entry& e : entries) {
        if (e.format.get() == format && e.width == width && e.height == height) {
            e.used = frame;
            return e.layout.get();
        }
    }
    ComPtr<IDWriteTextLayout> layout;
    if (!dwrite || FAILED(dwrite->CreateTextLayout(text.data(), static_cast<UINT32>(text.size()), format, width,
                                                   height, layout.put())) ||
        !layout) {
        if (entries.empty()) by_text.erase(text);
        return nullptr;
    }
    format->AddRef();
    entries.push_back({ComPtr<IDWriteTextFormat>::adopt(format), width, height, layout, frame});
    return entries.back().layout.get();
}

void DrawRecorder::Layouts::next_frame() {
    ++frame;
    if (frame % 30 != 0) return;
    for (auto it = by_text.begin(); it != by_text.end();) {
        std::erase_if(it->second, [&](const Entry& e) { return frame - e.used > KEPT_FRAMES; });
        it = it->second.empty() ? by_text.erase(it) : std::next(it);
    }
}
} // namespace orlu

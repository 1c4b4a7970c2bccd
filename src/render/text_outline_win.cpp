// Texts drawn as the filled outlines of their glyphs, kept with the island's paths: the
// texts that a box of a frame of changes reaches (a clock, a load, the text beside a caret).
// UI thread only, between BeginDraw and EndDraw.
#include <algorithm>
#include <cmath>
#include <string>

#include "render/draw_win.h"
#include "render/text_walker_win.h"

namespace orlu {
namespace {

template <typename T> void append_bytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Hands the figures of a glyph run's outline on to the path's sink, moved to the run's
// baseline origin, and keeps the box of their points. The path's fill mode is set once for
// all the runs: a sink takes no fill mode after its first figure.
class PlacedOutline final : public OutlineSink {
public:
    explicit PlacedOutline(ID2D1GeometrySink* sink) : sink_(sink) {}
    float x = 0, y = 0;
    D2D1_RECT_F reach{1e30f, 1e30f, -1e30f, -1e30f};

    void STDMETHODCALLTYPE BeginFigure(D2D1_POINT_2F start, D2D1_FIGURE_BEGIN begin) override {
        sink_->BeginFigure(placed(start), begin);
    }
    void STDMETHODCALLTYPE AddLines(const D2D1_POINT_2F* points, UINT count) override {
        for (UINT i = 0; i < count; ++i) sink_->AddLine(placed(points[i]));
    }
    void STDMETHODCALLTYPE AddBeziers(const D2D1_BEZIER_SEGMENT* beziers, UINT count) override {
        for (UINT i = 0; i < count; ++i) {
            D2D1_BEZIER_SEGMENT b{placed(beziers[i].point1), placed(beziers[i].point2), placed(beziers[i].point3)};
            sink_->AddBezier(&b);
        }
    }
    void STDMETHODCALLTYPE EndFigure(D2D1_FIGURE_END end) override { sink_->EndFigure(end); }

private:
    D2D1_POINT_2F placed(D2D1_POINT_2F p) {
        p = {p.x + x, p.y + y};
        reach = {std::min(reach.left, p.x), std::min(reach.top, p.y), std::max(reach.right, p.x),
                 std::max(reach.bottom, p.y)};
        return p;
    }
    ID2D1GeometrySink* sink_;
};

// Outlines each glyph run of a layout where drawing the layout would place it, its baseline
// snapped to the device pixels of `pixels_per_unit` as a target snaps a text it draws from
// a whole pixel. Fails on what is not a glyph run (a decoration, an inline object).
class RunOutliner final : public GlyphRunWalker {
public:
    RunOutliner(PlacedOutline& outline, float pixels_per_unit) : GlyphRunWalker(true), outline_(outline), pixels_(pixels_per_unit) {}

    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* pixels) override {
        *pixels = pixels_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE, const DWRITE_GLYPH_RUN* run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION*, IUnknown*) override {
        if (run->glyphCount == 0) return S_OK; // a run of marks that shape to no glyph (bidi isolates)
        outline_.x = x;
        outline_.y = y;
        if (FAILED(run->fontFace->GetGlyphRunOutline(run->fontEmSize, run->glyphIndices, run->glyphAdvances,
                                                     run->glyphOffsets, run->glyphCount, run->isSideways,
                                                     (run->bidiLevel & 1) != 0, &outline_)))
            failed = true;
        return S_OK;
    }

private:
    PlacedOutline& outline_;
    float pixels_;
};

// The text's outline in a box of its size, from the box's top-left; none when it cannot be
// made or when its glyphs reach out of the box (a clipped text: the outline is not clipped),
// and then the text is drawn as a text. A miss is kept too, so that it is not tried again.
ID2D1PathGeometry* text_outline(const DrawResources& res, std::string_view text, TextStyle style, float width,
                                float height, float scale) {
    std::string key = "text outline ";
    append_bytes(key, style);
    append_bytes(key, width);
    append_bytes(key, height);
    append_bytes(key, scale);
    key += text;
    if (auto found = res.kept_paths.find(key); found != res.kept_paths.end()) return found->second.get();
    ComPtr<IDWriteTextLayout> layout = island_text_layout(res, text, style, width, height);
    ComPtr<ID2D1PathGeometry> made;
    if (layout) {
        auto opened = open_path(res.d2d_factory.get());
        if (opened) {
            opened->sink->SetFillMode(D2D1_FILL_MODE_WINDING);
            PlacedOutline outline(opened->sink.get());
            RunOutliner runs(outline, scale);
            // A pixel's slack at each edge: antialiasing there changes nothing a clip keeps.
            const float slack = 1 / scale;
            if (SUCCEEDED(layout->Draw(nullptr, &runs, 0, 0)) && !runs.failed && SUCCEEDED(opened->sink->Close())) {
                bool inside = outline.reach.left > outline.reach.right ||
                         (outline.reach.left >= -slack && outline.reach.top >= -slack &&
                          outline.reach.right <= width + slack && outline.reach.bottom <= height + slack);
                if (inside) made = std::move(opened->path);
            }
        }
    }
    if (res.kept_paths.size() > 256) res.kept_paths.clear();
    return res.kept_paths.emplace(std::move(key), std::move(made)).first->second.get();
}

} // namespace

void draw_island_text_outline(DrawContext& ctx, std::string_view text, TextStyle style, const Rect& rect,
                              Colour colour) {
    if (icon_size_of(style) || text.empty()) {
        draw_island_text(ctx, text, style, rect, colour);
        return;
    }
    Rect box = rect;
    if (style_is_raised(style)) {
        float raise = 0.1f * style_spec(style).size;
        box.top -= raise;
        box.bottom -= raise;
    }
    D2D1_MATRIX_3X2_F outer;
    ctx.target->GetTransform(&outer);
    ID2D1PathGeometry* outline = text_outline(*ctx.res, text, style, std::max(box.right - box.left, 0.0f),
                                              std::max(box.bottom - box.top, 0.0f), ctx.scale);
    if (!outline) {
        draw_island_text(ctx, text, style, rect, colour);
        return;
    }
    // From the box's corner, on a whole device pixel under a transform that keeps the axes,
    // as a target places a text it draws.
    D2D1_MATRIX_3X2_F placed = outer;
    placed._31 = box.left * outer._11 + box.top * outer._21 + outer._31;
    placed._32 = box.left * outer._12 + box.top * outer._22 + outer._32;
    if (outer._12 == 0 && outer._21 == 0) {
        placed._31 = std::round(placed._31 * ctx.scale) / ctx.scale;
        placed._32 = std::round(placed._32 * ctx.scale) / ctx.scale;
    }
    ctx.target->SetTransform(&placed);
    ctx.target->FillGeometry(outline, ctx.solid(colour));
    ctx.target->SetTransform(&outer);
}

} // namespace orlu

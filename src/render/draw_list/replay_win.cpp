// The draw list's replay: which commands of a frame change a pixel of a box (those that
// touch it and that no later opaque fill covers there), drawn into a real target in the
// order recorded, a text that reaches beyond the box drawn by its glyphs near it alone.
// UI thread only, between the target's BeginDraw and EndDraw.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "render/draw_list/keys_win.h"

namespace orlu {

using namespace draw_list;

namespace {

constexpr uint8_t AS_RECTANGLE = 2;

// The rectangle of the space before an upright transform that covers the device pixels
// `pixels`, grown by `margin` pixels.
D2D1_RECT_F local_rect(const D2D1_MATRIX_3X2_F& m, float scale, const PixelRect& pixels, float margin) {
    float x0 = ((static_cast<float>(pixels.left) - margin) / scale - m._31) / m._11;
    float x1 = ((static_cast<float>(pixels.right) + margin) / scale - m._31) / m._11;
    float y0 = ((static_cast<float>(pixels.top) - margin) / scale - m._32) / m._22;
    float y1 = ((static_cast<float>(pixels.bottom) + margin) / scale - m._32) / m._22;
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// The device pixels wholly inside `local` under an axis-keeping transform `m`.
PixelRect inner_pixels(const D2D1_MATRIX_3X2_F& m, float scale, const D2D1_RECT_F& local) {
    float x0 = (local.left * m._11 + m._31) * scale, x1 = (local.right * m._11 + m._31) * scale;
    float y0 = (local.top * m._22 + m._32) * scale, y1 = (local.bottom * m._22 + m._32) * scale;
    auto at = [](float v) { return static_cast<int32_t>(std::clamp(v, -1e9f, 1e9f)); };
    return {at(std::ceil(std::min(x0, x1))), at(std::ceil(std::min(y0, y1))), at(std::floor(std::max(x0, x1))),
            at(std::floor(std::max(y0, y1)))};
}

// Draws a text layout's glyph runs into `target` as the target's own DrawTextLayout hands
// them to DrawGlyphRun (placed and snapped by the target's transform and DPI, each with its
// range's brush), but with only the glyphs whose ink comes near `around` (layout units): a
// run that inks nowhere near is left out, and one that does is cut after its last such
// glyph, the glyphs before its first one swapped for the face's blank glyph. Every glyph
// drawn so keeps the pen position the whole run gives it, and those left out ink no pixel
// near, so the pixels near come out as the whole layout's do; outlining and filling the
// rest of a long text (a box's placeholder under its caret) is what costs. A text clipped
// to its layout box (which Windows does and Wine does not) is drawn so only when the
// glyphs drawn lie inside the box, where clipping changes nothing.
class RunsInPart final : public GlyphRunWalker {
public:
    RunsInPart(ID2D1RenderTarget* target, ID2D1Brush* brush, const D2D1_RECT_F& around, bool snapped,
               std::optional<D2D1_RECT_F> clip)
        : GlyphRunWalker(snapped), target_(target), brush_(brush), around_(around), clip_(clip) {}
    // `failed` also when a glyph drawn reaches out of the clip: nothing may be drawn so.

    // Draws the runs the layout's walk kept.
    void draw() const {
        for (const Part& p : parts_) {
            DWRITE_GLYPH_RUN run = p.run;
            run.glyphIndices = p.glyphs.data();
            run.glyphAdvances = p.advances.data();
            run.glyphOffsets = p.offsets.empty() ? nullptr : p.offsets.data();
            target_->DrawGlyphRun(p.origin, &run, p.brush.get(), p.mode);
        }
    }

    HRESULT STDMETHODCALLTYPE GetCurrentTransform(void*, DWRITE_MATRIX* transform) override {
        D2D1_MATRIX_3X2_F m;
        target_->GetTransform(&m);
        *transform = {m._11, m._12, m._21, m._22, m._31, m._32};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* pixels) override {
        FLOAT x = 96, y = 96;
        target_->GetDpi(&x, &y);
        *pixels = x / 96;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode,
                                           const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION*,
                                           IUnknown* effect) override {
        if (run->glyphCount == 0) return S_OK; // a run of marks that shape to no glyph (bidi isolates)
        if (!run->glyphAdvances) {
            failed = true; // placed by the target's own advances, which are not known here
            return S_OK;
        }
        Part part{{x, y}, *run, mode, {}, {}, {}, {}};
        if (!effect || FAILED(effect->QueryInterface(__uuidof(ID2D1Brush), part.brush.put_void())) || !part.brush)
            part.brush = hold(brush_);
        UINT32 first = 0, last = run->glyphCount - 1;
        if (std::optional<Span> span = near_glyphs(x, y, *run)) {
            if (span->first > span->last) return S_OK; // inks nowhere near
            first = span->first;
            last = span->last;
            const D2D1_RECT_F& r = span->reach;
            if (clip_ && (r.left < clip_->left || r.top < clip_->top || r.right > clip_->right || r.bottom > clip_->bottom)) {
                failed = true;
                return S_OK;
            }
        } else if (clip_) {
            failed = true; // its ink is not known
            return S_OK;
        }
        std::optional<UINT16> blank = first > 0 ? glyph_boxes().blank(run->fontFace) : std::nullopt;
        if (!blank) first = 0;
        part.run.glyphCount = last + 1;
        part.glyphs.assign(run->glyphIndices, run->glyphIndices + last + 1);
        std::fill(part.glyphs.begin(), part.glyphs.begin() + first, blank.value_or(0));
        part.advances.assign(run->glyphAdvances, run->glyphAdvances + last + 1);
        if (run->glyphOffsets) part.offsets.assign(run->glyphOffsets, run->glyphOffsets + last + 1);
        parts_.push_back(std::move(part));
        return S_OK;
    }

private:
    // The first and last glyph that ink near (first > last when none does) and where those
    // between them ink; none when the run's glyphs cannot be placed (then it is drawn
    // whole). A right-to-left glyph may stand either side of its pen position: both count.
    struct Span {
        UINT32 first, last;
        D2D1_RECT_F reach;
    };
    std::optional<Span> near_glyphs(float x, float y, const DWRITE_GLYPH_RUN& run) const {
        if (run.isSideways || !run.glyphAdvances || !run.fontFace || run.glyphCount == 0) return std::nullopt;
        const bool rtl = (run.bidiLevel & 1) != 0;
        const float em = run.fontEmSize, slack = INK_SLACK_EM * em + 1;
        UINT32 first = run.glyphCount, last = 0;
        auto join = [](const D2D1_RECT_F& a, const D2D1_RECT_F& b) {
            return D2D1_RECT_F{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                               std::max(a.bottom, b.bottom)};
        };
        // Where the glyphs from the first near one to the last ink, and those since the last
        // (empty boxes, which a join leaves out, until a glyph inks there).
        constexpr D2D1_RECT_F NOWHERE{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                                      std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
        D2D1_RECT_F reach = NOWHERE, since_last = NOWHERE;
        float pen = x;
        for (UINT32 i = 0; i < run.glyphCount; ++i) {
            std::optional<D2D1_RECT_F> box;
            if (!glyph_boxes().glyph(run.fontFace, run.glyphIndices[i], box)) return std::nullopt;
            float advance = run.glyphAdvances[i];
            if (box) {
                float offset = run.glyphOffsets ? run.glyphOffsets[i].advanceOffset : 0;
                float rise = run.glyphOffsets ? run.glyphOffsets[i].ascenderOffset : 0;
                float from = rtl ? std::min(pen - advance, pen) - std::abs(offset) : pen + offset;
                float to = rtl ? std::max(pen - advance, pen) + std::abs(offset) : pen + offset;
                D2D1_RECT_F ink{from + box->left * em - slack, y - rise + box->top * em - slack,
                                to + box->right * em + slack, y - rise + box->bottom * em + slack};
                if (ink.left < around_.right && around_.left < ink.right && ink.top < around_.bottom && around_.top < ink.bottom) {
                    first = std::min(first, i);
                    last = i;
                    reach = join(join(reach, since_last), ink);
                    since_last = NOWHERE;
                } else if (first < run.glyphCount) {
                    since_last = join(since_last, ink);
                }
            }
            pen += rtl ? -advance : advance;
        }
        return Span{first, last, first < run.glyphCount ? reach : D2D1_RECT_F{x, y, x, y}};
    }

    struct Part {
        D2D1_POINT_2F origin;
        DWRITE_GLYPH_RUN run;
        DWRITE_MEASURING_MODE mode;
        ComPtr<ID2D1Brush> brush;
        std::vector<UINT16> glyphs;
        std::vector<FLOAT> advances;
        std::vector<DWRITE_GLYPH_OFFSET> offsets;
    };
    ID2D1RenderTarget* target_;
    ID2D1Brush* brush_;
    D2D1_RECT_F around_;
    std::optional<D2D1_RECT_F> clip_;
    std::vector<Part> parts_;
};

} // namespace

namespace {

// Whether the covers together hold every pixel of `part`: each cover cuts away what it
// holds of the pieces the covers before it left. A part cut into more pieces than are worth
// following counts as not covered (it is drawn, as it would be without covers).
bool covered(const PixelRect& part, const std::vector<PixelRect>& covers) {
    constexpr size_t MOST_PIECES = 32;
    std::vector<PixelRect> left{part}, next;
    for (const PixelRect& cover : covers) {
        next.clear();
        for (const PixelRect& piece : left) {
            PixelRect held = meet(piece, cover);
            if (is_empty(held)) {
                next.push_back(piece);
                continue;
            }
            for (const PixelRect& rest : parts_around(piece, held))
                if (!is_empty(rest)) next.push_back(rest);
        }
        left.swap(next);
        if (left.empty()) return true;
        if (left.size() > MOST_PIECES) return false;
    }
    return false;
}

} // namespace

// Which commands change a pixel of `box`: a drawing command that touches it and that no
// later command covers there, and a clip or layer that encloses one of those. A solid path
// fill that covers its part of the box wholly (the island's body under a small box) is
// drawn there as a rectangle (AS_RECTANGLE): every pixel of the part is the brush's colour
// at full coverage either way, and the rectangle is not tessellated. Opaque, it covers
// what lies under it there.
std::vector<uint8_t> DrawRecorder::needed_in(const PixelRect& box) const {
    const std::vector<Command>& commands = frame_->commands;
    std::vector<uint8_t> needed(commands.size(), 0);
    std::vector<PixelRect> covers; // later commands' covers within the box
    for (size_t i = commands.size(); i-- > 0;) {
        const Command& c = commands[i];
        if (!draws(c.op)) continue;
        PixelRect part = meet(c.bounds, box);
        if (is_empty(part)) continue;
        if (covered(part, covers)) continue;
        needed[i] = 1;
        PixelRect cover = meet(c.cover, box);
        if (c.outline && fill_covers_whole(*c.outline, c.transform, scale_, grown(part, 1))) {
            needed[i] = AS_RECTANGLE;
            if (opaque(c.brush)) cover = meet(part, c.cover_limit);
        }
        for (const PixelRect& r : {cover, meet(c.cover_across, box)}) {
            if (is_empty(r)) continue;
            std::erase_if(covers, [&](const PixelRect& held) { return contains(r, held); });
            covers.push_back(r);
        }
    }
    // A clip or layer is pushed and popped when anything it encloses is drawn.
    std::vector<size_t> open;
    for (size_t i = 0; i < commands.size(); ++i) {
        Op op = commands[i].op;
        if (op == Op::PushClip || op == Op::PushLayer) {
            open.push_back(i);
        } else if (op == Op::PopClip || op == Op::PopLayer) {
            if (open.empty()) {
                needed[i] = 1; // unbalanced: handed on as the painters gave it
                continue;
            }
            size_t push = open.back();
            open.pop_back();
            needed[i] = needed[push];
            if (needed[push] && !open.empty()) needed[open.back()] = 1;
        } else if (needed[i] && !open.empty()) {
            needed[open.back()] = 1;
        }
    }
    for (size_t push : open) needed[push] = 1; // never popped: kept, as a whole replay would
    return needed;
}

void DrawRecorder::replay(ID2D1RenderTarget* target, const PixelRect& box) const { replay(target, box, nullptr); }

void DrawRecorder::replay(ID2D1RenderTarget* target, const PixelRect& box, ReplayWatch* watch) const {
    replay(target, box, watch, POINT{0, 0});
}

bool DrawRecorder::replays_only_shapes(const PixelRect& box) const {
    std::vector<uint8_t> needed = needed_in(box);
    for (size_t i = 0; i < frame_->commands.size(); ++i) {
        if (!needed[i]) continue;
        const Command& c = frame_->commands[i];
        switch (c.op) {
        case Op::PushLayer: case Op::PopLayer: case Op::FillMesh: case Op::OpacityMask: case Op::Bitmap:
        case Op::Text: case Op::TextLayout: case Op::GlyphRun:
            return false;
        // A clip pushed under a transform lands where Wine and Windows disagree (Wine adds the
        // translation after the scale), so a target placed elsewhere cannot match it.
        case Op::PushClip:
            if (!same_matrix(c.transform, identity())) return false;
            break;
        default: break;
        }
    }
    return true;
}

namespace {
const char* op_name(Op op) {
    static constexpr const char* NAMES[] = {"PushClip", "PopClip", "PushLayer", "PopLayer", "Clear", "Line",
                                            "DrawRect", "FillRect", "DrawRounded", "FillRounded", "DrawEllipse",
                                            "FillEllipse", "DrawGeometry", "FillGeometry", "FillMesh", "OpacityMask",
                                            "Bitmap", "Text", "TextLayout", "GlyphRun"};
    return NAMES[static_cast<size_t>(op)];
}
} // namespace

void DrawRecorder::replay(ID2D1RenderTarget* target, const PixelRect& box, ReplayWatch* watch,
                          POINT origin) const {
    D2D1_MATRIX_3X2_F transform{};
    bool transform_set = false;
    const float shift_x = static_cast<float>(origin.x) / scale_, shift_y = static_cast<float>(origin.y) / scale_;
    D2D1_ANTIALIAS_MODE antialias = target->GetAntialiasMode();
    D2D1_TEXT_ANTIALIAS_MODE text_antialias = target->GetTextAntialiasMode();
    const D2D1_TEXT_ANTIALIAS_MODE target_text_antialias = text_antialias;
    IDWriteRenderingParams* params = nullptr;
    auto prepare = [&](const Command& c) {
        if (!transform_set || !same_matrix(transform, c.transform)) {
            D2D1_MATRIX_3X2_F moved = c.transform;
            moved._31 -= shift_x;
            moved._32 -= shift_y;
            target->SetTransform(&moved);
            transform = c.transform;
            transform_set = true;
        }
        if (antialias != c.antialias) target->SetAntialiasMode(antialias = c.antialias);
        // The painters never set a text mode: the target's own (grayscale on the island) stays.
        D2D1_TEXT_ANTIALIAS_MODE wanted =
            c.text_antialias == D2D1_TEXT_ANTIALIAS_MODE_DEFAULT ? target_text_antialias : c.text_antialias;
        if (text_antialias != wanted) target->SetTextAntialiasMode(text_antialias = wanted);
        if (params != c.rendering_params.get()) target->SetTextRenderingParams(params = c.rendering_params.get());
    };
    // A text that reaches beyond the box and whose transform keeps the axes (so that the box
    // is a rectangle in the layout's units) is drawn in part: its glyphs near the box alone
    // (RunsInPart); the layout is drawn whole when it cannot be so.
    bool drawn_in_part = false;
    auto in_part = [&](const Command& c) {
        return !contains(box, c.bounds) && c.transform._12 == 0 && c.transform._21 == 0 && c.transform._11 != 0 &&
               c.transform._22 != 0;
    };
    auto draw_in_part = [&](const Command& c, D2D1_POINT_2F at) {
        // A clip to the layout box changes no pixel wholly inside it: a box there needs no
        // more care.
        std::optional<D2D1_RECT_F> clip;
        if (c.mode & D2D1_DRAW_TEXT_OPTIONS_CLIP) {
            D2D1_RECT_F layout_box{at.x, at.y, at.x + c.layout->GetMaxWidth(), at.y + c.layout->GetMaxHeight()};
            if (!contains(inner_pixels(c.transform, scale_, layout_box), box)) clip = layout_box;
        }
        RunsInPart runs(target, c.brush.brush.get(), local_rect(c.transform, scale_, box, 1),
                        !(c.mode & D2D1_DRAW_TEXT_OPTIONS_NO_SNAP), clip);
        if (FAILED(c.layout->Draw(nullptr, &runs, at.x, at.y)) || runs.failed) {
            target->DrawTextLayout(at, c.layout.get(), c.brush.brush.get(), static_cast<D2D1_DRAW_TEXT_OPTIONS>(c.mode));
            return;
        }
        runs.draw();
        drawn_in_part = true;
    };
    std::vector<uint8_t> needed = needed_in(box);
    for (size_t i = 0; i < frame_->commands.size(); ++i) {
        if (!needed[i]) continue;
        const Command& c = frame_->commands[i];
        drawn_in_part = false;
        prepare(c);
        restore_brush(c.brush);
        restore_brush(c.opacity_brush);
        for (const BrushState& effect : c.effects) restore_brush(effect);
        ID2D1Brush* brush = c.brush.brush.get();
        switch (c.op) {
        case Op::PushClip:
            if (origin.x != 0 || origin.y != 0) {
                // Moved by the origin under the identity, which both place alike.
                const D2D1_MATRIX_3X2_F unmoved = identity();
                target->SetTransform(&unmoved);
                transform_set = false;
                D2D1_RECT_F moved{c.rect.left - shift_x, c.rect.top - shift_y, c.rect.right - shift_x,
                                  c.rect.bottom - shift_y};
                target->PushAxisAlignedClip(&moved, static_cast<D2D1_ANTIALIAS_MODE>(c.mode));
                break;
            }
            target->PushAxisAlignedClip(&c.rect, static_cast<D2D1_ANTIALIAS_MODE>(c.mode));
            break;
        case Op::PopClip: target->PopAxisAlignedClip(); break;
        case Op::PushLayer: {
            D2D1_LAYER_PARAMETERS parameters = c.layer_parameters;
            parameters.geometricMask = c.layer_mask.get();
            parameters.opacityBrush = c.layer_brush.get();
            target->PushLayer(&parameters, c.layer.get());
            break;
        }
        case Op::PopLayer: target->PopLayer(); break;
        case Op::Clear: target->Clear(c.has_colour ? &c.colour : nullptr); break;
        case Op::Line: target->DrawLine(c.p0, c.p1, brush, c.width, c.style.get()); break;
        case Op::DrawRect: target->DrawRectangle(&c.rect, brush, c.width, c.style.get()); break;
        case Op::FillRect: target->FillRectangle(&c.rect, brush); break;
        case Op::DrawRounded: {
            D2D1_ROUNDED_RECT r{c.rect, c.radius_x, c.radius_y};
            target->DrawRoundedRectangle(&r, brush, c.width, c.style.get());
            break;
        }
        case Op::FillRounded: {
            D2D1_ROUNDED_RECT r{c.rect, c.radius_x, c.radius_y};
            target->FillRoundedRectangle(&r, brush);
            break;
        }
        case Op::DrawEllipse: {
            D2D1_ELLIPSE e{c.p0, c.radius_x, c.radius_y};
            target->DrawEllipse(&e, brush, c.width, c.style.get());
            break;
        }
        case Op::FillEllipse: {
            D2D1_ELLIPSE e{c.p0, c.radius_x, c.radius_y};
            target->FillEllipse(&e, brush);
            break;
        }
        case Op::DrawGeometry: target->DrawGeometry(c.geometry.get(), brush, c.width, c.style.get()); break;
        case Op::FillGeometry:
            if (needed[i] == AS_RECTANGLE) {
                // Half a pixel past the part, so that the rectangle's edges cover the part's
                // pixels whole whatever the rounding; the fill covers that margin wholly too.
                D2D1_RECT_F local = local_rect(c.transform, scale_, meet(c.bounds, box), 0.5f);
                target->FillRectangle(&local, brush);
                break;
            }
            target->FillGeometry(c.geometry.get(), brush, c.opacity_brush.brush.get());
            break;
        case Op::FillMesh: target->FillMesh(c.mesh.get(), brush); break;
        case Op::OpacityMask:
            target->FillOpacityMask(c.bitmap.get(), brush, static_cast<D2D1_OPACITY_MASK_CONTENT>(c.mode),
                                    c.has_rect ? &c.rect : nullptr, c.has_source ? &c.source : nullptr);
            break;
        case Op::Bitmap:
            target->DrawBitmap(c.bitmap.get(), c.has_rect ? &c.rect : nullptr, c.opacity,
                               static_cast<D2D1_BITMAP_INTERPOLATION_MODE>(c.mode), c.has_source ? &c.source : nullptr);
            break;
        case Op::Text:
            if (c.layout) {
                if (in_part(c)) {
                    draw_in_part(c, {c.rect.left, c.rect.top});
                    break;
                }
                target->DrawTextLayout({c.rect.left, c.rect.top}, c.layout.get(), brush,
                                       static_cast<D2D1_DRAW_TEXT_OPTIONS>(c.mode));
                break;
            }
            target->DrawText(c.text.c_str(), static_cast<UINT32>(c.text.size()), c.format.get(), &c.rect, brush,
                             static_cast<D2D1_DRAW_TEXT_OPTIONS>(c.mode), static_cast<DWRITE_MEASURING_MODE>(c.measuring));
            break;
        case Op::TextLayout:
            if (in_part(c)) {
                draw_in_part(c, c.p0);
                break;
            }
            target->DrawTextLayout(c.p0, c.layout.get(), brush, static_cast<D2D1_DRAW_TEXT_OPTIONS>(c.mode));
            break;
        case Op::GlyphRun: {
            DWRITE_GLYPH_RUN run{};
            run.fontFace = c.face.get();
            run.fontEmSize = c.em;
            run.glyphCount = static_cast<UINT32>(c.glyphs.size());
            run.glyphIndices = c.glyphs.data();
            run.glyphAdvances = c.advances.empty() ? nullptr : c.advances.data();
            run.glyphOffsets = c.offsets.empty() ? nullptr : c.offsets.data();
            run.isSideways = c.sideways;
            run.bidiLevel = c.bidi;
            target->DrawGlyphRun(c.p0, &run, brush, static_cast<DWRITE_MEASURING_MODE>(c.measuring));
            break;
        }
        }
        if (watch) watch->drawn(needed[i] == AS_RECTANGLE ? "FillGeometry as a rectangle" : drawn_in_part ? "Text in part" : op_name(c.op), c.bounds);
    }
}

} // namespace orlu

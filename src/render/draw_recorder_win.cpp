// The frame's draw list: recording, the hashes that tell two frames' commands apart, and
// the replay into a real target.
// Sections: hashing and the COM getters; brush states; geometry keys; text keys; the
// command and the frame; recording; replay; the content-hashing sink.
// UI thread only.
#include "render/draw_recorder_win.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/text_walker_win.h"

namespace orlu {
namespace {

// ---- Hashing and the COM getters --------------------------------------------------------

// FNV-1a over the bytes of what decides a command's pixels.
struct Hasher {
    uint64_t value = 0xcbf29ce484222325ull;
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 0x100000001b3ull;
    }
    template <typename T> void add(const T& item) { bytes(&item, sizeof item); }
};

D2D1_MATRIX_3X2_F identity() { return {1, 0, 0, 1, 0, 0}; }

bool same_matrix(const D2D1_MATRIX_3X2_F& a, const D2D1_MATRIX_3X2_F& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- Brush states -----------------------------------------------------------------------

enum class BrushKind : uint8_t { None, Solid, Linear, Radial, Bitmap, Other };

struct BrushState {
    BrushKind kind = BrushKind::None;
    ComPtr<ID2D1Brush> brush;
    float opacity = 1;
    D2D1_MATRIX_3X2_F transform = identity();
    D2D1_COLOR_F colour{};          // solid
    D2D1_POINT_2F a{}, b{};         // linear start and end; radial centre and origin offset
    float radius_x = 0, radius_y = 0; // radial
    uint64_t content = 0;           // gradient stops, or the bitmap and its modes
};

uint64_t stops_hash(ID2D1GradientStopCollection* stops) {
    Hasher h;
    if (!stops) return 0;
    UINT32 count = stops->GetGradientStopCount();
    std::vector<D2D1_GRADIENT_STOP> list(count);
    if (count) stops->GetGradientStops(list.data(), count);
    h.add(count);
    if (count) h.bytes(list.data(), list.size() * sizeof(D2D1_GRADIENT_STOP));
    h.add(stops->GetColorInterpolationGamma());
    h.add(stops->GetExtendMode());
    return h.value;
}

BrushState capture_brush(ID2D1Brush* brush) {
    BrushState state;
    if (!brush) return state;
    brush->AddRef();
    state.brush = ComPtr<ID2D1Brush>::adopt(brush);
    state.opacity = brush->GetOpacity();
    brush->GetTransform(&state.transform);
    ComPtr<ID2D1SolidColorBrush> solid;
    ComPtr<ID2D1LinearGradientBrush> linear;
    ComPtr<ID2D1RadialGradientBrush> radial;
    ComPtr<ID2D1BitmapBrush> bitmap;
    if (SUCCEEDED(state.brush.query(solid))) {
        state.kind = BrushKind::Solid;
        state.colour = solid->GetColor();
    } else if (SUCCEEDED(state.brush.query(linear))) {
        state.kind = BrushKind::Linear;
        state.a = linear->GetStartPoint();
        state.b = linear->GetEndPoint();
        ComPtr<ID2D1GradientStopCollection> stops;
        linear->GetGradientStopCollection(stops.put());
        state.content = stops_hash(stops.get());
    } else if (SUCCEEDED(state.brush.query(radial))) {
        state.kind = BrushKind::Radial;
        state.a = radial->GetCenter();
        state.b = radial->GetGradientOriginOffset();
        state.radius_x = radial->GetRadiusX();
        state.radius_y = radial->GetRadiusY();
        ComPtr<ID2D1GradientStopCollection> stops;
        radial->GetGradientStopCollection(stops.put());
        state.content = stops_hash(stops.get());
    } else if (SUCCEEDED(state.brush.query(bitmap))) {
        state.kind = BrushKind::Bitmap;
        ComPtr<ID2D1Bitmap> image;
        bitmap->GetBitmap(image.put());
        // A bitmap's pixels never change after it is made, so the object stands for them.
        Hasher h;
        h.add(image.get());
        h.add(bitmap->GetExtendModeX());
        h.add(bitmap->GetExtendModeY());
        h.add(bitmap->GetInterpolationMode());
        state.content = h.value;
    } else {
        state.kind = BrushKind::Other;
    }
    return state;
}

void hash_brush(Hasher& h, const BrushState& state) {
    h.add(state.kind);
    if (state.kind == BrushKind::None) return;
    h.add(state.brush.get() && state.kind == BrushKind::Other ? static_cast<const void*>(state.brush.get()) : nullptr);
    h.add(state.opacity);
    h.add(state.transform);
    h.add(state.colour);
    h.add(state.a);
    h.add(state.b);
    h.add(state.radius_x);
    h.add(state.radius_y);
    h.add(state.content);
}

// Puts the brush back as the command saw it.
void restore_brush(const BrushState& state) {
    ID2D1Brush* brush = state.brush.get();
    if (!brush) return;
    brush->SetOpacity(state.opacity);
    brush->SetTransform(&state.transform);
    switch (state.kind) {
    case BrushKind::Solid: {
        ComPtr<ID2D1SolidColorBrush> solid;
        if (SUCCEEDED(state.brush.query(solid))) solid->SetColor(&state.colour);
        break;
    }
    case BrushKind::Linear: {
        ComPtr<ID2D1LinearGradientBrush> linear;
        if (SUCCEEDED(state.brush.query(linear))) {
            linear->SetStartPoint(state.a);
            linear->SetEndPoint(state.b);
        }
        break;
    }
    case BrushKind::Radial: {
        ComPtr<ID2D1RadialGradientBrush> radial;
        if (SUCCEEDED(state.brush.query(radial))) {
            radial->SetCenter(state.a);
            radial->SetGradientOriginOffset(state.b);
            radial->SetRadiusX(state.radius_x);
            radial->SetRadiusY(state.radius_y);
        }
        break;
    }
    default: break;
    }
}

// ---- Geometry keys ----------------------------------------------------------------------

// A path's filled figures in its own coordinates, as a fill sees them: each piece a line or
// a cubic Bézier, an open figure closed by a line back to its start, hollow figures left out.
// Kept so that a replay can tell when a fill covers a box wholly (fill_covers_whole).
struct PathOutline {
    struct Piece {
        D2D1_POINT_2F from, c1, c2, to;
        bool curve = false;
    };
    D2D1_FILL_MODE fill_mode = D2D1_FILL_MODE_ALTERNATE;
    std::vector<Piece> pieces;
};

// Paths opened during a recorded frame, with the hash of their figures. The entries hold
// their geometries, so that an address is never another geometry's while it is listed; an
// entry nothing else holds any more is dropped when the next frame starts, and all of them
// when the last recorder goes (the App's teardown counts what Direct2D still holds).
struct HashedPath {
    ComPtr<ID2D1Geometry> geometry;
    uint64_t content = 0;
    // The box of every point the figures were given, control points included: a Bézier lies
    // within the hull of its points, so nothing the path draws (before its stroke's reach)
    // falls outside. Empty for a path with no points.
    std::optional<D2D1_RECT_F> points;
    // None when the figures hold a piece the outline does not follow (an arc).
    std::shared_ptr<const PathOutline> outline;
};
thread_local std::unordered_map<const ID2D1Geometry*, HashedPath> hashed_paths;
thread_local bool recording = false;
thread_local int live_recorders = 0;

void drop_unheld_paths() {
    for (auto it = hashed_paths.begin(); it != hashed_paths.end();) {
        // AddRef and Release tell how many hold the geometry: 1 is this list alone.
        ID2D1Geometry* geometry = it->second.geometry.get();
        geometry->AddRef();
        it = geometry->Release() <= 1 ? hashed_paths.erase(it) : std::next(it);
    }
}

// What a geometry's pixels depend on: its figures when a hashing sink saw them, the
// numbers of a simple shape, else the object itself (held by the kept frame, so the same
// address in two frames is the same unchanged geometry).
uint64_t geometry_key(ID2D1Geometry* geometry) {
    Hasher h;
    auto found = hashed_paths.find(geometry);
    if (found != hashed_paths.end()) {
        h.add(uint8_t{1});
        h.add(found->second.content);
        return h.value;
    }
    ComPtr<ID2D1Geometry> held;
    geometry->AddRef();
    held = ComPtr<ID2D1Geometry>::adopt(geometry);
    ComPtr<ID2D1RoundedRectangleGeometry> rounded;
    ComPtr<ID2D1EllipseGeometry> ellipse;
    ComPtr<ID2D1RectangleGeometry> rectangle;
    if (SUCCEEDED(held.query(rounded))) {
        D2D1_ROUNDED_RECT r{};
        rounded->GetRoundedRect(&r);
        h.add(uint8_t{2});
        h.add(r);
    } else if (SUCCEEDED(held.query(ellipse))) {
        D2D1_ELLIPSE e{};
        ellipse->GetEllipse(&e);
        h.add(uint8_t{3});
        h.add(e);
    } else if (SUCCEEDED(held.query(rectangle))) {
        D2D1_RECT_F r{};
        rectangle->GetRect(&r);
        h.add(uint8_t{4});
        h.add(r);
    } else {
        h.add(uint8_t{5});
        h.add(static_cast<const void*>(geometry));
    }
    return h.value;
}

// How far a stroke of width w reaches beyond the line it follows, in units of w / 2: round
// and bevel joins and caps stay within w / 2 (a square cap's corner within 1.5 w / 2); a
// miter join reaches its limit.
float stroke_reach(ID2D1StrokeStyle* style, bool sharp_corners) {
    if (!sharp_corners) return 1.5f;
    if (!style) return 10; // Direct2D's default: miter joins, limit 10
    D2D1_LINE_JOIN join = style->GetLineJoin();
    if (join == D2D1_LINE_JOIN_MITER || join == D2D1_LINE_JOIN_MITER_OR_BEVEL)
        return std::max(1.5f, style->GetMiterLimit());
    return 1.5f;
}

// ---- Text keys --------------------------------------------------------------------------

// The box of a glyph's outline at an em of 1 (y down from the baseline), from the points
// the outline is given (a curve stays within its points); none for a glyph without ink.
class OutlineBox final : public ID2D1SimplifiedGeometrySink {
public:
    std::optional<D2D1_RECT_F> box;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ID2D1SimplifiedGeometrySink)) {
            *out = static_cast<ID2D1SimplifiedGeometrySink*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void STDMETHODCALLTYPE SetFillMode(D2D1_FILL_MODE) override {}
    void STDMETHODCALLTYPE SetSegmentFlags(D2D1_PATH_SEGMENT) override {}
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
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

private:
    void grow(D2D1_POINT_2F p) {
        if (!box) box = D2D1_RECT_F{p.x, p.y, p.x, p.y};
        box = D2D1_RECT_F{std::min(box->left, p.x), std::min(box->top, p.y), std::max(box->right, p.x),
                          std::max(box->bottom, p.y)};
    }
};

// Glyph outline boxes by face and glyph, made once: a text's ink lies within its glyphs'
// outlines placed at their pen positions, far inside the em around the run that bounded
// it before (a sleeping mascot's "z" reached up into the Ask box above it that way). The
// faces are held, so that an address always names the same face.
struct GlyphBoxes {
    struct Entry {
        bool known = false; // the outline was read (a glyph without ink has no box)
        std::optional<D2D1_RECT_F> box;
    };
    std::unordered_map<const IDWriteFontFace*, std::pair<ComPtr<IDWriteFontFace>, std::unordered_map<UINT16, Entry>>> faces;

    // False when a glyph's outline cannot be read.
    bool glyph(IDWriteFontFace* face, UINT16 index, std::optional<D2D1_RECT_F>& box) {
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

    // A glyph of `face` that inks nothing (its space), or none.
    std::optional<UINT16> blank(IDWriteFontFace* face) {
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
    std::unordered_map<const IDWriteFontFace*, std::optional<UINT16>> blanks; // of the faces held above
    void clear() {
        blanks.clear();
        faces.clear();
    }
};
thread_local GlyphBoxes glyph_boxes;

// Where a left-to-right run of upright glyphs inks, drawn from the baseline origin (x, y):
// the boxes of their outlines at their places, grown by INK_SLACK em for the rasteriser's
// snapping of glyphs to whole pixels and its antialiasing; none when the run is not such a
// run or an outline is unknown (then the caller keeps its generous box). An empty box for
// a run that inks nothing.
constexpr float INK_SLACK_EM = 0.1f;
std::optional<D2D1_RECT_F> run_ink(float x, float y, const DWRITE_GLYPH_RUN& run) {
    if (run.isSideways || (run.bidiLevel & 1) || !run.glyphAdvances || !run.fontFace) return std::nullopt;
    float em = run.fontEmSize;
    std::optional<D2D1_RECT_F> ink;
    float pen = x;
    for (UINT32 i = 0; i < run.glyphCount; ++i) {
        std::optional<D2D1_RECT_F> box;
        if (!glyph_boxes.glyph(run.fontFace, run.glyphIndices[i], box)) return std::nullopt;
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

// Walks a text layout's glyph runs, as drawing it would, for their hash, their extent and
// the brushes their ranges draw with.
class GlyphWalker final : public TextWalker {
public:
    GlyphWalker() : TextWalker(true) {}
    Hasher hash;
    D2D1_RECT_F extent{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                       std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    std::vector<BrushState> effects;

    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode,
                                           const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION*,
                                           IUnknown* effect) override {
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
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT x, FLOAT y, const DWRITE_UNDERLINE* line,
                                            IUnknown* effect) override {
        return decoration_line(2, x, y, *line, effect);
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT x, FLOAT y, const DWRITE_STRIKETHROUGH* line,
                                                IUnknown* effect) override {
        return decoration_line(3, x, y, *line, effect);
    }
    // An underline or a strikethrough: the same fields decide both.
    template <typename Line> HRESULT decoration_line(uint8_t kind, float x, float y, const Line& line, IUnknown* effect) {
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
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT x, FLOAT y, IDWriteInlineObject* object, WINBOOL,
                                               WINBOOL, IUnknown*) override {
        // No inline objects are drawn here: one counts as a new drawing every frame.
        hash.add(uint8_t{4});
        hash.add(static_cast<const void*>(object));
        hash.add(x);
        hash.add(y);
        unknown = true;
        return S_OK;
    }
    bool unknown = false;

private:
    void grow(const D2D1_RECT_F& r) {
        extent = {std::min(extent.left, r.left), std::min(extent.top, r.top), std::max(extent.right, r.right),
                  std::max(extent.bottom, r.bottom)};
    }
    void effect_brush(IUnknown* effect) {
        ComPtr<ID2D1Brush> brush;
        if (effect && SUCCEEDED(effect->QueryInterface(__uuidof(ID2D1Brush), brush.put_void())) && brush) {
            effects.push_back(capture_brush(brush.get()));
            hash_brush(hash, effects.back());
        } else {
            hash.add(static_cast<const void*>(effect));
        }
    }
};

} // namespace

// ---- The command and the frame ----------------------------------------------------------

enum class Op : uint8_t {
    PushClip, PopClip, PushLayer, PopLayer,
    Clear, Line, DrawRect, FillRect, DrawRounded, FillRounded, DrawEllipse, FillEllipse,
    DrawGeometry, FillGeometry, FillMesh, OpacityMask, Bitmap, Text, TextLayout, GlyphRun,
};

namespace {
bool draws(Op op) { return op >= Op::Clear; }
} // namespace

struct DrawRecorder::Command {
    Op op = Op::Clear;
    D2D1_MATRIX_3X2_F transform = identity();
    D2D1_ANTIALIAS_MODE antialias = D2D1_ANTIALIAS_MODE_PER_PRIMITIVE;
    D2D1_TEXT_ANTIALIAS_MODE text_antialias = D2D1_TEXT_ANTIALIAS_MODE_DEFAULT;
    ComPtr<IDWriteRenderingParams> rendering_params;
    PixelRect bounds{};
    // The device pixels the command sets whatever lay under them (an opaque fill's inside,
    // a clear), within its clips; empty for most.
    PixelRect cover{};
    D2D1_RECT_F rect{};   // shapes, clips, bitmap and mask destinations, text boxes
    D2D1_RECT_F source{}; // bitmap and mask sources
    bool has_rect = false;
    bool has_source = false;
    float radius_x = 0, radius_y = 0;
    D2D1_POINT_2F p0{}, p1{};
    float width = 1;
    float opacity = 1;
    uint32_t mode = 0; // interpolation, mask content, text options or clip antialiasing
    uint32_t measuring = 0;
    D2D1_COLOR_F colour{};
    bool has_colour = false;
    uint64_t content = 0; // a text layout's glyphs; a count for what cannot be compared
    BrushState brush;
    BrushState opacity_brush;
    std::vector<BrushState> effects;
    ComPtr<ID2D1StrokeStyle> style;
    ComPtr<ID2D1Geometry> geometry;
    // A solid fill of a path whose figures the recorder saw, and the pixels its clips let
    // through whole: a box the fill covers wholly is drawn as a rectangle of the box.
    std::shared_ptr<const PathOutline> outline;
    PixelRect cover_limit{};
    ComPtr<ID2D1Bitmap> bitmap;
    ComPtr<ID2D1Mesh> mesh;
    ComPtr<ID2D1Layer> layer;
    D2D1_LAYER_PARAMETERS layer_parameters{};
    ComPtr<ID2D1Geometry> layer_mask;
    ComPtr<ID2D1Brush> layer_brush;
    ComPtr<ID2D1DrawingStateBlock> state_block;
    ComPtr<IDWriteTextFormat> format;
    ComPtr<IDWriteTextLayout> layout;
    std::wstring text;
    // A glyph run, copied.
    ComPtr<IDWriteFontFace> face;
    float em = 0;
    std::vector<UINT16> glyphs;
    std::vector<FLOAT> advances;
    std::vector<DWRITE_GLYPH_OFFSET> offsets;
    BOOL sideways = FALSE;
    UINT32 bidi = 0;
};

// The layouts of the texts drawn with DrawText, kept from frame to frame: a text drawn
// again with the same format and box is drawn from the layout made for it the first time
// (what DrawText itself makes and draws), so that it is not laid out anew each frame.
struct DrawRecorder::Layouts {
    struct Entry {
        ComPtr<IDWriteTextFormat> format;
        float width = 0, height = 0;
        ComPtr<IDWriteTextLayout> layout;
        uint64_t used = 0; // the last frame that drew it
    };
    std::unordered_map<std::wstring, std::vector<Entry>> by_text;
    uint64_t frame = 0;
    // Frames a layout is kept without being drawn.
    static constexpr uint64_t KEPT_FRAMES = 120;

    IDWriteTextLayout* find(IDWriteFactory* dwrite, const std::wstring& text, IDWriteTextFormat* format, float width,
                            float height) {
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

    void next_frame() {
        ++frame;
        if (frame % 30 != 0) return;
        for (auto it = by_text.begin(); it != by_text.end();) {
            std::erase_if(it->second, [&](const Entry& e) { return frame - e.used > KEPT_FRAMES; });
            it = it->second.empty() ? by_text.erase(it) : std::next(it);
        }
    }
};

struct DrawRecorder::Frame {
    std::vector<Command> commands;
    std::vector<DrawKey> keys;
    void clear() {
        commands.clear();
        keys.clear();
    }
};

// What the painters have set: the transform, the modes, the clips and layers in force.
struct DrawRecorder::State {
    D2D1_MATRIX_3X2_F transform = identity();
    D2D1_ANTIALIAS_MODE antialias = D2D1_ANTIALIAS_MODE_PER_PRIMITIVE;
    D2D1_TEXT_ANTIALIAS_MODE text_antialias = D2D1_TEXT_ANTIALIAS_MODE_DEFAULT;
    ComPtr<IDWriteRenderingParams> rendering_params;
    D2D1_TAG tag1 = 0, tag2 = 0;
    PixelRect surface{};
    // The device box each clip or layer leaves and the hash of the clips and layers in force.
    std::vector<PixelRect> boxes;
    std::vector<uint64_t> nesting;
    // The pixels each clip or layer lets through whole: the inside of the clips, nothing
    // within a layer (its opacity, mask or brush may let what lies under show).
    std::vector<PixelRect> whole;
    PixelRect box() const { return boxes.empty() ? surface : boxes.back(); }
    uint64_t nest() const { return nesting.empty() ? 0 : nesting.back(); }
    PixelRect whole_box() const { return whole.empty() ? surface : whole.back(); }
};

DrawRecorder::DrawRecorder()
    : frame_(std::make_unique<Frame>()), kept_(std::make_unique<Frame>()), state_(std::make_unique<State>()),
      layouts_(std::make_unique<Layouts>()) {
    ++live_recorders;
}

DrawRecorder::~DrawRecorder() {
    end_frame();
    frame_.reset();
    kept_.reset();
    layouts_.reset();
    if (--live_recorders == 0) {
        hashed_paths.clear();
        glyph_boxes.clear(); // the faces go with the fonts' owners, not at the thread's exit
    }
}

// ---- Recording --------------------------------------------------------------------------

void DrawRecorder::begin_frame(ID2D1RenderTarget* resources, IDWriteFactory* dwrite, float scale,
                               const PixelRect& surface) {
    resources_ = resources;
    dwrite_ = dwrite;
    scale_ = scale;
    frame_->clear();
    *state_ = State{};
    state_->surface = surface;
    layouts_->next_frame();
    drop_unheld_paths();
    // A list recorded while another is (a part of a frame kept apart) hands the hashing sink
    // back to the other when it ends.
    if (!in_frame_) outer_recording_ = recording;
    in_frame_ = true;
    recording = true;
}

void DrawRecorder::end_frame() {
    if (!in_frame_) return;
    in_frame_ = false;
    recording = outer_recording_;
}

std::span<const DrawKey> DrawRecorder::keys() const { return frame_->keys; }
std::span<const DrawKey> DrawRecorder::kept_keys() const { return kept_->keys; }

void DrawRecorder::keep_frame() {
    std::swap(frame_, kept_);
    frame_->clear();
}

void DrawRecorder::forget_kept_frame() { kept_->clear(); }

// The device pixels a rectangle in the current transform's space covers, grown by
// `inflate` units before the transform, by one pixel for antialiasing, and clipped.
PixelRect DrawRecorder::box_of(const D2D1_RECT_F& local, float inflate) const {
    const D2D1_MATRIX_3X2_F& m = state_->transform;
    float l = std::min(local.left, local.right) - inflate, r = std::max(local.left, local.right) + inflate;
    float t = std::min(local.top, local.bottom) - inflate, b = std::max(local.top, local.bottom) + inflate;
    float xs[4], ys[4];
    const float cx[4] = {l, r, l, r}, cy[4] = {t, t, b, b};
    for (int i = 0; i < 4; ++i) {
        xs[i] = (cx[i] * m._11 + cy[i] * m._21 + m._31) * scale_;
        ys[i] = (cx[i] * m._12 + cy[i] * m._22 + m._32) * scale_;
    }
    float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return clipped(state_->box());
    auto to_pixel = [](float v) { return static_cast<int32_t>(std::fmax(std::fmin(v, 1e7f), -1e7f)); };
    return clipped({to_pixel(std::floor(x0)) - 1, to_pixel(std::floor(y0)) - 1, to_pixel(std::ceil(x1)) + 1,
                    to_pixel(std::ceil(y1)) + 1});
}

PixelRect DrawRecorder::clipped(PixelRect box) const {
    PixelRect within = state_->box();
    return {std::max(box.left, within.left), std::max(box.top, within.top), std::min(box.right, within.right),
            std::min(box.bottom, within.bottom)};
}

namespace {

PixelRect meet(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool is_empty(const PixelRect& r) { return r.right <= r.left || r.bottom <= r.top; }

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

// The device pixels whose squares lie wholly inside a rectangle of the current transform's
// space and of the clips in force, less a pixel at each edge: none unless the transform
// keeps rectangles upright.
PixelRect DrawRecorder::inside_of(const D2D1_RECT_F& local) const {
    const D2D1_MATRIX_3X2_F& m = state_->transform;
    if (m._12 != 0 || m._21 != 0) return {};
    float x0 = (local.left * m._11 + m._31) * scale_, x1 = (local.right * m._11 + m._31) * scale_;
    float y0 = (local.top * m._22 + m._32) * scale_, y1 = (local.bottom * m._22 + m._32) * scale_;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return {};
    auto to_pixel = [](float v) { return static_cast<int32_t>(std::fmax(std::fmin(v, 1e7f), -1e7f)); };
    // A pixel's width in from each edge, where antialiasing may leave a pixel not quite whole.
    PixelRect r{to_pixel(std::ceil(std::min(x0, x1))) + 1, to_pixel(std::ceil(std::min(y0, y1))) + 1,
                to_pixel(std::floor(std::max(x0, x1))) - 1, to_pixel(std::floor(std::max(y0, y1))) - 1};
    r = meet(r, state_->whole_box());
    return is_empty(r) ? PixelRect{} : r;
}

namespace {

// Whether a brush paints every pixel it covers opaque.
bool opaque(const BrushState& brush) {
    return brush.kind == BrushKind::Solid && brush.opacity >= 1 && brush.colour.a >= 1;
}

// How much a stroke of this width, under this transform, reaches out, in units before it.
float half_stroke(float width, float reach) { return std::fabs(width) / 2 * reach; }

void hash_common(Hasher& h, const DrawRecorder::Command& c, uint64_t nest) {
    h.add(c.op);
    h.add(c.transform);
    h.add(c.antialias);
    h.add(c.text_antialias);
    h.add(static_cast<const void*>(c.rendering_params.get()));
    h.add(nest);
}

} // namespace

void DrawRecorder::record(Command&& command, PixelRect bounds) {
    command.transform = state_->transform;
    command.antialias = state_->antialias;
    command.text_antialias = state_->text_antialias;
    command.rendering_params = state_->rendering_params;
    if (draws(command.op)) {
        // A command that can touch no pixel draws nothing in either frame.
        if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return;
        command.bounds = bounds;
        Hasher h;
        hash_common(h, command, state_->nest());
        h.add(command.rect);
        h.add(command.source);
        h.add(command.has_rect);
        h.add(command.has_source);
        h.add(command.radius_x);
        h.add(command.radius_y);
        h.add(command.p0);
        h.add(command.p1);
        h.add(command.width);
        h.add(command.opacity);
        h.add(command.mode);
        h.add(command.measuring);
        h.add(command.colour);
        h.add(command.has_colour);
        h.add(command.content);
        hash_brush(h, command.brush);
        hash_brush(h, command.opacity_brush);
        h.add(static_cast<const void*>(command.style.get()));
        if (command.geometry) h.add(geometry_key(command.geometry.get()));
        h.add(static_cast<const void*>(command.bitmap.get()));
        h.add(static_cast<const void*>(command.format.get()));
        if (!command.text.empty()) h.bytes(command.text.data(), command.text.size() * sizeof(wchar_t));
        h.add(static_cast<const void*>(command.face.get()));
        h.add(command.em);
        if (!command.glyphs.empty()) h.bytes(command.glyphs.data(), command.glyphs.size() * sizeof(UINT16));
        if (!command.advances.empty()) h.bytes(command.advances.data(), command.advances.size() * sizeof(FLOAT));
        if (!command.offsets.empty())
            h.bytes(command.offsets.data(), command.offsets.size() * sizeof(DWRITE_GLYPH_OFFSET));
        h.add(command.sideways);
        h.add(command.bidi);
        frame_->keys.push_back({bounds, h.value});
    }
    frame_->commands.push_back(std::move(command));
}

HRESULT DrawRecorder::QueryInterface(REFIID iid, void** out) {
    if (iid == __uuidof(IUnknown) || iid == __uuidof(ID2D1Resource) || iid == __uuidof(ID2D1RenderTarget)) {
        *out = static_cast<ID2D1RenderTarget*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG DrawRecorder::AddRef() { return ++references_; }
ULONG DrawRecorder::Release() { return references_ > 1 ? --references_ : 1; }

void DrawRecorder::GetFactory(ID2D1Factory** factory) const { resources_->GetFactory(factory); }

HRESULT DrawRecorder::CreateBitmap(D2D1_SIZE_U size, const void* data, UINT32 pitch,
                                   const D2D1_BITMAP_PROPERTIES* properties, ID2D1Bitmap** bitmap) {
    return resources_->CreateBitmap(size, data, pitch, properties, bitmap);
}
HRESULT DrawRecorder::CreateBitmapFromWicBitmap(IWICBitmapSource* source, const D2D1_BITMAP_PROPERTIES* properties,
                                                ID2D1Bitmap** bitmap) {
    return resources_->CreateBitmapFromWicBitmap(source, properties, bitmap);
}
HRESULT DrawRecorder::CreateSharedBitmap(REFIID iid, void* data, const D2D1_BITMAP_PROPERTIES* properties,
                                         ID2D1Bitmap** bitmap) {
    return resources_->CreateSharedBitmap(iid, data, properties, bitmap);
}
HRESULT DrawRecorder::CreateBitmapBrush(ID2D1Bitmap* bitmap, const D2D1_BITMAP_BRUSH_PROPERTIES* bitmap_properties,
                                        const D2D1_BRUSH_PROPERTIES* brush_properties, ID2D1BitmapBrush** brush) {
    return resources_->CreateBitmapBrush(bitmap, bitmap_properties, brush_properties, brush);
}
HRESULT DrawRecorder::CreateSolidColorBrush(const D2D1_COLOR_F* colour, const D2D1_BRUSH_PROPERTIES* properties,
                                            ID2D1SolidColorBrush** brush) {
    return resources_->CreateSolidColorBrush(colour, properties, brush);
}
HRESULT DrawRecorder::CreateGradientStopCollection(const D2D1_GRADIENT_STOP* stops, UINT count, D2D1_GAMMA gamma,
                                                   D2D1_EXTEND_MODE extend, ID2D1GradientStopCollection** collection) {
    return resources_->CreateGradientStopCollection(stops, count, gamma, extend, collection);
}
HRESULT DrawRecorder::CreateLinearGradientBrush(const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES* gradient,
                                                const D2D1_BRUSH_PROPERTIES* properties,
                                                ID2D1GradientStopCollection* stops, ID2D1LinearGradientBrush** brush) {
    return resources_->CreateLinearGradientBrush(gradient, properties, stops, brush);
}
HRESULT DrawRecorder::CreateRadialGradientBrush(const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES* gradient,
                                                const D2D1_BRUSH_PROPERTIES* properties,
                                                ID2D1GradientStopCollection* stops, ID2D1RadialGradientBrush** brush) {
    return resources_->CreateRadialGradientBrush(gradient, properties, stops, brush);
}
HRESULT DrawRecorder::CreateCompatibleRenderTarget(const D2D1_SIZE_F* size, const D2D1_SIZE_U* pixel_size,
                                                   const D2D1_PIXEL_FORMAT* format,
                                                   D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS options,
                                                   ID2D1BitmapRenderTarget** target) {
    return resources_->CreateCompatibleRenderTarget(size, pixel_size, format, options, target);
}
HRESULT DrawRecorder::CreateLayer(const D2D1_SIZE_F* size, ID2D1Layer** layer) {
    return resources_->CreateLayer(size, layer);
}
HRESULT DrawRecorder::CreateMesh(ID2D1Mesh** mesh) { return resources_->CreateMesh(mesh); }

namespace {

template <typename T> ComPtr<T> hold(T* object) {
    if (object) object->AddRef();
    return ComPtr<T>::adopt(object);
}

} // namespace

void DrawRecorder::DrawLine(D2D1_POINT_2F p0, D2D1_POINT_2F p1, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) {
    Command c;
    c.op = Op::Line;
    c.p0 = p0;
    c.p1 = p1;
    c.width = width;
    c.brush = capture_brush(brush);
    c.style = hold(style);
    PixelRect bounds = box_of({p0.x, p0.y, p1.x, p1.y}, half_stroke(width, 1.5f));
    record(std::move(c), bounds);
}

void DrawRecorder::DrawRectangle(const D2D1_RECT_F* rect, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) {
    Command c;
    c.op = Op::DrawRect;
    c.rect = *rect;
    c.has_rect = true;
    c.width = width;
    c.brush = capture_brush(brush);
    c.style = hold(style);
    PixelRect bounds = box_of(*rect, half_stroke(width, 1.5f));
    record(std::move(c), bounds);
}

void DrawRecorder::FillRectangle(const D2D1_RECT_F* rect, ID2D1Brush* brush) {
    Command c;
    c.op = Op::FillRect;
    c.rect = *rect;
    c.has_rect = true;
    c.brush = capture_brush(brush);
    if (opaque(c.brush))
        c.cover = inside_of({std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                             std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)});
    PixelRect bounds = box_of(*rect, 0);
    record(std::move(c), bounds);
}

void DrawRecorder::DrawRoundedRectangle(const D2D1_ROUNDED_RECT* rect, ID2D1Brush* brush, FLOAT width,
                                        ID2D1StrokeStyle* style) {
    Command c;
    c.op = Op::DrawRounded;
    c.rect = rect->rect;
    c.has_rect = true;
    c.radius_x = rect->radiusX;
    c.radius_y = rect->radiusY;
    c.width = width;
    c.brush = capture_brush(brush);
    c.style = hold(style);
    PixelRect bounds = box_of(rect->rect, half_stroke(width, 1.5f));
    record(std::move(c), bounds);
}

void DrawRecorder::FillRoundedRectangle(const D2D1_ROUNDED_RECT* rect, ID2D1Brush* brush) {
    Command c;
    c.op = Op::FillRounded;
    c.rect = rect->rect;
    c.has_rect = true;
    c.radius_x = rect->radiusX;
    c.radius_y = rect->radiusY;
    c.brush = capture_brush(brush);
    if (opaque(c.brush)) {
        // The larger of the two upright rectangles the corners leave whole.
        D2D1_RECT_F r{std::min(rect->rect.left, rect->rect.right), std::min(rect->rect.top, rect->rect.bottom),
                      std::max(rect->rect.left, rect->rect.right), std::max(rect->rect.top, rect->rect.bottom)};
        float rx = std::min(std::fabs(rect->radiusX), (r.right - r.left) / 2);
        float ry = std::min(std::fabs(rect->radiusY), (r.bottom - r.top) / 2);
        PixelRect wide = inside_of({r.left, r.top + ry, r.right, r.bottom - ry});
        PixelRect tall = inside_of({r.left + rx, r.top, r.right - rx, r.bottom});
        c.cover = box_area(wide) >= box_area(tall) ? wide : tall;
    }
    PixelRect bounds = box_of(rect->rect, 0);
    record(std::move(c), bounds);
}

void DrawRecorder::DrawEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) {
    Command c;
    c.op = Op::DrawEllipse;
    c.p0 = ellipse->point;
    c.radius_x = ellipse->radiusX;
    c.radius_y = ellipse->radiusY;
    c.width = width;
    c.brush = capture_brush(brush);
    c.style = hold(style);
    D2D1_RECT_F box{ellipse->point.x - ellipse->radiusX, ellipse->point.y - ellipse->radiusY,
                    ellipse->point.x + ellipse->radiusX, ellipse->point.y + ellipse->radiusY};
    PixelRect bounds = box_of(box, half_stroke(width, 1.5f));
    record(std::move(c), bounds);
}

void DrawRecorder::FillEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush) {
    Command c;
    c.op = Op::FillEllipse;
    c.p0 = ellipse->point;
    c.radius_x = ellipse->radiusX;
    c.radius_y = ellipse->radiusY;
    c.brush = capture_brush(brush);
    D2D1_RECT_F box{ellipse->point.x - ellipse->radiusX, ellipse->point.y - ellipse->radiusY,
                    ellipse->point.x + ellipse->radiusX, ellipse->point.y + ellipse->radiusY};
    PixelRect bounds = box_of(box, 0);
    record(std::move(c), bounds);
}

namespace {

// A geometry's bounds under no transform; none when they cannot be known, and then the
// command may touch all of its clip. A path built through the hashing sink is bounded by
// its own points: Wine's GetBounds gives no proper box for a hollow, open figure of
// Béziers (an arc), and a command is never dropped for that.
std::optional<D2D1_RECT_F> geometry_bounds(ID2D1Geometry* geometry) {
    auto found = hashed_paths.find(geometry);
    if (found != hashed_paths.end()) return found->second.points;
    D2D1_RECT_F r{};
    D2D1_MATRIX_3X2_F none = identity();
    if (FAILED(geometry->GetBounds(&none, &r))) return std::nullopt;
    if (!(r.left <= r.right) || !(r.top <= r.bottom)) return std::nullopt;
    if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) || !std::isfinite(r.bottom))
        return std::nullopt;
    return r;
}

} // namespace

namespace {

// Whether every pixel of `region` lies wholly inside the fill of `outline` drawn under the
// upright transform `m` at `scale` device pixels a unit: no piece of the outline comes
// into the region (a line or a Bézier stays within the box of its points), so every point
// of it is inside or every one is outside, and its centre is inside by the fill rule. The
// centre is tested against the outline flattened: points on a curve joined by chords stay
// within the same boxes, so the flattened outline winds round the centre as the curve does.
bool fill_covers_whole(const PathOutline& outline, const D2D1_MATRIX_3X2_F& m, float scale, const PixelRect& region) {
    if (outline.pieces.empty() || m._12 != 0 || m._21 != 0 || m._11 == 0 || m._22 == 0) return false;
    // A hair of slack against rounding: a piece that only nears the region counts as in it.
    constexpr float SLACK = 1.0f / 64;
    const float left = static_cast<float>(region.left) - SLACK, right = static_cast<float>(region.right) + SLACK;
    const float top = static_cast<float>(region.top) - SLACK, bottom = static_cast<float>(region.bottom) + SLACK;
    auto device_x = [&](float x) { return (x * m._11 + m._31) * scale; };
    auto device_y = [&](float y) { return (y * m._22 + m._32) * scale; };
    for (const PathOutline::Piece& piece : outline.pieces) {
        float xs[4] = {device_x(piece.from.x), device_x(piece.c1.x), device_x(piece.c2.x), device_x(piece.to.x)};
        float ys[4] = {device_y(piece.from.y), device_y(piece.c1.y), device_y(piece.c2.y), device_y(piece.to.y)};
        float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
        float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
        if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
        if (x1 >= left && x0 <= right && y1 >= top && y0 <= bottom) return false;
    }
    const float cx = ((left + right) / 2 / scale - m._31) / m._11;
    const float cy = ((top + bottom) / 2 / scale - m._32) / m._22;
    int winding = 0;
    auto cross = [&](D2D1_POINT_2F a, D2D1_POINT_2F b) {
        if ((a.y <= cy) == (b.y <= cy)) return;
        float x = a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x > cx) winding += b.y > a.y ? 1 : -1;
    };
    constexpr int CHORDS = 16;
    for (const PathOutline::Piece& piece : outline.pieces) {
        if (!piece.curve) {
            cross(piece.from, piece.to);
            continue;
        }
        D2D1_POINT_2F previous = piece.from;
        for (int i = 1; i <= CHORDS; ++i) {
            float t = static_cast<float>(i) / CHORDS, u = 1 - t;
            float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            D2D1_POINT_2F next = i == CHORDS ? piece.to
                                             : D2D1_POINT_2F{a * piece.from.x + b * piece.c1.x + c * piece.c2.x + d * piece.to.x,
                                                             a * piece.from.y + b * piece.c1.y + c * piece.c2.y + d * piece.to.y};
            cross(previous, next);
            previous = next;
        }
    }
    return outline.fill_mode == D2D1_FILL_MODE_WINDING ? winding != 0 : (winding & 1) != 0;
}

PixelRect grown(const PixelRect& r, int32_t by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

} // namespace

void DrawRecorder::DrawGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) {
    if (!geometry) return;
    std::optional<D2D1_RECT_F> local = geometry_bounds(geometry);
    Command c;
    c.op = Op::DrawGeometry;
    c.geometry = hold(geometry);
    c.width = width;
    c.brush = capture_brush(brush);
    c.style = hold(style);
    PixelRect bounds = local ? box_of(*local, half_stroke(width, stroke_reach(style, true))) : clipped(state_->box());
    record(std::move(c), bounds);
}

void DrawRecorder::FillGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush, ID2D1Brush* opacity_brush) {
    if (!geometry) return;
    std::optional<D2D1_RECT_F> local = geometry_bounds(geometry);
    Command c;
    c.op = Op::FillGeometry;
    c.geometry = hold(geometry);
    c.brush = capture_brush(brush);
    c.opacity_brush = capture_brush(opacity_brush);
    auto found = hashed_paths.find(geometry);
    if (found != hashed_paths.end() && c.brush.kind == BrushKind::Solid && !opacity_brush) {
        c.outline = found->second.outline;
        c.cover_limit = state_->whole_box();
    }
    PixelRect bounds = local ? box_of(*local, 0) : clipped(state_->box());
    record(std::move(c), bounds);
}

void DrawRecorder::FillMesh(ID2D1Mesh* mesh, ID2D1Brush* brush) {
    // Meshes are not drawn on the island: one counts as a new drawing over the whole clip.
    static uint64_t meshes = 0;
    Command c;
    c.op = Op::FillMesh;
    c.mesh = hold(mesh);
    c.brush = capture_brush(brush);
    c.content = ++meshes;
    record(std::move(c), clipped(state_->box()));
}

void DrawRecorder::FillOpacityMask(ID2D1Bitmap* mask, ID2D1Brush* brush, D2D1_OPACITY_MASK_CONTENT content,
                                   const D2D1_RECT_F* destination, const D2D1_RECT_F* source) {
    if (!mask) return;
    Command c;
    c.op = Op::OpacityMask;
    c.bitmap = hold(mask);
    c.brush = capture_brush(brush);
    c.mode = static_cast<uint32_t>(content);
    c.has_rect = destination != nullptr;
    if (destination) c.rect = *destination;
    c.has_source = source != nullptr;
    if (source) c.source = *source;
    D2D1_SIZE_F size = mask->GetSize();
    PixelRect bounds = box_of(destination ? *destination : D2D1_RECT_F{0, 0, size.width, size.height}, 0);
    record(std::move(c), bounds);
}

void DrawRecorder::DrawBitmap(ID2D1Bitmap* bitmap, const D2D1_RECT_F* destination, FLOAT opacity,
                              D2D1_BITMAP_INTERPOLATION_MODE mode, const D2D1_RECT_F* source) {
    if (!bitmap) return;
    Command c;
    c.op = Op::Bitmap;
    c.bitmap = hold(bitmap);
    c.opacity = opacity;
    c.mode = static_cast<uint32_t>(mode);
    c.has_rect = destination != nullptr;
    if (destination) c.rect = *destination;
    c.has_source = source != nullptr;
    if (source) c.source = *source;
    D2D1_SIZE_F size = bitmap->GetSize();
    PixelRect bounds = box_of(destination ? *destination : D2D1_RECT_F{0, 0, size.width, size.height}, 0);
    record(std::move(c), bounds);
}

void DrawRecorder::DrawText(const WCHAR* text, UINT length, IDWriteTextFormat* format, const D2D1_RECT_F* rect,
                            ID2D1Brush* brush, D2D1_DRAW_TEXT_OPTIONS options, DWRITE_MEASURING_MODE measuring) {
    if (!format || !rect) return;
    Command c;
    c.op = Op::Text;
    c.text.assign(text, length);
    c.format = hold(format);
    c.rect = *rect;
    c.has_rect = true;
    c.brush = capture_brush(brush);
    c.mode = static_cast<uint32_t>(options);
    c.measuring = static_cast<uint32_t>(measuring);
    // Direct2D lays a text out in its box and draws the layout from the box's corner: an
    // upright box in natural measuring is drawn so from a kept layout.
    if (measuring == DWRITE_MEASURING_MODE_NATURAL && rect->left <= rect->right && rect->top <= rect->bottom)
        c.layout = hold(layouts_->find(dwrite_, c.text, format, rect->right - rect->left, rect->bottom - rect->top));
    // Clipped text stays in its box; other text reaches as far as its glyphs do, which the
    // layout tells.
    PixelRect bounds = clipped(state_->box());
    if (options & D2D1_DRAW_TEXT_OPTIONS_CLIP) {
        bounds = box_of(*rect, 0);
    } else if (c.layout) {
        GlyphWalker walker;
        if (SUCCEEDED(c.layout->Draw(nullptr, &walker, rect->left, rect->top)) && !walker.unknown)
            bounds = walker.extent.left <= walker.extent.right ? box_of(walker.extent, 0) : PixelRect{};
    }
    record(std::move(c), bounds);
}

void DrawRecorder::DrawTextLayout(D2D1_POINT_2F origin, IDWriteTextLayout* layout, ID2D1Brush* brush,
                                  D2D1_DRAW_TEXT_OPTIONS options) {
    if (!layout) return;
    GlyphWalker walker;
    if (FAILED(layout->Draw(nullptr, &walker, origin.x, origin.y))) walker.unknown = true;
    Command c;
    c.op = Op::TextLayout;
    c.layout = hold(layout);
    c.p0 = origin;
    c.brush = capture_brush(brush);
    c.mode = static_cast<uint32_t>(options);
    c.effects = std::move(walker.effects);
    // The glyphs stand for the layout, which is made anew each frame.
    c.content = walker.hash.value;
    PixelRect bounds = clipped(state_->box());
    if (!walker.unknown && walker.extent.left <= walker.extent.right) bounds = box_of(walker.extent, 0);
    if (options & D2D1_DRAW_TEXT_OPTIONS_CLIP) {
        PixelRect box = box_of({origin.x, origin.y, origin.x + layout->GetMaxWidth(), origin.y + layout->GetMaxHeight()}, 0);
        bounds = {std::max(bounds.left, box.left), std::max(bounds.top, box.top), std::min(bounds.right, box.right),
                  std::min(bounds.bottom, box.bottom)};
    }
    if (walker.unknown) {
        static uint64_t unknown_layouts = 0;
        c.content = ++unknown_layouts;
    }
    record(std::move(c), bounds);
}

void DrawRecorder::DrawGlyphRun(D2D1_POINT_2F origin, const DWRITE_GLYPH_RUN* run, ID2D1Brush* brush,
                                DWRITE_MEASURING_MODE measuring) {
    if (!run) return;
    Command c;
    c.op = Op::GlyphRun;
    c.p0 = origin;
    c.face = hold(run->fontFace);
    c.em = run->fontEmSize;
    c.glyphs.assign(run->glyphIndices, run->glyphIndices + run->glyphCount);
    if (run->glyphAdvances) c.advances.assign(run->glyphAdvances, run->glyphAdvances + run->glyphCount);
    if (run->glyphOffsets) c.offsets.assign(run->glyphOffsets, run->glyphOffsets + run->glyphCount);
    c.sideways = run->isSideways;
    c.bidi = run->bidiLevel;
    c.brush = capture_brush(brush);
    c.measuring = static_cast<uint32_t>(measuring);
    float advance = 0;
    for (FLOAT a : c.advances) advance += a;
    float em = run->fontEmSize;
    float left = (run->bidiLevel & 1) ? origin.x - advance : origin.x;
    PixelRect bounds = box_of({left - em, origin.y - 1.5f * em, left + advance + em, origin.y + em}, 0);
    if (std::optional<D2D1_RECT_F> ink = run_ink(origin.x, origin.y, *run))
        bounds = ink->left < ink->right ? box_of(*ink, 0) : PixelRect{};
    record(std::move(c), bounds);
}

void DrawRecorder::SetTransform(const D2D1_MATRIX_3X2_F* transform) { state_->transform = *transform; }
void DrawRecorder::GetTransform(D2D1_MATRIX_3X2_F* transform) const { *transform = state_->transform; }
void DrawRecorder::SetAntialiasMode(D2D1_ANTIALIAS_MODE mode) { state_->antialias = mode; }
D2D1_ANTIALIAS_MODE DrawRecorder::GetAntialiasMode() const { return state_->antialias; }
void DrawRecorder::SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE mode) { state_->text_antialias = mode; }
D2D1_TEXT_ANTIALIAS_MODE DrawRecorder::GetTextAntialiasMode() const { return state_->text_antialias; }
void DrawRecorder::SetTextRenderingParams(IDWriteRenderingParams* params) { state_->rendering_params = hold(params); }
void DrawRecorder::GetTextRenderingParams(IDWriteRenderingParams** params) const {
    *params = state_->rendering_params.get();
    if (*params) (*params)->AddRef();
}
void DrawRecorder::SetTags(D2D1_TAG tag1, D2D1_TAG tag2) {
    state_->tag1 = tag1;
    state_->tag2 = tag2;
}
void DrawRecorder::GetTags(D2D1_TAG* tag1, D2D1_TAG* tag2) const {
    if (tag1) *tag1 = state_->tag1;
    if (tag2) *tag2 = state_->tag2;
}

void DrawRecorder::PushLayer(const D2D1_LAYER_PARAMETERS* parameters, ID2D1Layer* layer) {
    Command c;
    c.op = Op::PushLayer;
    c.layer = hold(layer);
    c.layer_parameters = *parameters;
    c.layer_mask = hold(parameters->geometricMask);
    c.layer_brush = hold(parameters->opacityBrush);
    PixelRect box = box_of(parameters->contentBounds, 0);
    Hasher h;
    h.add(state_->nest());
    h.add(Op::PushLayer);
    h.add(state_->transform);
    h.add(parameters->contentBounds);
    if (parameters->geometricMask) h.add(geometry_key(parameters->geometricMask));
    h.add(parameters->maskAntialiasMode);
    h.add(parameters->maskTransform);
    h.add(parameters->opacity);
    h.add(static_cast<const void*>(parameters->opacityBrush));
    h.add(parameters->layerOptions);
    record(std::move(c), {});
    state_->boxes.push_back(box);
    state_->nesting.push_back(h.value);
    state_->whole.push_back({});
}

void DrawRecorder::PopLayer() {
    Command c;
    c.op = Op::PopLayer;
    record(std::move(c), {});
    pop_state();
}

void DrawRecorder::pop_state() {
    if (!state_->boxes.empty()) state_->boxes.pop_back();
    if (!state_->nesting.empty()) state_->nesting.pop_back();
    if (!state_->whole.empty()) state_->whole.pop_back();
}

HRESULT DrawRecorder::Flush(D2D1_TAG* tag1, D2D1_TAG* tag2) {
    GetTags(tag1, tag2);
    return S_OK;
}

void DrawRecorder::SaveDrawingState(ID2D1DrawingStateBlock* block) const {
    if (!block) return;
    D2D1_DRAWING_STATE_DESCRIPTION description{state_->antialias, state_->text_antialias, state_->tag1, state_->tag2,
                                               state_->transform};
    block->SetDescription(&description);
    block->SetTextRenderingParams(state_->rendering_params.get());
}

void DrawRecorder::RestoreDrawingState(ID2D1DrawingStateBlock* block) {
    if (!block) return;
    D2D1_DRAWING_STATE_DESCRIPTION description{};
    block->GetDescription(&description);
    state_->antialias = description.antialiasMode;
    state_->text_antialias = description.textAntialiasMode;
    state_->tag1 = description.tag1;
    state_->tag2 = description.tag2;
    state_->transform = description.transform;
    ComPtr<IDWriteRenderingParams> params;
    block->GetTextRenderingParams(params.put());
    state_->rendering_params = params;
}

void DrawRecorder::PushAxisAlignedClip(const D2D1_RECT_F* rect, D2D1_ANTIALIAS_MODE mode) {
    Command c;
    c.op = Op::PushClip;
    c.rect = *rect;
    c.has_rect = true;
    c.mode = static_cast<uint32_t>(mode);
    PixelRect box = box_of(*rect, 0);
    D2D1_RECT_F upright{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                        std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    PixelRect whole = inside_of(upright);
    Hasher h;
    h.add(state_->nest());
    h.add(Op::PushClip);
    h.add(state_->transform);
    h.add(*rect);
    h.add(mode);
    record(std::move(c), {});
    state_->boxes.push_back(box);
    state_->nesting.push_back(h.value);
    state_->whole.push_back(whole);
}

void DrawRecorder::PopAxisAlignedClip() {
    Command c;
    c.op = Op::PopClip;
    record(std::move(c), {});
    pop_state();
}

void DrawRecorder::Clear(const D2D1_COLOR_F* colour) {
    Command c;
    c.op = Op::Clear;
    c.has_colour = colour != nullptr;
    if (colour) c.colour = *colour;
    c.cover = state_->whole_box();
    record(std::move(c), clipped(state_->box()));
}

void DrawRecorder::BeginDraw() {}
HRESULT DrawRecorder::EndDraw(D2D1_TAG* tag1, D2D1_TAG* tag2) {
    GetTags(tag1, tag2);
    return S_OK;
}
D2D1_PIXEL_FORMAT* DrawRecorder::GetPixelFormat(D2D1_PIXEL_FORMAT* format) const {
    *format = {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED};
    return format;
}
void DrawRecorder::SetDpi(FLOAT, FLOAT) {}
void DrawRecorder::GetDpi(FLOAT* dpi_x, FLOAT* dpi_y) const {
    *dpi_x = 96 * scale_;
    *dpi_y = 96 * scale_;
}
D2D1_SIZE_F* DrawRecorder::GetSize(D2D1_SIZE_F* size) const {
    const PixelRect& s = state_->surface;
    *size = {static_cast<float>(s.right - s.left) / scale_, static_cast<float>(s.bottom - s.top) / scale_};
    return size;
}
D2D1_SIZE_U* DrawRecorder::GetPixelSize(D2D1_SIZE_U* size) const {
    const PixelRect& s = state_->surface;
    *size = {static_cast<UINT32>(std::max(s.right - s.left, 0)), static_cast<UINT32>(std::max(s.bottom - s.top, 0))};
    return size;
}
UINT32 DrawRecorder::GetMaximumBitmapSize() const { return resources_->GetMaximumBitmapSize(); }
BOOL DrawRecorder::IsSupported(const D2D1_RENDER_TARGET_PROPERTIES* properties) const {
    return resources_->IsSupported(properties);
}

// ---- Replay -----------------------------------------------------------------------------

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
class RunsInPart final : public TextWalker {
public:
    RunsInPart(ID2D1RenderTarget* target, ID2D1Brush* brush, const D2D1_RECT_F& around, bool snapped,
               std::optional<D2D1_RECT_F> clip)
        : TextWalker(snapped), target_(target), brush_(brush), around_(around), clip_(clip) {}
    // The layout holds more than glyph runs (a decoration, an inline object such as a
    // trimming sign), or a glyph drawn reaches out of the clip: nothing may be drawn so.
    bool failed = false;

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
        std::optional<UINT16> blank = first > 0 ? glyph_boxes.blank(run->fontFace) : std::nullopt;
        if (!blank) first = 0;
        part.run.glyphCount = last + 1;
        part.glyphs.assign(run->glyphIndices, run->glyphIndices + last + 1);
        std::fill(part.glyphs.begin(), part.glyphs.begin() + first, blank.value_or(0));
        part.advances.assign(run->glyphAdvances, run->glyphAdvances + last + 1);
        if (run->glyphOffsets) part.offsets.assign(run->glyphOffsets, run->glyphOffsets + last + 1);
        parts_.push_back(std::move(part));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) override {
        failed = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) override {
        failed = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, WINBOOL, WINBOOL,
                                               IUnknown*) override {
        failed = true;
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
            if (!glyph_boxes.glyph(run.fontFace, run.glyphIndices[i], box)) return std::nullopt;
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
        if (std::any_of(covers.begin(), covers.end(), [&](const PixelRect& r) { return contains(r, part); })) continue;
        needed[i] = 1;
        PixelRect cover = meet(c.cover, box);
        if (c.outline && fill_covers_whole(*c.outline, c.transform, scale_, grown(part, 1))) {
            needed[i] = AS_RECTANGLE;
            if (opaque(c.brush)) cover = meet(part, c.cover_limit);
        }
        if (is_empty(cover)) continue;
        std::erase_if(covers, [&](const PixelRect& r) { return contains(cover, r); });
        covers.push_back(cover);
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

// ---- The content-hashing sink -----------------------------------------------------------

namespace {

class HashingSink final : public ID2D1GeometrySink {
public:
    HashingSink(ID2D1PathGeometry* path, ComPtr<ID2D1GeometrySink> sink) : path_(hold(path)), sink_(std::move(sink)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ID2D1SimplifiedGeometrySink) ||
            iid == __uuidof(ID2D1GeometrySink)) {
            *out = static_cast<ID2D1GeometrySink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    void STDMETHODCALLTYPE SetFillMode(D2D1_FILL_MODE mode) override {
        hash_.add(uint8_t{1});
        hash_.add(mode);
        outline_.fill_mode = mode;
        sink_->SetFillMode(mode);
    }
    void STDMETHODCALLTYPE SetSegmentFlags(D2D1_PATH_SEGMENT flags) override {
        hash_.add(uint8_t{2});
        hash_.add(flags);
        sink_->SetSegmentFlags(flags);
    }
    void STDMETHODCALLTYPE BeginFigure(D2D1_POINT_2F start, D2D1_FIGURE_BEGIN begin) override {
        hash_.add(uint8_t{3});
        hash_.add(start);
        hash_.add(begin);
        grow(start);
        filled_ = begin == D2D1_FIGURE_BEGIN_FILLED;
        start_ = last_ = start;
        sink_->BeginFigure(start, begin);
    }
    void STDMETHODCALLTYPE AddLines(const D2D1_POINT_2F* points, UINT count) override {
        hash_.add(uint8_t{4});
        hash_.add(count);
        if (count) hash_.bytes(points, count * sizeof(D2D1_POINT_2F));
        for (UINT i = 0; i < count; ++i) {
            grow(points[i]);
            line_to(points[i]);
        }
        sink_->AddLines(points, count);
    }
    void STDMETHODCALLTYPE AddBeziers(const D2D1_BEZIER_SEGMENT* beziers, UINT count) override {
        hash_.add(uint8_t{5});
        hash_.add(count);
        if (count) hash_.bytes(beziers, count * sizeof(D2D1_BEZIER_SEGMENT));
        for (UINT i = 0; i < count; ++i) {
            grow(beziers[i]);
            curve_to(beziers[i].point1, beziers[i].point2, beziers[i].point3);
        }
        sink_->AddBeziers(beziers, count);
    }
    void STDMETHODCALLTYPE EndFigure(D2D1_FIGURE_END end) override {
        hash_.add(uint8_t{6});
        hash_.add(end);
        if (filled_ && (last_.x != start_.x || last_.y != start_.y)) line_to(start_); // a fill closes every figure
        filled_ = false;
        sink_->EndFigure(end);
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        HRESULT hr = sink_->Close();
        if (SUCCEEDED(hr) && recording && path_) {
            ID2D1Geometry* geometry = path_.get();
            std::shared_ptr<const PathOutline> outline;
            if (!unbounded_) outline = std::make_shared<const PathOutline>(std::move(outline_));
            hashed_paths[geometry] = HashedPath{hold(geometry), hash_.value, unbounded_ ? std::nullopt : points_,
                                                std::move(outline)};
        }
        return hr;
    }
    void STDMETHODCALLTYPE AddLine(D2D1_POINT_2F point) override {
        hash_.add(uint8_t{7});
        hash_.add(point);
        grow(point);
        line_to(point);
        sink_->AddLine(point);
    }
    void STDMETHODCALLTYPE AddBezier(const D2D1_BEZIER_SEGMENT* bezier) override {
        hash_.add(uint8_t{8});
        hash_.add(*bezier);
        grow(*bezier);
        curve_to(bezier->point1, bezier->point2, bezier->point3);
        sink_->AddBezier(bezier);
    }
    void STDMETHODCALLTYPE AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT* bezier) override {
        hash_.add(uint8_t{9});
        hash_.add(*bezier);
        grow(*bezier);
        quadratic_to(*bezier);
        sink_->AddQuadraticBezier(bezier);
    }
    void STDMETHODCALLTYPE AddQuadraticBeziers(const D2D1_QUADRATIC_BEZIER_SEGMENT* beziers, UINT count) override {
        hash_.add(uint8_t{10});
        hash_.add(count);
        if (count) hash_.bytes(beziers, count * sizeof(D2D1_QUADRATIC_BEZIER_SEGMENT));
        for (UINT i = 0; i < count; ++i) {
            grow(beziers[i]);
            quadratic_to(beziers[i]);
        }
        sink_->AddQuadraticBeziers(beziers, count);
    }
    void STDMETHODCALLTYPE AddArc(const D2D1_ARC_SEGMENT* arc) override {
        hash_.add(uint8_t{11});
        hash_.add(*arc);
        unbounded_ = true;
        sink_->AddArc(arc);
    }

private:
    void grow(D2D1_POINT_2F p) {
        if (!points_) {
            points_ = D2D1_RECT_F{p.x, p.y, p.x, p.y};
            return;
        }
        points_ = D2D1_RECT_F{std::min(points_->left, p.x), std::min(points_->top, p.y), std::max(points_->right, p.x),
                              std::max(points_->bottom, p.y)};
    }
    void grow(const D2D1_BEZIER_SEGMENT& b) {
        grow(b.point1);
        grow(b.point2);
        grow(b.point3);
    }
    void grow(const D2D1_QUADRATIC_BEZIER_SEGMENT& b) {
        grow(b.point1);
        grow(b.point2);
    }
    void line_to(D2D1_POINT_2F p) {
        if (filled_) outline_.pieces.push_back({last_, last_, p, p, false});
        last_ = p;
    }
    void curve_to(D2D1_POINT_2F c1, D2D1_POINT_2F c2, D2D1_POINT_2F p) {
        if (filled_) outline_.pieces.push_back({last_, c1, c2, p, true});
        last_ = p;
    }
    // The same curve as a cubic, whose control points lie within the quadratic's.
    void quadratic_to(const D2D1_QUADRATIC_BEZIER_SEGMENT& b) {
        D2D1_POINT_2F c1{last_.x + 2.0f / 3 * (b.point1.x - last_.x), last_.y + 2.0f / 3 * (b.point1.y - last_.y)};
        D2D1_POINT_2F c2{b.point2.x + 2.0f / 3 * (b.point1.x - b.point2.x),
                         b.point2.y + 2.0f / 3 * (b.point1.y - b.point2.y)};
        curve_to(c1, c2, b.point2);
    }

    ComPtr<ID2D1PathGeometry> path_;
    ComPtr<ID2D1GeometrySink> sink_;
    Hasher hash_;
    std::optional<D2D1_RECT_F> points_;
    PathOutline outline_;
    D2D1_POINT_2F start_{}, last_{};
    bool filled_ = false;
    bool unbounded_ = false; // an arc, whose box the sink does not work out
    ULONG references_ = 1;
};

} // namespace

ComPtr<ID2D1GeometrySink> content_hashing_sink(ID2D1PathGeometry* path, ComPtr<ID2D1GeometrySink> sink) {
    if (!recording || !sink) return sink;
    return ComPtr<ID2D1GeometrySink>::adopt(new HashingSink(path, std::move(sink)));
}

} // namespace orlu

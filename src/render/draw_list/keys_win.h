#pragma once
// The draw list's keys: what decides a command's pixels (its brush, its geometry, its
// text's glyphs), hashed so that two frames' commands compare, and where a geometry or a
// text may touch. Each of the three keeps a cache of its own for the thread, named in its
// unit: the paths the hashing sink saw (geometry_keys_win.cpp), the glyph outline boxes
// by face (text_keys_win.cpp), and beside the recorder the layouts of its DrawText calls.
// UI thread only: the caches are thread_local, and the recorder runs on the thread that
// paints.
#include <d2d1.h>
#include <dwrite.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/draw_list/commands_win.h"
#include "render/text_walker_win.h"

namespace orlu::draw_list {

// ---- Brushes (brush_keys_win.cpp) -------------------------------------------------------

// The brush's kind and everything that decides its pixels, with the brush held.
BrushState capture_brush(ID2D1Brush* brush);
void hash_brush(Hasher& h, const BrushState& state);
// Puts the brush back as the command saw it.
void restore_brush(const BrushState& state);

// ---- Geometries (geometry_keys_win.cpp) -------------------------------------------------

// A path opened during a recorded frame, with the hash of its figures. The entries hold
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
// The entry the hashing sink left for a geometry, or none.
const HashedPath* hashed_path(const ID2D1Geometry* geometry);
void keep_hashed_path(HashedPath path);
// Drops the entries nothing else holds (at a frame's start), or all of them.
void drop_unheld_paths();
void forget_hashed_paths();

// What a geometry's pixels depend on: its figures when a hashing sink saw them, the
// numbers of a simple shape, else the object itself (held by the kept frame, so the same
// address in two frames is the same unchanged geometry).
uint64_t geometry_key(ID2D1Geometry* geometry);
// A geometry's bounds under no transform; none when they cannot be known, and then the
// command may touch all of its clip.
std::optional<D2D1_RECT_F> geometry_bounds(ID2D1Geometry* geometry);
// How far a stroke of width w reaches beyond the line it follows, in units of w / 2.
float stroke_reach(ID2D1StrokeStyle* style, bool sharp_corners);
// Whether every pixel of `region` lies wholly inside the fill of `outline` drawn under the
// upright transform `m` at `scale` device pixels a unit.
bool fill_covers_whole(const PathOutline& outline, const D2D1_MATRIX_3X2_F& m, float scale, const PixelRect& region);

// ---- Texts (text_keys_win.cpp) ----------------------------------------------------------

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
    std::unordered_map<const IDWriteFontFace*, std::optional<UINT16>> blanks; // of the faces held above

    // A glyph's box at an em of 1 (y down from the baseline); false when its outline cannot
    // be read.
    bool glyph(IDWriteFontFace* face, UINT16 index, std::optional<D2D1_RECT_F>& box);
    // A glyph of `face` that inks nothing (its space), or none.
    std::optional<UINT16> blank(IDWriteFontFace* face);
    void clear();
};
// The thread's glyph boxes (text_keys_win.cpp), cleared when the last recorder goes.
GlyphBoxes& glyph_boxes();

// The slack around a glyph's outline box, in ems, for the rasteriser's snapping of glyphs
// to whole pixels and its antialiasing.
constexpr float INK_SLACK_EM = 0.1f;
// Where a left-to-right run of upright glyphs inks, drawn from the baseline origin (x, y);
// none when the run is not such a run or an outline is unknown. An empty box for a run
// that inks nothing.
std::optional<D2D1_RECT_F> run_ink(float x, float y, const DWRITE_GLYPH_RUN& run);

// Walks a text layout's glyph runs, as drawing it would, for their hash, their extent and
// the brushes their ranges draw with.
class GlyphWalker final : public TextWalker {
public:
    GlyphWalker() : TextWalker(true) {}
    Hasher hash;
    D2D1_RECT_F extent{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                       std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    std::vector<BrushState> effects;
    bool unknown = false; // an inline object, which counts as a new drawing every frame

    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode,
                                           const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION*,
                                           IUnknown* effect) override;
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT x, FLOAT y, const DWRITE_UNDERLINE* line,
                                            IUnknown* effect) override;
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT x, FLOAT y, const DWRITE_STRIKETHROUGH* line,
                                                IUnknown* effect) override;
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT x, FLOAT y, IDWriteInlineObject* object, WINBOOL,
                                               WINBOOL, IUnknown*) override;

private:
    template <typename Line> HRESULT decoration_line(uint8_t kind, float x, float y, const Line& line, IUnknown* effect);
    void grow(const D2D1_RECT_F& r);
    void effect_brush(IUnknown* effect);
};

} // namespace orlu::draw_list

namespace orlu {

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
                            float height);
    void next_frame();
};

} // namespace orlu

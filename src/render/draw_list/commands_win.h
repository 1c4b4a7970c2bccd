#pragma once
// The draw list's commands and frames: what one command holds, one frame's list, what the
// painters have set while they record, and the small helpers on device boxes every unit of
// the list shares. UI thread only.
#include <d2d1.h>
#include <dwrite.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "render/draw_list/draw_recorder_win.h"
#include "render/frame_damage.h"

namespace orlu::draw_list {

// FNV-1a over the bytes of what decides a command's pixels.
struct Hasher {
    uint64_t value = 0xcbf29ce484222325ull;
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 0x100000001b3ull;
    }
    template <typename T> void add(const T& item) { bytes(&item, sizeof item); }
};

inline D2D1_MATRIX_3X2_F identity() { return {1, 0, 0, 1, 0, 0}; }

inline bool same_matrix(const D2D1_MATRIX_3X2_F& a, const D2D1_MATRIX_3X2_F& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A brush as a command saw it: a brush object is set anew between commands (one solid brush
// draws most colours), so what decides its pixels is copied.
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

// What a command does: the clips and layers, then the commands that draw.
enum class Op : uint8_t {
    PushClip, PopClip, PushLayer, PopLayer,
    Clear, Line, DrawRect, FillRect, DrawRounded, FillRounded, DrawEllipse, FillEllipse,
    DrawGeometry, FillGeometry, FillMesh, OpacityMask, Bitmap, Text, TextLayout, GlyphRun,
};
inline bool draws(Op op) { return op >= Op::Clear; }

// Boxes of device pixels.
inline PixelRect meet(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

inline bool is_empty(const PixelRect& r) { return r.right <= r.left || r.bottom <= r.top; }

inline bool contains(const PixelRect& outer, const PixelRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
inline PixelRect grown(const PixelRect& r, int32_t by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// Whether a brush paints every pixel it covers opaque.
inline bool opaque(const BrushState& brush) {
    return brush.kind == BrushKind::Solid && brush.opacity >= 1 && brush.colour.a >= 1;
}

// Whether this thread is recording a list now (recording_win.cpp).
bool recording_on_this_thread();

template <typename T> ComPtr<T> hold(T* object) {
    if (object) object->AddRef();
    return ComPtr<T>::adopt(object);
}

} // namespace orlu::draw_list

namespace orlu {

// One command as the painters gave it, with all it draws with held.
struct DrawRecorder::Command {
    draw_list::Op op = draw_list::Op::Clear;
    D2D1_MATRIX_3X2_F transform = draw_list::identity();
    D2D1_ANTIALIAS_MODE antialias = D2D1_ANTIALIAS_MODE_PER_PRIMITIVE;
    D2D1_TEXT_ANTIALIAS_MODE text_antialias = D2D1_TEXT_ANTIALIAS_MODE_DEFAULT;
    ComPtr<IDWriteRenderingParams> rendering_params;
    PixelRect bounds{};
    // The device pixels the command sets whatever lay under them (an opaque fill's inside,
    // a clear), within its clips; empty for most. A shape with round ends (a rounded
    // rectangle, an ellipse) sets two upright rectangles of them, one wide and one tall.
    PixelRect cover{};
    PixelRect cover_across{};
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
    draw_list::BrushState brush;
    draw_list::BrushState opacity_brush;
    std::vector<draw_list::BrushState> effects;
    ComPtr<ID2D1StrokeStyle> style;
    ComPtr<ID2D1Geometry> geometry;
    // A solid fill of a path whose figures the recorder saw, and the pixels its clips let
    // through whole: a box the fill covers wholly is drawn as a rectangle of the box.
    std::shared_ptr<const draw_list::PathOutline> outline;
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

// One frame's commands in the order drawn, and the keys of those that draw.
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
    D2D1_MATRIX_3X2_F transform = draw_list::identity();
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

} // namespace orlu

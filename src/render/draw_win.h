#pragma once
// The island's drawing layer on Direct2D and DirectWrite: the resources a frame draws with
// (owned by whoever owns the render target: the App on the island, a test on a WIC bitmap)
// and the small records the painters take instead of the App.
// UI thread only, between BeginDraw and EndDraw.
#include <d2d1.h>
#include <dwrite.h>
#include <dwrite_2.h>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/result.h"
#include "platform/com_ptr.h"
#include "render/colour.h"
#include "render/geometry.h"
#include "render/icon_table.h"
#include "render/text_measure.h"
#include "render/text_styles.h"

namespace orlu {

// ---- Fonts and text styles --------------------------------------------------------------

// The embedded font files, in registration order: the program's own font resources.
std::vector<std::span<const uint8_t>> embedded_font_files();
// Replaces the files the thread's collection is built from, before its first use (tests
// load them from the assets folder; orlu.exe has them as resources).
void use_font_files(std::vector<std::span<const uint8_t>> files);
// The thread's collection: every system font, then the embedded files; built on first
// use and never replaced. None when it could not be built.
IDWriteFontCollection* font_collection(IDWriteFactory* factory);
// The thread's font fallback: Arabic-script characters to the embedded Vazir, the rest as
// the system falls back; every text format takes it. None without the platform's builder.
IDWriteFontFallback* font_fallback(IDWriteFactory* factory);
// Whether a family resolves in the thread's collection (or, without one, the system's).
bool family_available(IDWriteFactory* factory, std::string_view family);

// A single-line format in the thread's collection. A family that the collection lacks
// falls back to "Segoe UI", then "Poppins Latin", so that a text always draws.
Result<ComPtr<IDWriteTextFormat>> create_text_format(IDWriteFactory* factory, std::string_view family, float size,
                                                     uint32_t weight, uint32_t alignment, bool persian);
// Makes a format wrap at words, top-aligned and untrimmed. Takes ownership.
Result<ComPtr<IDWriteTextFormat>> wrap_text_format(ComPtr<IDWriteTextFormat> format);

using TextStyles = std::array<ComPtr<IDWriteTextFormat>, TEXT_STYLE_COUNT>;
// The 36 formats in slot order; the first failure is returned.
Result<TextStyles> create_text_styles(IDWriteFactory* factory);

// ---- Icons ------------------------------------------------------------------------------

struct IconGeometry {
    ComPtr<ID2D1PathGeometry> geometry;
    Fill fill = Fill::Stroked;
};
using IconMap = std::unordered_map<std::string, std::vector<IconGeometry>>;

// Replays read path segments into a sink; arcs go through cubic Béziers.
void add_path_segments(ID2D1GeometrySink* sink, std::span<const struct PathSegment> segments);
Result<ComPtr<ID2D1PathGeometry>> parse_svg_path(ID2D1Factory* factory, std::string_view data);
// Every icon of the table whose paths all parse; never fails as a whole.
IconMap build_icon_map(ID2D1Factory* factory);

// ---- Resources --------------------------------------------------------------------------

struct DrawResources {
    ComPtr<ID2D1Factory> d2d_factory;
    ComPtr<IDWriteFactory> dwrite_factory;
    ComPtr<ID2D1SolidColorBrush> brush;
    ComPtr<ID2D1SolidColorBrush> second_brush;
    ComPtr<ID2D1RadialGradientBrush> eye_glow_brush;
    ComPtr<ID2D1RadialGradientBrush> warm_glow_brush;
    ComPtr<ID2D1RadialGradientBrush> cool_glow_brush;
    // Working, NeedsYou, Done.
    std::array<ComPtr<ID2D1RadialGradientBrush>, 3> status_glow_brushes;
    ComPtr<ID2D1StrokeStyle> stroke_style;
    TextStyles text_styles;
    IconMap icon_map;
    bool icon_font = false; // "Segoe Fluent Icons" resolves on this machine
    // Widths already measured, by style and text: the wings measure the same few texts
    // every frame, and a DirectWrite layout per measurement is the costliest part of a
    // collapsed frame. Cleared when it grows past a few hundred entries. UI thread only.
    mutable std::unordered_map<std::string, float> text_widths;
    // Path geometries kept by the bytes of everything they were built from (a polygon's
    // points, the body's outline), so that a frame that draws the same shape again builds
    // no path: Wine's Direct2D tessellates a path as it closes. Cleared when it grows past a
    // few hundred entries (see kept_path). UI thread only.
    mutable std::unordered_map<std::string, ComPtr<ID2D1PathGeometry>> kept_paths;
    // Text layouts a painter builds itself (with ranges of their own weights and sizes),
    // kept by the bytes of everything they were built from in the same way. UI thread only.
    mutable std::unordered_map<std::string, ComPtr<IDWriteTextLayout>> kept_layouts;
    // The drop shadow's gradients (across its straight sides, and about its bottom corners),
    // with the band alphas and corner radius they step through: made again when those
    // change, and with the target's other brushes after a device loss. UI thread only.
    struct ShadowGradients {
        std::array<float, 7> alphas{};
        float radius = -1;
        ComPtr<ID2D1LinearGradientBrush> side;
        ComPtr<ID2D1RadialGradientBrush> corner;
    };
    mutable ShadowGradients shadow_gradients;
};

// Factories, text styles and the icon map (device-independent).
Result<DrawResources> create_draw_resources(ComPtr<ID2D1Factory> d2d_factory, ComPtr<IDWriteFactory> dwrite_factory);
// Brushes and stroke styles for a render target (device-dependent: made again after a
// device loss).
Result<void> create_target_resources(DrawResources& resources, ID2D1RenderTarget* target);

Result<ComPtr<ID2D1RadialGradientBrush>> create_glow_brush(ID2D1RenderTarget* target, Colour colour, float opacity);

// A new path geometry with its sink open for figures.
struct OpenPath {
    ComPtr<ID2D1PathGeometry> path;
    ComPtr<ID2D1GeometrySink> sink;
};
Result<OpenPath> open_path(ID2D1Factory* factory);

// The path kept under `key` (the bytes of all its inputs), or one `build` makes and closes
// now and that is kept; none when building fails. `build` is called with the new path's
// open sink and returns whether the figures were given.
ID2D1PathGeometry* kept_path(const DrawResources& res, std::string key,
                             const std::function<bool(ID2D1GeometrySink*)>& build);

// What a frame draws with: the resources, the bound target and the transform convention.
struct DrawContext {
    DrawResources* res = nullptr;
    ID2D1RenderTarget* target = nullptr;
    Affine transform{};       // the current layer's matrix, island units
    float offset_x = 0;       // where the bound surface starts in the island layout, device pixels
    float offset_y = 0;
    float scale = 1;          // device pixels per island unit

    // Stores the layer's matrix and gives the target the same with the surface offset taken off.
    void set_transform(const Affine& matrix);
    void reset_transform() { set_transform(Affine{}); }
    // Gives the target `local` placed under the current layer, leaving `transform` as it is.
    void apply_local(const Affine& local);
    void restore_transform() { apply_local(Affine{}); }

    ID2D1SolidColorBrush* solid(Colour colour) const;
};

// DirectWrite text widths for layouts.
class DirectWriteMeasurer final : public TextMeasurer {
public:
    explicit DirectWriteMeasurer(const DrawResources& resources) : resources_(resources) {}
    float text_width(std::string_view text, TextStyle style) const override;

private:
    const DrawResources& resources_;
};

// ---- Primitives -------------------------------------------------------------------------

// The most UTF-16 units one DirectWrite layout is given. Wine's DirectWrite brings the
// process down on a text of 65,536 units or more; whatever a box shows of a longer text is
// its start anyway.
inline constexpr size_t TEXT_LAYOUT_UNIT_LIMIT = 32768;
// A text as the program's DirectWrite calls take it (all that draw or measure a text that
// data or input can make long): UTF-16, cut to TEXT_LAYOUT_UNIT_LIMIT units and never
// inside a surrogate pair.
std::wstring layout_text(std::string_view text);

D2D1_RECT_F to_d2d(const Rect& r);
D2D1_COLOR_F to_d2d(Colour c);

void draw_vector_icon(DrawContext& ctx, const std::vector<IconGeometry>& paths, float x, float y, float size,
                      Colour colour);
void draw_island_text(DrawContext& ctx, std::string_view text, TextStyle style, const Rect& rect, Colour colour);
// The same text as the filled outline of its glyphs, kept with the island's paths (drawn as
// a text when its glyphs reach out of the box, which clips a text and not an outline). For
// the texts a frame of changes redraws a box across: a box that a text reaches is drawn by
// the window's target (glyphs are placed on the pixels of the target that draws them), and
// under Wine each text drawn costs its glyphs' outlines made and tessellated anew; a kept
// outline is a fill, drawn alike by a target bound to the box alone.
void draw_island_text_outline(DrawContext& ctx, std::string_view text, TextStyle style, const Rect& rect,
                              Colour colour);
// A text as DirectWrite gets it: in a right-to-left style with its numbers and paths held as
// left-to-right isolates (core/bidi.h).
std::wstring drawn_text(std::string_view text, bool right_to_left);
float measure_text_width(const DrawResources& res, std::string_view text, TextStyle style);
// Whether a text runs right to left in a style: every text of a Persian style, and a text
// that starts in a right-to-left script in a Latin one (the wing's Persian clock, "۳:۳۷ ق.ظ").
bool runs_right_to_left(std::string_view text, TextStyle style);
// The layout draw_island_text draws a text with in a box of this size: the style's format,
// turned right to left for a right-to-left text in a Latin style, its alignment mirrored
// so that the text keeps its side of the box. None when DirectWrite fails.
ComPtr<IDWriteTextLayout> island_text_layout(const DrawResources& res, std::string_view text, TextStyle style,
                                             float width, float height);
void draw_polygon(DrawContext& ctx, std::span<const D2D1_POINT_2F> points, Colour colour);
// A rounded rectangle's outline in dashes of two widths with gaps of two widths, round-capped,
// from the top edge's left end clockwise.
void draw_dashed_rounded_rect(DrawContext& ctx, const D2D1_ROUNDED_RECT& round, float width, Colour colour);
void draw_arc(DrawContext& ctx, float cx, float cy, float radius, float start, float sweep, float width,
              Colour colour);

struct GradientPair {
    float r1, g1, b1, r2, g2, b2;
};
ComPtr<ID2D1LinearGradientBrush> create_linear_gradient_brush(DrawContext& ctx, float x0, float x1,
                                                              const GradientPair& pair, float alpha);
// `hover` is the button's hover spring (0 at rest, 1 hovered), kept by the caller.
void draw_button(DrawContext& ctx, const Rect& rect, std::string_view icon_key, std::string_view label,
                 const GradientPair& gradient, float hover, float alpha);
void draw_icon_button(DrawContext& ctx, float x, float y, std::string_view glyph, float hover, float alpha);
void draw_page_header(DrawContext& ctx, UiLanguage language, float y, std::string_view title,
                      std::string_view subtitle, Colour subtitle_colour, float alpha);

// A battery drawn as vectors, for machines without the icon font: an outline, its nub and
// a fill of `level` tenths; a bolt while charging.
void draw_battery_vector(DrawContext& ctx, const Rect& box, int level, bool charging, Colour colour);

} // namespace orlu

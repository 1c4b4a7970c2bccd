// Drawing primitives of the island: text with icon substitution, polygons, arcs, brushes,
// buttons and the page header. Each recolours the one shared solid brush before it draws.
// UI thread only, between BeginDraw and EndDraw.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/win_error.h"
#include "core/bidi.h"
#include "core/text.h"
#include "platform/win_strings.h"
#include "render/draw_recorder_win.h"
#include "render/draw_win.h"
#include "render/svg_path.h"

namespace orlu {

namespace {

D2D1_MATRIX_3X2_F to_matrix(const Affine& m) { return {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}; }

ComPtr<ID2D1PathGeometry> open_figure_geometry(DrawContext& ctx, ComPtr<ID2D1GeometrySink>& sink) {
    auto opened = open_path(ctx.res->d2d_factory.get());
    if (!opened) return {};
    sink = std::move(opened->sink);
    return std::move(opened->path);
}

} // namespace

Result<OpenPath> open_path(ID2D1Factory* factory) {
    ComPtr<ID2D1PathGeometry> geometry;
    HRESULT hr = factory->CreatePathGeometry(geometry.put());
    OpenPath opened{TRY(check_interface(hr, std::move(geometry))), {}};
    ComPtr<ID2D1GeometrySink> sink;
    hr = opened.path->Open(sink.put());
    opened.sink = content_hashing_sink(opened.path.get(), TRY(check_interface(hr, std::move(sink))));
    return opened;
}

ID2D1PathGeometry* kept_path(const DrawResources& res, std::string key,
                             const std::function<bool(ID2D1GeometrySink*)>& build) {
    if (auto found = res.kept_paths.find(key); found != res.kept_paths.end()) return found->second.get();
    // A path is kept while its inputs come again; the shapes of a settled island are a few
    // dozen, and one that moves makes a new key in each frame.
    if (res.kept_paths.size() > 256) res.kept_paths.clear();
    auto opened = open_path(res.d2d_factory.get());
    if (!opened || !build(opened->sink.get()) || FAILED(opened->sink->Close())) return nullptr;
    return res.kept_paths.emplace(std::move(key), std::move(opened->path)).first->second.get();
}

D2D1_RECT_F to_d2d(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
D2D1_COLOR_F to_d2d(Colour c) { return {c.r, c.g, c.b, c.a}; }

void DrawContext::set_transform(const Affine& matrix) {
    transform = matrix;
    target->SetTransform(to_matrix(target_matrix(matrix, offset_x, offset_y, scale)));
}

void DrawContext::apply_local(const Affine& local) {
    target->SetTransform(to_matrix(target_matrix(compose(local, transform), offset_x, offset_y, scale)));
}

ID2D1SolidColorBrush* DrawContext::solid(Colour colour) const {
    res->brush->SetColor(to_d2d(colour));
    res->brush->SetOpacity(1);
    return res->brush.get();
}

Result<ComPtr<ID2D1RadialGradientBrush>> create_glow_brush(ID2D1RenderTarget* target, Colour colour, float opacity) {
    D2D1_GRADIENT_STOP stops[2] = {{0, {colour.r, colour.g, colour.b, opacity}}, {1, {colour.r, colour.g, colour.b, 0}}};
    ComPtr<ID2D1GradientStopCollection> collection;
    HRESULT hr = target->CreateGradientStopCollection(stops, 2, D2D1_GAMMA_2_2, D2D1_EXTEND_MODE_CLAMP, collection.put());
    ComPtr<ID2D1GradientStopCollection> made = TRY(check_interface(hr, collection));
    ComPtr<ID2D1RadialGradientBrush> brush;
    D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES properties{{0, 0}, {0, 0}, 1, 1};
    hr = target->CreateRadialGradientBrush(&properties, nullptr, made.get(), brush.put());
    return check_interface(hr, brush);
}

Result<DrawResources> create_draw_resources(ComPtr<ID2D1Factory> d2d_factory, ComPtr<IDWriteFactory> dwrite_factory) {
    DrawResources res;
    res.d2d_factory = std::move(d2d_factory);
    res.dwrite_factory = std::move(dwrite_factory);
    res.text_styles = TRY(create_text_styles(res.dwrite_factory.get()));
    res.icon_map = build_icon_map(res.d2d_factory.get());
    res.icon_font = family_available(res.dwrite_factory.get(), SEGOE_ICONS);
    return res;
}

Result<void> create_target_resources(DrawResources& res, ID2D1RenderTarget* target) {
    // Each HRESULT is taken before its pointer is read: argument order is unspecified.
    ComPtr<ID2D1SolidColorBrush> brush;
    HRESULT hr = target->CreateSolidColorBrush({1, 1, 1, 1}, brush.put());
    res.brush = TRY(check_interface(hr, brush));
    ComPtr<ID2D1SolidColorBrush> second;
    hr = target->CreateSolidColorBrush({1, 1, 1, 1}, second.put());
    res.second_brush = TRY(check_interface(hr, second));
    res.eye_glow_brush = TRY(create_glow_brush(target, {0.82f, 0.9f, 1.0f, 1}, 0.55f));
    res.warm_glow_brush = TRY(create_glow_brush(target, {1.0f, 0.52f, 0.3f, 1}, 1));
    res.cool_glow_brush = TRY(create_glow_brush(target, {0.4f, 0.52f, 1.0f, 1}, 1));
    res.status_glow_brushes[0] = TRY(create_glow_brush(target, {1.0f, 0.55f, 0.22f, 1}, 1));
    res.status_glow_brushes[1] = TRY(create_glow_brush(target, {1.0f, 0.78f, 0.2f, 1}, 1));
    res.status_glow_brushes[2] = TRY(create_glow_brush(target, {0.3f, 0.9f, 0.5f, 1}, 1));
    D2D1_STROKE_STYLE_PROPERTIES round{D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND,
                                       D2D1_LINE_JOIN_ROUND, 10, D2D1_DASH_STYLE_SOLID, 0};
    ComPtr<ID2D1StrokeStyle> stroke;
    hr = res.d2d_factory->CreateStrokeStyle(round, nullptr, 0, stroke.put());
    res.stroke_style = TRY(check_interface(hr, stroke));
    res.shadow_gradients = {};
    return Ok{};
}

namespace {

// The icon font's private-use glyphs, which draw as empty boxes where the font is missing.
bool is_icon_font_glyph(std::string_view text) {
    size_t i = 0;
    if (text.empty()) return false;
    char32_t c = decode_utf8(text, i);
    return i == text.size() && c >= 0xE000 && c <= 0xF8FF;
}

// The calendar glyph (the Calendar page's strip icon) as vectors of our own: a sheet with a
// header bar and two binder rings, in the same 24-unit box as the vector icons.
void draw_calendar_vector(DrawContext& ctx, float cx, float cy, float size, Colour colour) {
    float u = size / 24;
    ID2D1SolidColorBrush* brush = ctx.solid(colour);
    D2D1_RECT_F sheet{cx - 8 * u, cy - 6.5f * u, cx + 8 * u, cy + 8 * u};
    ctx.target->DrawRoundedRectangle({sheet, 2 * u, 2 * u}, brush, 1.6f * u);
    ctx.target->DrawLine({sheet.left, cy - 2 * u}, {sheet.right, cy - 2 * u}, brush, 1.6f * u);
    for (float x : {cx - 4 * u, cx + 4 * u})
        ctx.target->DrawLine({x, cy - 9 * u}, {x, cy - 5 * u}, brush, 1.6f * u, ctx.res->stroke_style.get());
}

} // namespace

std::wstring layout_text(std::string_view text) {
    // No character needs more than two units, so this many characters are always enough.
    std::wstring wide = to_wide(utf8_prefix_chars(text, TEXT_LAYOUT_UNIT_LIMIT));
    if (wide.size() <= TEXT_LAYOUT_UNIT_LIMIT) return wide;
    size_t end = TEXT_LAYOUT_UNIT_LIMIT;
    if (wide[end - 1] >= 0xD800 && wide[end - 1] <= 0xDBFF) --end; // the pair's second half lies beyond
    wide.resize(end);
    return wide;
}

std::wstring drawn_text(std::string_view text, bool right_to_left) {
    return right_to_left ? layout_text(isolate_numbers(isolate_paths(text))) : layout_text(text);
}

bool runs_right_to_left(std::string_view text, TextStyle style) {
    return style_spec(style).persian || starts_right_to_left(text);
}

ComPtr<IDWriteTextLayout> island_text_layout(const DrawResources& res, std::string_view text, TextStyle style,
                                             float width, float height) {
    IDWriteTextFormat* format = res.text_styles[static_cast<size_t>(style)].get();
    if (!format || !res.dwrite_factory) return {};
    bool right_to_left = runs_right_to_left(text, style);
    std::wstring wide = drawn_text(text, right_to_left);
    ComPtr<IDWriteTextLayout> layout;
    if (FAILED(res.dwrite_factory->CreateTextLayout(wide.c_str(), static_cast<UINT32>(wide.size()), format,
                                                    std::max(width, 0.0f), std::max(height, 0.0f), layout.put())))
        return {};
    if (layout && right_to_left && !style_spec(style).persian) {
        // Leading and trailing swap with the direction; the box's side stays.
        DWRITE_TEXT_ALIGNMENT align = format->GetTextAlignment();
        if (align == DWRITE_TEXT_ALIGNMENT_LEADING) align = DWRITE_TEXT_ALIGNMENT_TRAILING;
        else if (align == DWRITE_TEXT_ALIGNMENT_TRAILING) align = DWRITE_TEXT_ALIGNMENT_LEADING;
        if (FAILED(layout->SetReadingDirection(DWRITE_READING_DIRECTION_RIGHT_TO_LEFT)) ||
            FAILED(layout->SetTextAlignment(align)))
            return {};
    }
    return layout;
}

void draw_island_text(DrawContext& ctx, std::string_view text, TextStyle style, const Rect& rect, Colour colour) {
    if (std::optional<float> size = icon_size_of(style)) {
        float cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
        auto icon = ctx.res->icon_map.find(std::string(text));
        if (icon != ctx.res->icon_map.end()) {
            draw_vector_icon(ctx, icon->second, cx, cy, *size, colour);
            return;
        }
        if (!ctx.res->icon_font && is_icon_font_glyph(text)) {
            if (text == "\uE787") draw_calendar_vector(ctx, cx, cy, *size, colour);
            return; // no empty box where the icon font is missing
        }
    }
    IDWriteTextFormat* format = ctx.res->text_styles[static_cast<size_t>(style)].get();
    if (!format) return;
    Rect box = rect;
    if (style_is_raised(style)) {
        float raise = 0.1f * style_spec(style).size;
        box.top -= raise;
        box.bottom -= raise;
    }
    if (!style_spec(style).persian && starts_right_to_left(text)) {
        // A Persian text in a Latin style: DrawText would lay it out left to right.
        ComPtr<IDWriteTextLayout> layout =
            island_text_layout(*ctx.res, text, style, box.right - box.left, box.bottom - box.top);
        if (layout)
            ctx.target->DrawTextLayout({box.left, box.top}, layout.get(), ctx.solid(colour), D2D1_DRAW_TEXT_OPTIONS_CLIP);
        return;
    }
    std::wstring wide = drawn_text(text, style_spec(style).persian);
    ctx.target->DrawText(wide.c_str(), static_cast<UINT32>(wide.size()), format, to_d2d(box), ctx.solid(colour),
                         D2D1_DRAW_TEXT_OPTIONS_CLIP, DWRITE_MEASURING_MODE_NATURAL);
}

void draw_polygon(DrawContext& ctx, std::span<const D2D1_POINT_2F> points, Colour colour) {
    if (points.size() < 3) return;
    std::string key = "polygon";
    key.append(reinterpret_cast<const char*>(points.data()), points.size_bytes());
    ID2D1PathGeometry* geometry = kept_path(*ctx.res, std::move(key), [points](ID2D1GeometrySink* sink) {
        sink->BeginFigure(points[0], D2D1_FIGURE_BEGIN_FILLED);
        for (size_t i = 1; i < points.size(); ++i) sink->AddLine(points[i]);
        sink->EndFigure(D2D1_FIGURE_END_CLOSED);
        return true;
    });
    if (!geometry) return;
    ID2D1SolidColorBrush* brush = ctx.solid(colour);
    ctx.target->FillGeometry(geometry, brush);
    ctx.target->DrawGeometry(geometry, brush, 2, ctx.res->stroke_style.get());
}

void draw_arc(DrawContext& ctx, float cx, float cy, float radius, float start, float sweep, float width,
              Colour colour) {
    if (sweep <= 0.001f) return;
    ID2D1SolidColorBrush* brush = ctx.solid(colour);
    if (sweep >= 6.2821856f) {
        ctx.target->DrawEllipse({{cx, cy}, radius, radius}, brush, width, nullptr);
        return;
    }
    ComPtr<ID2D1GeometrySink> sink;
    ComPtr<ID2D1PathGeometry> geometry = open_figure_geometry(ctx, sink);
    if (!geometry) return;
    sink->BeginFigure({cx + radius * std::cos(start), cy + radius * std::sin(start)}, D2D1_FIGURE_BEGIN_HOLLOW);
    // Wine's Direct2D ignores AddArc, so the arc goes through cubic Béziers.
    for (const CubicBezier& c : ellipse_arc_beziers(cx, cy, radius, radius, 0, start, sweep))
        sink->AddBezier({{c.c1.x, c.c1.y}, {c.c2.x, c.c2.y}, {c.to.x, c.to.y}});
    sink->EndFigure(D2D1_FIGURE_END_OPEN);
    if (FAILED(sink->Close())) return;
    ctx.target->DrawGeometry(geometry.get(), brush, width, ctx.res->stroke_style.get());
}

namespace {

// A walk along a rounded rectangle's outline, clockwise from the top edge's left end: its
// four sides and four quarter circles one after another.
struct RoundedOutline {
    float left, top, right, bottom, radius;

    float side_x() const { return right - left - 2 * radius; }
    float side_y() const { return bottom - top - 2 * radius; }
    float quarter() const { return radius * std::numbers::pi_v<float> / 2; }
    float length() const { return 2 * side_x() + 2 * side_y() + 4 * quarter(); }

    // Where each of the eight pieces ends along the outline, and whether it is a curve.
    std::array<float, 8> ends() const {
        std::array<float, 8> e{};
        const float lengths[8] = {side_x(), quarter(), side_y(), quarter(), side_x(), quarter(), side_y(), quarter()};
        float sum = 0;
        for (size_t i = 0; i < 8; ++i) e[i] = sum += lengths[i];
        return e;
    }
    static bool curved(size_t piece) { return piece % 2 == 1; }

    // The point `s` units along the outline.
    D2D1_POINT_2F at(float s) const {
        const float pi = std::numbers::pi_v<float>;
        auto corner = [&](float cx, float cy, float from, float along) -> D2D1_POINT_2F {
            float a = from + (radius > 0 ? along / radius : 0);
            return {cx + radius * std::cos(a), cy + radius * std::sin(a)};
        };
        if (s < side_x()) return {left + radius + s, top};
        s -= side_x();
        if (s < quarter()) return corner(right - radius, top + radius, -pi / 2, s);
        s -= quarter();
        if (s < side_y()) return {right, top + radius + s};
        s -= side_y();
        if (s < quarter()) return corner(right - radius, bottom - radius, 0, s);
        s -= quarter();
        if (s < side_x()) return {right - radius - s, bottom};
        s -= side_x();
        if (s < quarter()) return corner(left + radius, bottom - radius, pi / 2, s);
        s -= quarter();
        if (s < side_y()) return {left, bottom - radius - s};
        s -= side_y();
        return corner(left + radius, top + radius, pi, std::min(s, quarter()));
    }
};

} // namespace

void draw_dashed_rounded_rect(DrawContext& ctx, const D2D1_ROUNDED_RECT& round, float width, Colour colour) {
    RoundedOutline outline{std::min(round.rect.left, round.rect.right), std::min(round.rect.top, round.rect.bottom),
                           std::max(round.rect.left, round.rect.right), std::max(round.rect.top, round.rect.bottom), 0};
    outline.radius = std::clamp(std::min(round.radiusX, round.radiusY), 0.0f,
                                std::min(outline.right - outline.left, outline.bottom - outline.top) / 2);
    float length = outline.length();
    float dash = 2 * width; // Direct2D's dash: two widths drawn, two left out
    if (!(length > 0) || !(dash > 0) || length / dash > 4000) return;
    ComPtr<ID2D1GeometrySink> sink;
    ComPtr<ID2D1PathGeometry> geometry = open_figure_geometry(ctx, sink);
    if (!geometry) return;
    // Wine's Direct2D draws a dashed stroke style solid, so each dash is a figure of its own:
    // a straight part is one line (Wine's joins between lines in one direction go astray),
    // a curved part steps short enough to read as the curve.
    constexpr float STEP = 1;
    const std::array<float, 8> ends = outline.ends();
    for (float start = 0; start < length; start += 2 * dash) {
        float end = std::min(start + dash, length);
        sink->BeginFigure(outline.at(start), D2D1_FIGURE_BEGIN_HOLLOW);
        float s = start;
        for (size_t piece = 0; piece < ends.size() && s < end; ++piece) {
            if (ends[piece] <= s) continue;
            float stop = std::min(ends[piece], end);
            if (RoundedOutline::curved(piece))
                for (float step = s + STEP; step < stop; step += STEP) sink->AddLine(outline.at(step));
            if (stop > s) sink->AddLine(outline.at(stop));
            s = stop;
        }
        sink->EndFigure(D2D1_FIGURE_END_OPEN);
    }
    if (FAILED(sink->Close())) return;
    ctx.target->DrawGeometry(geometry.get(), ctx.solid(colour), width, ctx.res->stroke_style.get());
}

ComPtr<ID2D1LinearGradientBrush> create_linear_gradient_brush(DrawContext& ctx, float x0, float x1,
                                                              const GradientPair& p, float alpha) {
    D2D1_GRADIENT_STOP stops[2] = {{0, {p.r1, p.g1, p.b1, alpha}}, {1, {p.r2, p.g2, p.b2, alpha}}};
    ComPtr<ID2D1GradientStopCollection> collection;
    if (FAILED(ctx.target->CreateGradientStopCollection(stops, 2, D2D1_GAMMA_2_2, D2D1_EXTEND_MODE_CLAMP,
                                                        collection.put())) ||
        !collection)
        return {};
    ComPtr<ID2D1LinearGradientBrush> brush;
    if (FAILED(ctx.target->CreateLinearGradientBrush({{x0, 0}, {x1, 0}}, collection.get(), brush.put()))) return {};
    return brush;
}

void draw_button(DrawContext& ctx, const Rect& rect, std::string_view icon_key, std::string_view label,
                 const GradientPair& gradient, float h, float alpha) {
    Rect raised{rect.left, rect.top - h, rect.right, rect.bottom - h};
    float rho = (rect.bottom - rect.top) / 2;
    ID2D1SolidColorBrush* shadow =
        ctx.solid({gradient.r2, gradient.g2, gradient.b2, (0.6f + 0.4f * h) * 0.18f * alpha});
    ctx.target->FillRoundedRectangle({{rect.left + 3, rect.top - h + 4, rect.right - 3, rect.bottom - h + 4}, rho, rho},
                                     shadow);
    auto lighten = [h](float c) { return c + (1 - c) * 0.1f * h; };
    GradientPair body{lighten(gradient.r1), lighten(gradient.g1), lighten(gradient.b1),
                      lighten(gradient.r2), lighten(gradient.g2), lighten(gradient.b2)};
    if (auto brush = create_linear_gradient_brush(ctx, rect.left, rect.right, body, alpha))
        ctx.target->FillRoundedRectangle({to_d2d(raised), rho, rho}, brush.get());
    bool rtl = has_rtl_script(label);
    Colour white = WHITE.with_alpha(alpha);
    if (icon_key.empty()) {
        draw_island_text(ctx, label, rtl ? TextStyle::ButtonFa : TextStyle::CenterLabel, raised, white);
        return;
    }
    TextStyle style = rtl ? TextStyle::ButtonFa : TextStyle::Button;
    float w = measure_text_width(*ctx.res, label, style);
    float x0 = (rect.left + rect.right - (w + 20)) / 2;
    auto icon = ctx.res->icon_map.find(std::string(icon_key));
    if (icon != ctx.res->icon_map.end())
        draw_vector_icon(ctx, icon->second, x0 + 7, (raised.top + raised.bottom) / 2, 14, white);
    draw_island_text(ctx, label, style, {x0 + 20, raised.top, x0 + 22 + w, raised.bottom}, white);
}

void draw_icon_button(DrawContext& ctx, float x, float y, std::string_view glyph, float h, float alpha) {
    ctx.target->FillEllipse({{x, y}, 11.5f, 11.5f}, ctx.solid(WHITE.with_alpha((0.08f + 0.08f * h) * alpha)));
    draw_island_text(ctx, glyph, TextStyle::Icon13, {x - 12, y - 12, x + 12, y + 12},
                     WHITE.with_alpha((0.7f + 0.3f * h) * alpha));
}

void draw_page_header(DrawContext& ctx, UiLanguage language, float y, std::string_view title,
                      std::string_view subtitle, Colour subtitle_colour, float alpha) {
    TextStyle style = pair_style(TextStyle::Title, language);
    float cy = y + 21;
    Rect box{98, cy - 11, 218, cy + 11};
    if (language == UiLanguage::Persian) {
        std::string joined = std::string(title) + std::string(subtitle);
        draw_island_text(ctx, trim(joined), style, box, WHITE.with_alpha(alpha));
        return;
    }
    draw_island_text(ctx, title, style, box, WHITE.with_alpha(alpha));
    float w = measure_text_width(*ctx.res, title, style);
    draw_island_text(ctx, subtitle, style, {98 + w, cy - 11, 258, cy + 11}, subtitle_colour.with_alpha(alpha));
}

void draw_battery_vector(DrawContext& ctx, const Rect& box, int level, bool charging, Colour colour) {
    // A 16 × 9 body with a nub, centred in the glyph's box and scaled to its height.
    float cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    float u = std::min(box.right - box.left, box.bottom - box.top) / 18;
    Rect body{cx - 8.5f * u, cy - 4.5f * u, cx + 7 * u, cy + 4.5f * u};
    ID2D1SolidColorBrush* brush = ctx.solid(colour);
    ctx.target->DrawRoundedRectangle({to_d2d(body), 1.8f * u, 1.8f * u}, brush, 1.2f * u);
    ctx.target->FillRoundedRectangle({{body.right + 0.9f * u, cy - 2 * u, body.right + 2.2f * u, cy + 2 * u}, 0.6f * u, 0.6f * u},
                                     brush);
    float inner = (body.right - body.left) - 3 * u;
    float fill = inner * static_cast<float>(std::clamp(level, 0, 10)) / 10;
    if (fill > 0.1f)
        ctx.target->FillRoundedRectangle({{body.left + 1.5f * u, body.top + 1.5f * u, body.left + 1.5f * u + fill,
                                           body.bottom - 1.5f * u}, 0.8f * u, 0.8f * u}, brush);
    if (charging) {
        const D2D1_POINT_2F bolt[] = {{cx + 0.5f * u, cy - 4 * u}, {cx - 2.5f * u, cy + 0.6f * u},
                                      {cx - 0.2f * u, cy + 0.6f * u}, {cx - 0.8f * u, cy + 4 * u},
                                      {cx + 2.2f * u, cy - 0.6f * u}, {cx + 0.1f * u, cy - 0.6f * u}};
        Colour dark{0, 0, 0, colour.a};
        ComPtr<ID2D1GeometrySink> sink;
        ComPtr<ID2D1PathGeometry> geometry = open_figure_geometry(ctx, sink);
        if (!geometry) return;
        sink->BeginFigure(bolt[0], D2D1_FIGURE_BEGIN_FILLED);
        for (size_t i = 1; i < std::size(bolt); ++i) sink->AddLine(bolt[i]);
        sink->EndFigure(D2D1_FIGURE_END_CLOSED);
        if (FAILED(sink->Close())) return;
        ctx.target->DrawGeometry(geometry.get(), ctx.solid(dark), 1.2f * u, ctx.res->stroke_style.get());
        ctx.target->FillGeometry(geometry.get(), ctx.solid(colour));
    }
}

} // namespace orlu

// The buddy mascot drawn on any render target through a borrowed canvas.
// UI thread of the window that draws it.
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "platform/win_strings.h"
#include "render/painter_win.h"
#include "render/text_walker_win.h"

namespace orlu {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

struct BuddyColours {
    Colour body, legs, eyes, sparkle_rest;
};

BuddyColours colours_of(uint8_t flavour) {
    if (flavour == 1)
        return {{0.42f, 0.50f, 0.98f, 1}, {0.25f, 0.30f, 0.72f, 1}, rgb255(10, 14, 40), {0.82f, 0.88f, 1.0f, 1}};
    return {{0.86f, 0.47f, 0.34f, 1}, {0.62f, 0.31f, 0.22f, 1}, rgb255(28, 14, 10), {1.0f, 0.86f, 0.72f, 1}};
}

ID2D1SolidColorBrush* paint(const BuddyCanvas& c, Colour colour) {
    c.brush->SetColor({colour.r, colour.g, colour.b, colour.a});
    c.brush->SetOpacity(1);
    return c.brush;
}

void line(const BuddyCanvas& c, float x0, float y0, float x1, float y1, float width, Colour colour) {
    c.target->DrawLine({x0, y0}, {x1, y1}, paint(c, colour), width, c.stroke_style);
}

struct Segment {
    D2D1_POINT_2F from, to;
};

// Lines of one colour and width drawn as one path of open figures: one drawing call for all
// of them, where each call costs a buffer made and filled on every frame under Wine (the
// ray burst's six lines were six calls). Each figure is stroked as DrawLine strokes it.
void lines(const BuddyCanvas& c, std::span<const Segment> segments, float width, Colour colour) {
    auto opened = open_path(c.factory);
    if (!opened) {
        for (const Segment& s : segments) line(c, s.from.x, s.from.y, s.to.x, s.to.y, width, colour);
        return;
    }
    auto [geometry, sink] = opened.release_value();
    for (const Segment& s : segments) {
        sink->BeginFigure(s.from, D2D1_FIGURE_BEGIN_HOLLOW);
        sink->AddLine(s.to);
        sink->EndFigure(D2D1_FIGURE_END_OPEN);
    }
    if (FAILED(sink->Close())) return;
    c.target->DrawGeometry(geometry.get(), paint(c, colour), width, c.stroke_style);
}

void ellipse(const BuddyCanvas& c, float x, float y, float rx, float ry, Colour colour) {
    c.target->FillEllipse({{x, y}, rx, ry}, paint(c, colour));
}

float smoothstep(float x) {
    float t = std::clamp(x, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

D2D1_MATRIX_3X2_F multiply(const D2D1_MATRIX_3X2_F& a, const D2D1_MATRIX_3X2_F& b) {
    return {a._11 * b._11 + a._12 * b._21, a._11 * b._12 + a._12 * b._22,
            a._21 * b._11 + a._22 * b._21, a._21 * b._12 + a._22 * b._22,
            a._31 * b._11 + a._32 * b._21 + b._31, a._31 * b._12 + a._32 * b._22 + b._32};
}


// Takes the first glyph run of a layout and hands its outline, placed at the run's
// baseline origin, to a sink.
class FirstRun final : public TextWalker {
public:
    FirstRun() : TextWalker(false) {}
    ID2D1GeometrySink* sink = nullptr;
    bool outlined = false;
    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE, const DWRITE_GLYPH_RUN* run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION*, IUnknown*) override {
        if (outlined || run->isSideways || (run->bidiLevel & 1)) return E_FAIL; // one upright run only
        // The outline is given from the baseline origin: each glyph is moved there by its
        // offset (up is a positive ascender offset).
        std::vector<DWRITE_GLYPH_OFFSET> offsets(run->glyphCount);
        for (UINT32 i = 0; i < run->glyphCount; ++i) {
            DWRITE_GLYPH_OFFSET own = run->glyphOffsets ? run->glyphOffsets[i] : DWRITE_GLYPH_OFFSET{};
            offsets[i] = {own.advanceOffset + x, own.ascenderOffset - y};
        }
        outlined = SUCCEEDED(run->fontFace->GetGlyphRunOutline(run->fontEmSize, run->glyphIndices, run->glyphAdvances,
                                                               offsets.data(), run->glyphCount, FALSE, FALSE, sink));
        return outlined ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) override {
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) override {
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, WINBOOL, WINBOOL,
                                               IUnknown*) override {
        return E_FAIL;
    }
};

template <typename T> void append_bytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A letter's glyphs as one path, placed in its 16 × 18 box as the text would set them (from
// the box's top-left), kept with the island's paths; none when it cannot be made (the
// letter is then drawn as text). Under Wine a text costs more than a fill of its size (its
// glyphs are rasterised anew at each call), and the sleeping buddy draws two at every frame.
ID2D1PathGeometry* letter_outline(const DrawResources& kept, IDWriteTextFormat* format, std::string_view letter) {
    std::string key = "buddy letter ";
    append_bytes(key, static_cast<const void*>(format));
    key += letter;
    return kept_path(kept, std::move(key), [&](ID2D1GeometrySink* sink) {
        std::wstring wide = to_wide(letter);
        ComPtr<IDWriteTextLayout> layout;
        if (!kept.dwrite_factory || FAILED(kept.dwrite_factory->CreateTextLayout(
                                        wide.c_str(), static_cast<UINT32>(wide.size()), format, 16, 18, layout.put())))
            return false;
        FirstRun run;
        run.sink = sink;
        return SUCCEEDED(layout->Draw(nullptr, &run, 0, 0)) && run.outlined;
    });
}

// A rounded rectangle as a filled figure: its corners are quarter circles of cubic Béziers.
void add_rounded(ID2D1GeometrySink* sink, D2D1_RECT_F r, float radius) {
    const float k = 0.5522848f * radius; // a quarter circle's control points
    sink->BeginFigure({r.left + radius, r.top}, D2D1_FIGURE_BEGIN_FILLED);
    sink->AddLine({r.right - radius, r.top});
    sink->AddBezier({{r.right - radius + k, r.top}, {r.right, r.top + radius - k}, {r.right, r.top + radius}});
    sink->AddLine({r.right, r.bottom - radius});
    sink->AddBezier({{r.right, r.bottom - radius + k}, {r.right - radius + k, r.bottom}, {r.right - radius, r.bottom}});
    sink->AddLine({r.left + radius, r.bottom});
    sink->AddBezier({{r.left + radius - k, r.bottom}, {r.left, r.bottom - radius + k}, {r.left, r.bottom - radius}});
    sink->AddLine({r.left, r.top + radius});
    sink->AddBezier({{r.left, r.top + radius - k}, {r.left + radius - k, r.top}, {r.left + radius, r.top}});
    sink->EndFigure(D2D1_FIGURE_END_CLOSED);
}

// The two legs and the antenna (a line of width 2 with round caps is the capsule around
// it), which share a colour, as one path: one drawing call where there were three.
ID2D1PathGeometry* legs_and_antenna(const DrawResources& kept, float x, float y) {
    std::string key = "buddy legs ";
    append_bytes(key, x);
    append_bytes(key, y);
    return kept_path(kept, std::move(key), [&](ID2D1GeometrySink* sink) {
        sink->SetFillMode(D2D1_FILL_MODE_WINDING);
        add_rounded(sink, {x - 12, y + 12, x - 5, y + 20}, 2.5f);
        add_rounded(sink, {x + 5, y + 12, x + 12, y + 20}, 2.5f);
        add_rounded(sink, {x - 1, y - 28, x + 1, y - 18}, 1);
        return true;
    });
}

} // namespace

void draw_sparkle(const BuddyCanvas& c, float x, float y, float r, Colour colour) {
    auto opened = open_path(c.factory);
    if (!opened) return;
    auto [geometry, sink] = opened.release_value();
    float k = 0.32f * r;
    const D2D1_POINT_2F points[] = {{x, y - r}, {x + k, y - k}, {x + r, y}, {x + k, y + k},
                                    {x, y + r}, {x - k, y + k}, {x - r, y}, {x - k, y - k}};
    sink->BeginFigure(points[0], D2D1_FIGURE_BEGIN_FILLED);
    for (size_t i = 1; i < std::size(points); ++i) sink->AddLine(points[i]);
    sink->EndFigure(D2D1_FIGURE_END_CLOSED);
    if (FAILED(sink->Close())) return;
    c.target->FillGeometry(geometry.get(), paint(c, colour));
    c.target->DrawGeometry(geometry.get(), paint(c, colour), 2, c.stroke_style);
}

void draw_sleep_z(const BuddyCanvas& c, std::string_view letter, float x, float y, Colour colour) {
    if (!c.letter_format) return;
    const D2D1_RECT_F box{x - 8, y - 9, x + 8, y + 9};
    if (ID2D1PathGeometry* outline = c.kept ? letter_outline(*c.kept, c.letter_format, letter) : nullptr) {
        D2D1_MATRIX_3X2_F outer;
        c.target->GetTransform(&outer);
        c.target->SetTransform(multiply({1, 0, 0, 1, box.left, box.top}, outer));
        c.target->FillGeometry(outline, paint(c, colour));
        c.target->SetTransform(outer);
        return;
    }
    std::wstring wide = to_wide(letter);
    c.target->DrawText(wide.c_str(), static_cast<UINT32>(wide.size()), c.letter_format, box, paint(c, colour),
                       D2D1_DRAW_TEXT_OPTIONS_NONE, DWRITE_MEASURING_MODE_NATURAL);
}

void draw_ray_burst(const BuddyCanvas& c, float x, float y, float r, float width, Colour colour, float phase) {
    Segment rays[6];
    for (int k = 0; k < 6; ++k) {
        float theta = phase + 0.26f + static_cast<float>(k) * PI / 6;
        float dx = r * std::cos(theta), dy = r * std::sin(theta);
        rays[k] = {{x - dx, y - dy}, {x + dx, y + dy}};
    }
    lines(c, rays, width, colour);
}

void draw_buddy(const BuddyCanvas& c, float x, float y, const BuddyInput& input, float a, uint8_t flavour) {
    if (a <= 0.01f) return;
    BuddyFigure f = buddy_figure(input);
    BuddyColours col = colours_of(flavour);
    float L = f.scale, h = f.lift;
    auto with = [a](Colour colour, float k = 1) { return colour.with_alpha(k * a); };

    if (c.glow_brush) {
        c.glow_brush->SetCenter({x, y + 6});
        c.glow_brush->SetGradientOriginOffset({0, 0});
        c.glow_brush->SetRadiusX(46 * L);
        c.glow_brush->SetRadiusY(40 * L);
        c.glow_brush->SetOpacity(f.glow_opacity * a);
        c.target->FillEllipse({{x, y + 6}, 46 * L, 40 * L}, c.glow_brush);
    }
    float m = std::clamp(h / 14 + 1, 0.4f, 1.0f);
    ellipse(c, x, y + 23, 17 * L * m, 3 * L, {0, 0, 0, 0.5f * a * m});

    D2D1_MATRIX_3X2_F outer;
    c.target->GetTransform(&outer);
    float fx = x, fy = y + 20; // the feet stay where they are
    D2D1_MATRIX_3X2_F body{f.sx * L, 0, 0, f.sy * L, fx * (1 - f.sx * L), fy * (1 - f.sy * L) + h};
    c.target->SetTransform(multiply(body, outer));

    Colour legs = with(col.legs);
    if (ID2D1PathGeometry* limbs = c.kept ? legs_and_antenna(*c.kept, x, y) : nullptr) {
        c.target->FillGeometry(limbs, paint(c, legs));
    } else {
        c.target->FillRoundedRectangle({{x - 12, y + 12, x - 5, y + 20}, 2.5f, 2.5f}, paint(c, legs));
        c.target->FillRoundedRectangle({{x + 5, y + 12, x + 12, y + 20}, 2.5f, 2.5f}, paint(c, legs));
        line(c, x, y - 19, x, y - 27, 2, legs);
    }
    c.target->FillRoundedRectangle({{x - 23, y - 20, x + 23, y + 16}, 15, 15}, paint(c, with(col.body)));
    ellipse(c, x - 8, y - 11, 10, 4.5f, with(WHITE, 0.13f));

    Colour sparkle = input.pose == BuddyPose::NeedsYou ? Colour{1.0f, 0.85f, 0.3f, 1}
                     : input.pose == BuddyPose::Happy  ? Colour{0.55f, 1.0f, 0.7f, 1}
                                                       : col.sparkle_rest;
    draw_ray_burst(c, x, y - 30.5f, 4.6f, 1.6f, with(sparkle), f.sparkle_phase);
    Colour eyes = with(col.eyes);
    if (f.closed_eyes) {
        const Segment closed[] = {{{x - 8.5f - 3.4f, y - 1}, {x - 8.5f + 3.4f, y - 1}},
                                  {{x + 8.5f - 3.4f, y - 1}, {x + 8.5f + 3.4f, y - 1}}};
        lines(c, closed, 2, eyes);
    } else if (f.happy_eyes) {
        Segment carets[4];
        for (int i = 0; i < 2; ++i) {
            float ex = i == 0 ? x - 8.5f : x + 8.5f;
            carets[2 * i] = {{ex - 3.6f, y - 0.4f}, {ex, y - 4.4f}};
            carets[2 * i + 1] = {{ex, y - 4.4f}, {ex + 3.6f, y - 0.4f}};
        }
        lines(c, carets, 2.1f, eyes);
        ellipse(c, x - 14, y + 5, 3.4f, 2, {1.0f, 0.47f, 0.47f, 0.4f * a});
        ellipse(c, x + 14, y + 5, 3.4f, 2, {1.0f, 0.47f, 0.47f, 0.4f * a});
    } else {
        float w = f.wide_eyes ? 3.3f : 2.8f;
        float eh = f.wide_eyes ? 5.6f : 4.6f;
        float o = f.wide_eyes ? 1 : f.openness;
        for (float ex : {x - 8.5f + f.look_x, x + 8.5f + f.look_x}) {
            float ey = y - 2 + f.look_y;
            ellipse(c, ex, ey, w, std::fmax(eh * o, 0.6f), eyes);
            if (o > 0.5f) ellipse(c, ex + 1, ey - 1.8f, 1, 1, with(WHITE, 0.9f));
        }
        if (f.wide_eyes) ellipse(c, x + 0.5f * f.look_x, y + 8, 2, 2.4f, eyes);
    }
    c.target->SetTransform(outer);

    float t = input.t, d = input.state_seconds;
    if (input.pose == BuddyPose::Happy) {
        if (d < 1.4f) {
            float R = (22 + 26 * smoothstep(d / 1.4f)) * L;
            for (int i = 0; i < 7; ++i) {
                float theta = 0.4f + static_cast<float>(i) * 2 * PI / 7;
                Colour star = i % 2 == 0 ? Colour{1.0f, 0.86f, 0.5f, 1} : Colour{0.55f, 1.0f, 0.7f, 1};
                draw_sparkle(c, x + R * std::cos(theta), y - 4 + 0.85f * R * std::sin(theta), (1 - 0.6f * d / 1.4f) * 3.2f,
                             star.with_alpha((1 - d / 1.4f) * a));
            }
        }
        Colour twinkle{1.0f, 0.9f, 0.6f, 1};
        draw_sparkle(c, x - 24 * L, y - 22 * L, 2.4f, twinkle.with_alpha((0.5f + 0.5f * std::sin(2.4f * t)) * 0.7f * a));
        draw_sparkle(c, x + 25 * L, y - 10 * L, 2.4f, twinkle.with_alpha((0.5f + 0.5f * std::sin(2.4f * t + 2)) * 0.7f * a));
    } else if (input.pose == BuddyPose::NeedsYou) {
        float bx = x + 22 * L, by = y - 26 * L + h;
        float r = 7.5f * (1 + 0.08f * std::sin(6 * t));
        ellipse(c, bx, by, r, r, {1.0f, 0.78f, 0.18f, a});
        draw_sleep_z(c, "!", bx, by, rgb255(30, 20, 0, a));
    } else if (input.pose == BuddyPose::Asleep) {
        for (float phase0 : {0.0f, 0.5f}) {
            float phi = std::fmod(t / 2.6f + phase0, 1.0f);
            if (phi < 0) phi += 1;
            draw_sleep_z(c, "z", x + (18 + 8 * phi) * L, y - (22 + 16 * phi) * L, WHITE.with_alpha((1 - phi) * 0.6f * a));
        }
    }
}

} // namespace orlu

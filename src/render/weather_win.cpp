// Weather pictures drawn from ellipses, rounded rectangles, lines and one polygon.
// UI thread only.
#include <cmath>
#include <numbers>

#include "render/painter_win.h"

namespace orlu {

namespace {

// Draws in a grid whose origin is the picture's centre and whose y grows downwards. at() scales a
// grid point by u and shifts it to (cx, cy); radii and line widths are scaled by u as well, so a
// shape keeps its proportions at any size.
struct WeatherPen {
    DrawContext& ctx;
    float cx, cy, u, alpha;
    bool day;

    D2D1_POINT_2F at(float a, float b) const { return {cx + a * u, cy + b * u}; }
    void ellipse(float a, float b, float rx, float ry, Colour c) const {
        ctx.target->FillEllipse({at(a, b), rx * u, ry * u}, ctx.solid(c.with_alpha(alpha)));
    }
    void line(float a0, float b0, float a1, float b1, float width, Colour c) const {
        ctx.target->DrawLine(at(a0, b0), at(a1, b1), ctx.solid(c.with_alpha(alpha)), width * u,
                             ctx.res->stroke_style.get());
    }
    void cloud(float ox, float oy, Colour c) const {
        ellipse(ox - 4.5f, oy + 1.5f, 5, 4.5f, c);
        ellipse(ox + 1, oy - 1.5f, 6.5f, 6, c);
        ellipse(ox + 6, oy + 1.5f, 4.5f, 4, c);
        D2D1_POINT_2F a = at(ox - 9.5f, oy + 1), b = at(ox + 10.5f, oy + 6);
        ctx.target->FillRoundedRectangle({{a.x, a.y, b.x, b.y}, 2.5f * u, 2.5f * u}, ctx.solid(c.with_alpha(alpha)));
    }
    void sun(float dx, float dy, float r) const {
        if (day) {
            ellipse(dx, dy, r, r, rgb255(255, 200, 70));
            // Eight rays 45 degrees apart, each from r + 2.5 to r + 5. With r = 5.5 they run from
            // 8 to 10.5, inside the grid's half-width of 12.
            for (int i = 0; i < 8; ++i) {
                float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
                float c = std::cos(a), s = std::sin(a);
                line(dx + (r + 2.5f) * c, dy + (r + 2.5f) * s, dx + (r + 5) * c, dy + (r + 5) * s, 1.6f,
                     rgb255(255, 200, 70));
            }
        } else {
            ellipse(dx, dy, r, r, rgb255(230, 230, 255));
            // The crescent is made by painting a near-black disc over the pale one, up and to the
            // right. The disc reaches past the moon's edge, so it blends in only on a background
            // close to its own colour.
            ellipse(dx + 0.55f * r, dy - 0.35f * r, 0.85f * r, 0.85f * r, rgb255(22, 22, 26));
        }
    }
};

constexpr Colour CLOUD = rgb255(235, 240, 250);

} // namespace

void draw_weather_icon(DrawContext& ctx, float cx, float cy, float size, WeatherKind kind, bool is_day, float alpha) {
    // The grid is 24 units across: a size of 48 gives u = 2, so a point 9 units out lands 18 from
    // the centre.
    WeatherPen pen{ctx, cx, cy, size / 24, alpha, is_day};
    switch (kind) {
    case WeatherKind::Sun: pen.sun(0, 0, 5.5f); break;
    case WeatherKind::PartlyCloudy:
        // The sun goes first so that the cloud covers its lower right part.
        pen.sun(-3.5f, -3.5f, 4.5f);
        pen.cloud(2, 3, CLOUD);
        break;
    case WeatherKind::Cloud:
        pen.cloud(-1.5f, -2, rgb255(170, 176, 190));
        pen.cloud(1.5f, 2, CLOUD);
        break;
    case WeatherKind::Fog:
        for (float y : {-5.0f, 0.0f, 5.0f}) pen.line(-9, y, 9, y, 2, rgb255(200, 205, 215));
        break;
    case WeatherKind::Rain:
        pen.cloud(0, -3, CLOUD);
        // Each streak leans left as it falls: the first runs from (-5, 6) to (-7, 10.5).
        for (float dx : {-5.0f, 0.0f, 5.0f}) pen.line(dx, 6, dx - 2, 10.5f, 1.7f, rgb255(110, 170, 255));
        break;
    case WeatherKind::Snow:
        pen.cloud(0, -3, CLOUD);
        for (float dx : {-5.0f, 0.0f, 5.0f}) pen.ellipse(dx, 8.5f, 1.5f, 1.5f, rgb255(240, 245, 255));
        break;
    default: {
        pen.cloud(0, -3, CLOUD);
        // The bolt's outline stays 2 island units wide (draw_polygon's), whatever the size.
        const D2D1_POINT_2F bolt[] = {pen.at(1, 4), pen.at(-3, 9), pen.at(0, 9), pen.at(-1.5f, 13), pen.at(3.5f, 7.5f),
                                      pen.at(0.5f, 7.5f)};
        // The bolt bypasses the pen's own shape methods, so alpha has to be put into its colour
        // here.
        draw_polygon(ctx, bolt, rgb255(255, 205, 70, alpha));
        break;
    }
    }
}

} // namespace orlu

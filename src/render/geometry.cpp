#include "render/geometry.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"

namespace orlu {

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

float smooth01(float x) {
    float c = std::isnan(x) ? 0.0f : clamp01(x);
    return c * c * (3 - 2 * c);
}

IslandGeometry island_geometry(const IslandShape& shape) {
    bool floating = shape.style == IslandStyle::Floating;
    if (shape.tucked) {
        float top = floating ? 3.0f : -5.0f;
        return {210, top, 330, top + 10, 5, 0};
    }
    const SpringPositions& s = shape.springs;
    float hud = std::fmax(s[SPRING_HUD_SHOWN], 0.0f);
    float banner = std::min(std::fmax(s[SPRING_BANNER_SHOWN], 0.0f), 1.1f);
    float e = clamp01(s[SPRING_EXPAND]);
    float expand = s[SPRING_EXPAND]; // unclamped: an overshoot grows the panel
    float hc = 34 + 3 * s[SPRING_HOVER_BOUNCE] + 4 * std::min(hud, 1.2f);
    float hb = hc + (66 - hc) * banner;
    float height = std::fmax(hb + (176 + 28 * s[SPRING_PAGE_DOTS] - hb) * expand, 6.0f);
    float wc = s[SPRING_COMPACT_WIDTH] + 10 * s[SPRING_HOVER_BOUNCE];
    float w1 = wc + (248 - wc) * hud;
    float w2 = w1 + (360 - w1) * banner;
    float width = w2 + (404 - w2) * s[SPRING_OPEN];
    IslandGeometry g;
    g.left = ISLAND_CENTER_X - width / 2;
    g.right = ISLAND_CENTER_X + width / 2;
    if (!floating) {
        g.top = 0;
        g.bottom = height;
        g.flare = 8 + 7 * e;
        g.radius = std::fmax(std::min(12 + 22 * e, height - g.flare - 1), 1.0f);
    } else {
        g.top = 8;
        g.bottom = height + 8;
        g.flare = 0;
        g.radius = std::min(hb / 2 + (34 - hb / 2) * e, height / 2);
    }
    return g;
}

std::array<Rect, 2> body_inside_rects(const IslandGeometry& g) {
    constexpr float IN = 1;
    auto upright = [](Rect r) { return r.right > r.left && r.bottom > r.top ? r : Rect{}; };
    float corners = g.bottom - g.radius;
    return {upright({g.left + IN, g.top + IN, g.right - IN, corners}),
            upright({g.left + g.radius, corners, g.right - g.radius, g.bottom - IN})};
}

LayerOpacities layer_opacities(const SpringPositions& s) {
    float e1 = s[SPRING_EXPAND];
    float h = clamp01(s[SPRING_HUD_SHOWN]);
    float b = clamp01(s[SPRING_BANNER_SHOWN]);
    LayerOpacities o;
    o.shadow = clamp01(e1);
    o.glow_fade = clamp01(1 - 3 * e1);
    o.content = clamp01(1 - 4 * e1) * clamp01(1 - 2.2f * h) * clamp01(1 - 2.5f * b);
    o.hud = smooth01((h - 0.35f) / 0.65f) * clamp01(1 - 3 * e1);
    o.banner = smooth01((b - 0.45f) / 0.55f) * clamp01(1 - 3 * e1);
    o.pages = smooth01((e1 - 0.24f) / 0.56f);
    return o;
}

std::array<ShadowBand, 7> shadow_bands(const IslandGeometry& g, float strength) {
    std::array<ShadowBand, 7> bands{};
    auto edge = [](int i) { return i < 0 ? 0.0f : 1.5f + 1.9f * static_cast<float>(i); };
    for (int i = 0; i < 7; ++i) {
        float d = (edge(i) + edge(i - 1)) / 2;
        // Each band shows the combined darkness of the notional layers that reach it.
        float clear = 1;
        for (int j = i; j < 7; ++j) clear *= 1 - 0.055f * strength * static_cast<float>(7 - j) / 7;
        bands[static_cast<size_t>(i)] = {
            .rect = {g.left - d, g.top - 60, g.right + d, g.bottom + 3 + d},
            .radius = g.radius + d,
            .stroke_width = edge(i) - edge(i - 1),
            .alpha = 1 - clear,
        };
    }
    return bands;
}

WindowRegion island_window_region(const IslandGeometry& g, bool tucked, float scale, int32_t surface_width,
                                  int32_t surface_height) {
    float x0 = tucked ? g.left - 30 : g.left - g.flare - 18;
    float x1 = tucked ? g.right + 30 : g.right + g.flare + 18;
    float y1 = tucked ? 16 : g.bottom + 22;
    int32_t w = std::max(surface_width, 1);
    int32_t h = std::max(surface_height, 1);
    WindowRegion region;
    region.x = std::clamp(saturating_cast<int32_t>(std::floor(x0 * scale)), 0, w - 1);
    region.width = std::clamp(saturating_cast<int32_t>(std::ceil(x1 * scale)), region.x + 1, w) - region.x;
    region.height = std::clamp(saturating_cast<int32_t>(std::ceil(y1 * scale)), 1, h);
    return region;
}

PixelRect dirty_pixels(std::span<const Rect> dirty, float scale, const WindowRegion& window) {
    if (dirty.empty()) return {0, 0, window.width, window.height};
    Rect u = dirty.front();
    for (const Rect& r : dirty) {
        u.left = std::min(u.left, r.left);
        u.top = std::min(u.top, r.top);
        u.right = std::max(u.right, r.right);
        u.bottom = std::max(u.bottom, r.bottom);
    }
    PixelRect p;
    p.left = std::max(saturating_cast<int32_t>(std::floor(u.left * scale)) - window.x, 0);
    p.top = std::max(saturating_cast<int32_t>(std::floor(u.top * scale)), 0);
    p.right = std::min(saturating_cast<int32_t>(std::ceil(u.right * scale)) - window.x, window.width);
    p.bottom = std::min(saturating_cast<int32_t>(std::ceil(u.bottom * scale)), window.height);
    return p;
}

Affine compose(const Affine& a, const Affine& b) {
    return {
        a.m11 * b.m11 + a.m12 * b.m21,
        a.m11 * b.m12 + a.m12 * b.m22,
        a.m21 * b.m11 + a.m22 * b.m21,
        a.m21 * b.m12 + a.m22 * b.m22,
        a.dx * b.m11 + a.dy * b.m21 + b.dx,
        a.dx * b.m12 + a.dy * b.m22 + b.dy,
    };
}

Affine target_matrix(const Affine& layer, float offset_x, float offset_y, float scale) {
    Affine m = layer;
    m.dx -= offset_x / scale;
    m.dy -= offset_y / scale;
    return m;
}

float glow_pulse(AgentShown state, float t) {
    switch (state) {
    case AgentShown::NeedsYou: return 0.62f + 0.38f * std::sin(4.2f * t);
    case AgentShown::Working: return 0.78f + 0.22f * std::sin(2.2f * t);
    default: return 0.9f;
    }
}

} // namespace orlu

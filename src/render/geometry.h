#pragma once
// The island's outline, the opacity of each layer of a frame, the drop shadow's bands, the
// window's region of the island surface and the transform convention. Pure functions of
// the springs; the painter, hit testing and the window procedure share them.
#include <array>
#include <cstdint>
#include <span>

#include "core/springs.h"   // the roles of the fixed springs
#include "render/island_types.h"

namespace orlu {

inline constexpr float ISLAND_CENTER_X = 270;
// Positions of the 21 fixed springs, as they are this frame.
using SpringPositions = std::array<float, FIXED_SPRING_COUNT>;

struct IslandShape {
    bool tucked = false;
    IslandStyle style = IslandStyle::Attached;
    SpringPositions springs{};
};

struct Rect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool operator==(const Rect&) const = default;
};

// In island units. `flare` is the radius of the attached island's concave top corners;
// 0 when floating or tucked.
struct IslandGeometry {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    float radius = 0;
    float flare = 0;
};

IslandGeometry island_geometry(const IslandShape& shape);

// Two upright rectangles wholly inside an attached island's body (flare above 0), a unit
// in from its edges: the tall part between the sides above the bottom corners, and the
// strip between those corners. Empty rectangles where the body is too small for them.
std::array<Rect, 2> body_inside_rects(const IslandGeometry& g);

float clamp01(float x);
// c²(3 − 2c) with c = clamp(x, 0, 1).
float smooth01(float x);

// Opacity of each layer of a frame; a layer at 0 or below is skipped.
struct LayerOpacities {
    float shadow = 0;  // the shadow's strength h1; drawn when above 0.01
    float glow_fade = 0; // multiplies the agent glow's strength
    float content = 0; // collapsed content and face
    float hud = 0;
    float banner = 0;
    float pages = 0;
};
LayerOpacities layer_opacities(const SpringPositions& springs);

struct ShadowBand {
    Rect rect;
    float radius = 0;
    float stroke_width = 0;
    float alpha = 0;
};
// Seven stroked rounded rectangles around the body, innermost first.
std::array<ShadowBand, 7> shadow_bands(const IslandGeometry& g, float strength);

// The part of the island surface the window shows, in device pixels.
struct WindowRegion {
    int32_t x = 0; // offset of the window inside the surface
    int32_t width = 1;
    int32_t height = 1;
};
WindowRegion island_window_region(const IslandGeometry& g, bool tucked, float scale, int32_t surface_width,
                                  int32_t surface_height);

// The union of dirty rectangles (island units) in window pixels, clamped to the window.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const PixelRect&) const = default;
};
PixelRect dirty_pixels(std::span<const Rect> dirty, float scale, const WindowRegion& window);

// A 3×2 affine matrix laid out as Direct2D's: x' = x·m11 + y·m21 + dx, y' = x·m12 + y·m22 + dy.
struct Affine {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    static Affine scale_about(float s, float cx, float cy) { return {s, 0, 0, s, cx * (1 - s), cy * (1 - s)}; }
    static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    bool operator==(const Affine&) const = default;
};
// First `first`, then `then`.
Affine compose(const Affine& first, const Affine& then);
// The matrix a layer in island units gives the render target: its translation reduced by
// the surface offset in island units, so that drawing lands in the bound part of the surface.
Affine target_matrix(const Affine& layer, float offset_x, float offset_y, float scale);

// The agent-status glow's pulse for a state, t seconds after the App was built.
float glow_pulse(AgentShown state, float seconds);

} // namespace orlu

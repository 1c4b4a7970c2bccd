#pragma once
// The island's frame painter and what it needs of a frame, taken from the App by the
// frame rendering pass. UI thread only.
#include <functional>
#include <optional>
#include <vector>

#include "render/buddy.h"
#include "render/compact.h"
#include "render/draw_win.h"
#include "render/weather.h"
#include "render/wing_items.h"

namespace orlu {

struct ArtBrush {
    ComPtr<ID2D1BitmapBrush> brush;
    uint32_t edge = 0; // the image's edge in pixels
};

// What the agent wings show for the session on display.
struct AgentWing {
    std::string elapsed;                     // the turn's duration, formatted; may be empty
    std::optional<std::string> todo_progress; // "3/7", digits already localised
    std::string activity_glyph;              // the live activity's Segoe Fluent Icons glyph
};

struct FocusRing {
    FocusMode mode = FocusMode::Focus;
    float remaining_seconds = 0;
};

// Everything one frame of the island reads.
struct FrameInput {
    IslandShape shape;
    float glow = 0;                // position of the agent-glow spring
    AgentShown agent_status = AgentShown::None;
    float seconds = 0;             // since the App was built: the clock of pulses and the equaliser
    std::optional<float> blink_seconds;
    bool face = true;
    std::vector<RestItem> rest_left, rest_right;
    CompactContent left_slot = CompactContent::Nothing;  // kinds kept while fading out
    CompactContent right_slot = CompactContent::Nothing;
    bool playing = false;
    float audio_level = 0;
    Colour accent{1.0f, 0.216f, 0.373f, 1};
    Colour previous_accent{1.0f, 0.216f, 0.373f, 1};
    const ArtBrush* art = nullptr;
    const ArtBrush* previous_art = nullptr;
    WingSources wing;
    std::optional<AgentWing> agent; // present while a session is shown
    std::optional<FocusRing> focus;
    bool water_due = false;
    // Window pixels of the body's opaque core that the pages paint opaque whatever lies under
    // them (the morph's page bitmap shown over black): the core's clear leaves them out, so
    // that they are shaded once. Empty: none.
    PixelRect core_left_to_pages{};
    // Layers drawn by other painters, each with its opacity; absent draws nothing.
    std::function<void(DrawContext&, float opacity)> paint_hud;
    std::function<void(DrawContext&, float opacity)> paint_banner;
    std::function<void(DrawContext&, float progress, const IslandGeometry&)> paint_pages;
};

// One frame in the order: tucked pill (alone), shadow, body, agent glow, collapsed
// content and face, HUD, banner, pages. Fails only when the body cannot be built.
Result<void> paint_island(DrawContext& ctx, const FrameInput& frame, const IslandGeometry& g, CompactContent left,
                          CompactContent right);

// The drop shadow alone, as paint_island draws it under the body at `strength` (the shadow
// layer's opacity): the fill under the body's edges and the seven bands around it.
void paint_shadow(DrawContext& ctx, const IslandGeometry& g, float strength);

// The window pixels the island's body paints opaque black whatever lay under them: a box
// inside the body, between its sides and above its bottom corners, in device pixels from
// the window's top-left with the window `offset_x` pixels into the surface. Empty for the
// tucked pill. A frame need not clear these pixels before it paints the island.
PixelRect opaque_body_pixels(const IslandGeometry& g, bool tucked, float scale, float offset_x);

void draw_rest_items(DrawContext& ctx, const FrameInput& frame, std::span<const RestItem> items, const Rect& wing,
                     WingSide side, float alpha);
void draw_equalizer(DrawContext& ctx, const FrameInput& frame, float right_x, float cy, float max_height, float bar_width,
                    float gap, float opacity);
void draw_album_art(DrawContext& ctx, const FrameInput& frame, const Rect& rect, float radius, float opacity,
                    TextStyle placeholder_style);
void draw_weather_icon(DrawContext& ctx, float cx, float cy, float size, WeatherKind kind, bool is_day, float alpha);

// The mascot draws through a borrowed canvas so that any render target can show it.
struct BuddyCanvas {
    ID2D1RenderTarget* target = nullptr;
    ID2D1Factory* factory = nullptr;
    ID2D1SolidColorBrush* brush = nullptr;
    ID2D1StrokeStyle* stroke_style = nullptr;
    ID2D1RadialGradientBrush* glow_brush = nullptr;
    IDWriteTextFormat* letter_format = nullptr;
    // Keeps the paths the buddy fills at every frame (its letters' glyphs, its legs and
    // antenna as one); without it those are drawn as text and separate shapes.
    const DrawResources* kept = nullptr;
};
// k: 0 Claude Code, 1 Codex.
void draw_buddy(const BuddyCanvas& canvas, float x, float y, const BuddyInput& input, float alpha, uint8_t flavour);
void draw_sparkle(const BuddyCanvas& canvas, float x, float y, float r, Colour colour);
void draw_sleep_z(const BuddyCanvas& canvas, std::string_view letter, float x, float y, Colour colour);
void draw_ray_burst(const BuddyCanvas& canvas, float x, float y, float r, float width, Colour colour, float phase);

} // namespace orlu

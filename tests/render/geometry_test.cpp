#include "render/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "render/compact.h"

namespace orlu {
namespace {

SpringPositions rest_springs(float compact_width) {
    SpringPositions s{};
    s[SPRING_COMPACT_WIDTH] = compact_width;
    return s;
}

TEST(IslandGeometry, Examples) {
    struct Case {
        const char* name;
        IslandShape shape;
        IslandGeometry expected;
    };
    SpringPositions open = rest_springs(120);
    open[SPRING_OPEN] = 1;
    open[SPRING_EXPAND] = 1;
    SpringPositions open_strip = open;
    open_strip[SPRING_PAGE_DOTS] = 1;
    SpringPositions hud = rest_springs(120);
    hud[SPRING_HUD_SHOWN] = 1;
    SpringPositions banner = rest_springs(120);
    banner[SPRING_BANNER_SHOWN] = 1;
    SpringPositions overshoot = open;
    overshoot[SPRING_EXPAND] = 1.1f;
    const Case cases[] = {
        {"collapsed attached", {false, IslandStyle::Attached, rest_springs(150)}, {195, 0, 345, 34, 12, 8}},
        {"open attached", {false, IslandStyle::Attached, open}, {68, 0, 472, 176, 34, 15}},
        {"open with the page strip", {false, IslandStyle::Attached, open_strip}, {68, 0, 472, 204, 34, 15}},
        {"collapsed floating", {false, IslandStyle::Floating, rest_springs(150)}, {195, 8, 345, 42, 17, 0}},
        {"open floating", {false, IslandStyle::Floating, open}, {68, 8, 472, 184, 34, 0}},
        {"tucked attached", {true, IslandStyle::Attached, open}, {210, -5, 330, 5, 5, 0}},
        {"tucked floating", {true, IslandStyle::Floating, open}, {210, 3, 330, 13, 5, 0}},
        {"HUD", {false, IslandStyle::Attached, hud}, {146, 0, 394, 38, 12, 8}},
        {"banner", {false, IslandStyle::Attached, banner}, {90, 0, 450, 66, 12, 8}},
        {"expand overshooting", {false, IslandStyle::Attached, overshoot}, {68, 0, 472, 34 + 1.1f * 142, 34, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IslandGeometry g = island_geometry(c.shape);
        EXPECT_NEAR(g.left, c.expected.left, 1e-3);
        EXPECT_NEAR(g.top, c.expected.top, 1e-3);
        EXPECT_NEAR(g.right, c.expected.right, 1e-3);
        EXPECT_NEAR(g.bottom, c.expected.bottom, 1e-3);
        EXPECT_NEAR(g.radius, c.expected.radius, 1e-3);
        EXPECT_NEAR(g.flare, c.expected.flare, 1e-3);
    }
}

TEST(IslandGeometry, LayersFadeAsTheIslandOpensOrAPopUpGrows) {
    SpringPositions s{};
    LayerOpacities rest = layer_opacities(s);
    EXPECT_EQ(rest.content, 1);
    EXPECT_EQ(rest.pages, 0);
    EXPECT_EQ(rest.shadow, 0);

    s[SPRING_HUD_SHOWN] = 0.35f;
    EXPECT_EQ(layer_opacities(s).hud, 0); // invisible up to 0.35
    s[SPRING_HUD_SHOWN] = 1 / 2.2f;
    EXPECT_NEAR(layer_opacities(s).content, 0, 1e-6); // content gone by then

    SpringPositions open{};
    open[SPRING_EXPAND] = 1;
    LayerOpacities o = layer_opacities(open);
    EXPECT_EQ(o.content, 0);
    EXPECT_EQ(o.glow_fade, 0);
    EXPECT_EQ(o.pages, 1);
    EXPECT_EQ(o.shadow, 1);
}

TEST(IslandGeometry, ShadowBandsDarkenInwardAndDropBelow) {
    IslandGeometry g{68, 0, 472, 176, 34, 15};
    auto bands = shadow_bands(g, 1);
    const float alphas[] = {0.201f, 0.155f, 0.113f, 0.076f, 0.047f, 0.023f, 0.008f};
    const float reach[] = {1.5f, 3.4f, 5.3f, 7.2f, 9.1f, 11.0f, 12.9f};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bands[i].alpha, alphas[i], 0.0006);
        // The band's outer edge reaches its distance from the body at the sides.
        EXPECT_NEAR(g.left - bands[i].rect.left + bands[i].stroke_width / 2, reach[i], 1e-4);
        EXPECT_NEAR(bands[i].rect.bottom - bands[i].rect.right + g.right, g.bottom + 3, 1e-4);
        EXPECT_EQ(bands[i].rect.top, g.top - 60);
    }
    EXPECT_EQ(shadow_bands(g, 0)[0].alpha, 0);
}

// Whether a point lies in an attached body at least `margin` units from its outline: the
// straight sides above the bottom corners, the corners' quarter circles below them.
bool deep_in_attached_body(const IslandGeometry& g, float x, float y, float margin) {
    if (y < g.top + margin || y > g.bottom - margin || x < g.left + margin || x > g.right - margin) return false;
    float corner_y = g.bottom - g.radius;
    if (y <= corner_y) return true;
    float cx = x < ISLAND_CENTER_X ? g.left + g.radius : g.right - g.radius;
    if (x >= g.left + g.radius && x <= g.right - g.radius) return true;
    return std::hypot(x - cx, y - corner_y) <= g.radius - margin;
}

TEST(IslandGeometry, BodyInsideRectanglesLieAUnitInsideTheBody) {
    SpringPositions open = rest_springs(120);
    open[SPRING_OPEN] = 1;
    open[SPRING_EXPAND] = 1;
    SpringPositions half = rest_springs(120);
    half[SPRING_OPEN] = 0.5f;
    half[SPRING_EXPAND] = 0.5f;
    SpringPositions hud = rest_springs(120);
    hud[SPRING_HUD_SHOWN] = 1;
    const std::pair<const char*, SpringPositions> shapes[] = {
        {"collapsed", rest_springs(150)}, {"open", open}, {"half open", half}, {"HUD", hud}, {"narrow", rest_springs(10)}};
    for (const auto& [name, springs] : shapes) {
        SCOPED_TRACE(name);
        IslandGeometry g = island_geometry({false, IslandStyle::Attached, springs});
        float area = 0;
        for (const Rect& r : body_inside_rects(g)) {
            if (r == Rect{}) continue;
            area += (r.right - r.left) * (r.bottom - r.top);
            // Every point of the rectangle, its edges and corners included, is a unit inside.
            for (float fx = 0; fx <= 1.0f; fx += 0.125f)
                for (float fy = 0; fy <= 1.0f; fy += 0.125f) {
                    float x = r.left + fx * (r.right - r.left), y = r.top + fy * (r.bottom - r.top);
                    EXPECT_TRUE(deep_in_attached_body(g, x, y, 0.999f)) << x << "," << y;
                }
        }
        // Together they leave out only the squares of the bottom corners and the unit along
        // the edges.
        float body = (g.right - g.left) * (g.bottom - g.top);
        float edges = 2 * (g.bottom - g.top) + 2 * (g.right - g.left);
        EXPECT_GE(area, body - 2 * g.radius * g.radius - edges);
    }
}

TEST(IslandGeometry, WindowRegionAndDirtyArea) {
    IslandGeometry collapsed{195, 0, 345, 34, 12, 8};
    WindowRegion r = island_window_region(collapsed, false, 1.5f, 810, 396);
    EXPECT_EQ(r.x, 253);      // floor((195 - 8 - 18) * 1.5)
    EXPECT_EQ(r.width, 557 - 253); // ceil((345 + 8 + 18) * 1.5) = 557
    EXPECT_EQ(r.height, 84);  // ceil(56 * 1.5)

    WindowRegion tucked = island_window_region({210, -5, 330, 5, 5, 0}, true, 1, 540, 264);
    EXPECT_EQ(tucked.x, 180);
    EXPECT_EQ(tucked.width, 180);
    EXPECT_EQ(tucked.height, 16);

    WindowRegion wide = island_window_region({-40, 0, 600, 300, 34, 15}, false, 1, 540, 264);
    EXPECT_EQ(wide.x, 0);
    EXPECT_EQ(wide.width, 540);
    EXPECT_EQ(wide.height, 264);

    const Rect dirty[] = {{92, 30, 182, 152}, {182, 70, 444, 92}};
    WindowRegion window{100, 600, 400};
    EXPECT_EQ(dirty_pixels(dirty, 1.5f, window), (PixelRect{38, 45, 566, 228}));
    WindowRegion narrow{100, 500, 200};
    EXPECT_EQ(dirty_pixels(dirty, 1.5f, narrow), (PixelRect{38, 45, 500, 200}));
}

TEST(IslandGeometry, TransformConventionSubtractsTheSurfaceOffset) {
    Affine zoom = Affine::scale_about(1.7f, 270, 17);
    Affine on_target = target_matrix(zoom, 300, 0, 1.5f);
    EXPECT_FLOAT_EQ(on_target.m11, 1.7f);
    EXPECT_FLOAT_EQ(on_target.dx, zoom.dx - 200);
    // Composition applies the first matrix first.
    Affine both = compose(Affine::translation(5, 0), Affine::scale_about(2, 0, 0));
    EXPECT_FLOAT_EQ(both.dx, 10);
    EXPECT_FLOAT_EQ(both.m22, 2);
}

TEST(CompactContent, WingsFollowItemsAgentsAndMusic) {
    struct Case {
        const char* name;
        WingChoiceInput in;
        WingChoice expected;
    };
    using C = CompactContent;
    const Case cases[] = {
        {"items both sides", {.rest_left = true, .rest_right = true}, {C::RestItems, C::RestItems}},
        {"left items, an agent", {.rest_left = true, .attention = AgentShown::Working}, {C::RestItems, C::AgentBadge}},
        {"left items, focus", {.rest_left = true, .focus_running = true, .water_due = true}, {C::RestItems, C::FocusRing}},
        {"agent, no left items", {.rest_right = true, .attention = AgentShown::Done}, {C::AgentStatus, C::RestItems}},
        {"agent alone", {.attention = AgentShown::NeedsYou, .music = true}, {C::AgentStatus, C::AgentBadge}},
        {"music", {.music = true}, {C::Artwork, C::Equalizer}},
        {"music, water due", {.water_due = true, .music = true}, {C::Artwork, C::WaterReminder}},
        {"nothing", {}, {C::Nothing, C::Nothing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose_wings(c.in), c.expected);
    }
}

TEST(CompactContent, CompactWidth) {
    using C = CompactContent;
    EXPECT_EQ(compact_width(true, C::RestItems, C::Equalizer, 60, 0), 194);
    EXPECT_EQ(compact_width(true, C::Nothing, C::Nothing, 0, 0), 96);
    EXPECT_EQ(compact_width(false, C::AgentStatus, C::AgentBadge, 0, 0), 84 + 50 + 36);
    // A row on a side that does not show items does not count.
    EXPECT_EQ(compact_width(true, C::Artwork, C::Equalizer, 200, 0), 156);
    // The wider of the two rows sizes both wings; without the face the wings sit closer.
    EXPECT_EQ(compact_width(false, C::RestItems, C::RestItems, 30, 50), 2 * (50 + 13 + 4 + 4));
}

TEST(CompactContent, FaceEqualizerAndFocusRing) {
    EXPECT_EQ(eye_openness(std::nullopt), 1);
    EXPECT_NEAR(eye_openness(0.07f), 0.08f, 1e-6);
    EXPECT_NEAR(eye_openness(0.3f), 1, 1e-6);
    EXPECT_GT(eye_openness(0.035f), 0.08f);

    auto paused = equalizer_bars(300, 17, 15, 3, 2.2f, 0, 1.234f);
    for (const Rect& bar : paused) EXPECT_FLOAT_EQ(bar.bottom - bar.top, 3);
    EXPECT_FLOAT_EQ(paused[3].right, 300);
    EXPECT_NEAR(paused[1].left - paused[0].left, 5.2f, 1e-4);
    float tallest = 0;
    for (float t = 0; t < 3; t += 0.01f)
        for (const Rect& bar : equalizer_bars(300, 17, 15, 3, 2.2f, 1, t)) tallest = std::max(tallest, bar.bottom - bar.top);
    EXPECT_NEAR(tallest, 15, 0.01);

    EXPECT_NEAR(focus_ring_sweep(FocusMode::Focus, 750), 3.14159265f, 1e-5);
    EXPECT_EQ(focus_ring_sweep(FocusMode::ShortBreak, 900), focus_ring_sweep(FocusMode::Focus, 9000));

    Colour resting = eye_colour(AgentShown::Done, 0);
    EXPECT_EQ(resting, (Colour{0.94f, 0.96f, 1, 1}));
    Colour done = eye_colour(AgentShown::Done, 1);
    EXPECT_NEAR(done.r, 0.3f + 0.15f * 0.7f, 1e-6);
}

} // namespace
} // namespace orlu

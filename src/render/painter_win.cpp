// The island's frame painter: the tucked pill, drop shadow, body and agent glow, the
// collapsed content with its face, and the hand-off to the HUD, banner and page painters.
// UI thread only, between BeginDraw and EndDraw.
#include "render/painter_win.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/text.h"
#include "platform/win_error.h"
#include "render/frame_damage.h"
#include "render/svg_path.h"

namespace orlu {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

void add_arc(ID2D1GeometrySink* sink, PathPoint from, PathPoint to, float radius, bool clockwise) {
    for (const CubicBezier& c : arc_to_beziers(from, to, {.rx = radius, .ry = radius, .clockwise = clockwise}))
        sink->AddBezier({{c.c1.x, c.c1.y}, {c.c2.x, c.c2.y}, {c.to.x, c.to.y}});
}

// The attached body's outline from the right shoulder down, across and up to the left one.
void add_attached_outline(ID2D1GeometrySink* sink, const IslandGeometry& g) {
    float f = g.flare, r = g.radius;
    add_arc(sink, {g.right + f, g.top}, {g.right, g.top + f}, f, false);
    sink->AddLine({g.right, g.bottom - r});
    add_arc(sink, {g.right, g.bottom - r}, {g.right - r, g.bottom}, r, true);
    sink->AddLine({g.left + r, g.bottom});
    add_arc(sink, {g.left + r, g.bottom}, {g.left, g.bottom - r}, r, true);
    sink->AddLine({g.left, g.top + f});
    add_arc(sink, {g.left, g.top + f}, {g.left - f, g.top}, f, false);
}

// The attached body's outline, closed (the body) or open along its top (the glow), kept
// by the geometry it follows.
ID2D1PathGeometry* attached_geometry(const DrawResources& res, const IslandGeometry& g, bool closed) {
    std::string key = closed ? "attached body" : "attached outline";
    key.append(reinterpret_cast<const char*>(&g), sizeof g);
    return kept_path(res, std::move(key), [&g, closed](ID2D1GeometrySink* open) {
        if (closed) {
            open->BeginFigure({g.left - g.flare, g.top}, D2D1_FIGURE_BEGIN_FILLED);
            open->AddLine({g.right + g.flare, g.top});
        } else {
            open->BeginFigure({g.right + g.flare, g.top}, D2D1_FIGURE_BEGIN_HOLLOW);
        }
        add_attached_outline(open, g);
        open->EndFigure(closed ? D2D1_FIGURE_END_CLOSED : D2D1_FIGURE_END_OPEN);
        return true;
    });
}

D2D1_ROUNDED_RECT rounded(const IslandGeometry& g) { return {{g.left, g.top, g.right, g.bottom}, g.radius, g.radius}; }

constexpr D2D1_COLOR_F BLACK_D2D{0, 0, 0, 1};

bool core_is_empty(const PixelRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Clips to a box of window pixels. The clip is given under the target's identity matrix, as
// the frame pass gives its own, and the layer's matrix is then put back.
void push_pixel_clip(DrawContext& ctx, const PixelRect& r) {
    constexpr D2D1_MATRIX_3X2_F IDENTITY{1, 0, 0, 1, 0, 0};
    ctx.target->SetTransform(&IDENTITY);
    D2D1_RECT_F clip{static_cast<float>(r.left) / ctx.scale, static_cast<float>(r.top) / ctx.scale,
                     static_cast<float>(r.right) / ctx.scale, static_cast<float>(r.bottom) / ctx.scale};
    ctx.target->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
    ctx.restore_transform();
}

// The window pixels of the body's bottom between its corners, a pixel in from each, from
// row `top` down to the row above the one its bottom edge crosses.
PixelRect between_bottom_corners(const DrawContext& ctx, const IslandGeometry& g, int32_t top) {
    return {static_cast<int32_t>(std::ceil((g.left + g.radius) * ctx.scale - ctx.offset_x)) + 1, top,
            static_cast<int32_t>(std::floor((g.right - g.radius) * ctx.scale - ctx.offset_x)) - 1,
            static_cast<int32_t>(std::floor(g.bottom * ctx.scale - ctx.offset_y)) - 1};
}

// Runs `draw` once in each band of `extent` (island units) that lies outside the body's
// opaque core, shrunk by a pixel so that the bands overlap the core whatever way a clip's
// edge is rounded: what `draw` paints inside the core is painted over by the core's black,
// so drawing it there only costs. `draw` is given the band's window pixels it is clipped
// to. Without a core, `draw` runs once, unclipped, and is given none. With
// `below_core`, it is also left out of the body's bottom edge between the corners, which the
// body fills whole too although the core stops above it.
template <typename Draw>
void around_body_core(DrawContext& ctx, const IslandGeometry& g, const Rect& extent, Draw draw, bool below_core = false) {
    ctx.reset_transform();
    PixelRect core = opaque_body_pixels(g, false, ctx.scale, ctx.offset_x);
    if (core_is_empty(core)) {
        draw(nullptr);
        return;
    }
    auto pixel = [&](float units, float offset, bool up) {
        float p = units * ctx.scale - offset;
        return static_cast<int32_t>(up ? std::ceil(p) + 1 : std::floor(p) - 1);
    };
    PixelRect outer{pixel(extent.left, ctx.offset_x, false), std::max(pixel(extent.top, ctx.offset_y, false), 0),
                    pixel(extent.right, ctx.offset_x, true), pixel(extent.bottom, ctx.offset_y, true)};
    PixelRect inner{core.left + 1, core.top > outer.top ? core.top + 1 : outer.top, core.right - 1, core.bottom - 1};
    PixelRect edge = below_core ? between_bottom_corners(ctx, g, inner.top) : PixelRect{};
    auto draw_in = [&](const PixelRect& part) {
        if (core_is_empty(part)) return;
        push_pixel_clip(ctx, part);
        draw(&part);
        ctx.target->PopAxisAlignedClip();
    };
    for (const PixelRect& band : parts_around(outer, inner)) {
        PixelRect hole{std::max(band.left, edge.left), std::max(band.top, edge.top), std::min(band.right, edge.right),
                       std::min(band.bottom, edge.bottom)};
        if (core_is_empty(hole)) {
            draw_in(band);
            continue;
        }
        // Split into columns: each bottom corner is one part, and the bottom edge between
        // them another.
        for (const PixelRect& part : {PixelRect{band.left, band.top, hole.left, band.bottom},
                                      PixelRect{hole.right, band.top, band.right, band.bottom},
                                      PixelRect{hole.left, band.top, hole.right, hole.top},
                                      PixelRect{hole.left, hole.bottom, hole.right, band.bottom}})
            draw_in(part);
    }
}

void paint_tucked(DrawContext& ctx, const IslandGeometry& g) {
    // Invisible, but a layered window lets the pointer through fully transparent pixels.
    ctx.target->FillRectangle({g.left - 30, 0, g.right + 30, 14}, ctx.solid({0, 0, 0, 1.0f / 255}));
    ctx.target->FillRoundedRectangle(rounded(g), ctx.solid({110.0f / 255, 110.0f / 255, 118.0f / 255, 0.95f}));
}

// A rounded rectangle (island units, under the layer's own matrix) filled in `part` of the
// window, or whole without a part: where the part's pixels lie between its corners, as the
// rectangle of its straight sides there, which sets the same pixels without the corners'
// curves to tessellate.
void fill_rounded_in(DrawContext& ctx, const D2D1_ROUNDED_RECT& r, const PixelRect* part, ID2D1Brush* brush) {
    if (part) {
        float left = (static_cast<float>(part->left) + ctx.offset_x) / ctx.scale;
        float right = (static_cast<float>(part->right) + ctx.offset_x) / ctx.scale;
        float top = (static_cast<float>(part->top) + ctx.offset_y) / ctx.scale;
        float bottom = (static_cast<float>(part->bottom) + ctx.offset_y) / ctx.scale;
        const D2D1_RECT_F& o = r.rect;
        if (top >= o.top + r.radiusY && bottom <= o.bottom - r.radiusY) {
            ctx.target->FillRectangle({o.left, o.top + r.radiusY, o.right, o.bottom - r.radiusY}, brush);
            return;
        }
        if (left >= o.left + r.radiusX && right <= o.right - r.radiusX) {
            ctx.target->FillRectangle({o.left + r.radiusX, o.top, o.right - r.radiusX, o.bottom}, brush);
            return;
        }
    }
    ctx.target->FillRoundedRectangle(r, brush);
}

// The bands' reach outward from the rounded rectangle they surround, island units: band i
// spans inner[i] to outer[i] of it.
struct BandReach {
    std::array<float, 7> inner{}, outer{};
};
BandReach band_reach(const IslandGeometry& g, const std::array<ShadowBand, 7>& bands) {
    BandReach reach;
    for (size_t i = 0; i < bands.size(); ++i) {
        float d = bands[i].radius - g.radius;
        reach.inner[i] = d - bands[i].stroke_width / 2;
        reach.outer[i] = d + bands[i].stroke_width / 2;
    }
    return reach;
}

// Keeps two stops of neighbouring bands apart, so that the step between them lies where it
// should in whatever order stops of one position would be taken.
constexpr float STOP_GAP = 1e-5f;
// How far, in device pixels, the gradients are moved up and to the left: a pixel whose
// centre lies on the edge between two bands then takes the band to its right or below it,
// as a filled shape takes a pixel on its left or top edge, and as the stroke of the band
// there would have. Far above the stops' gap and far below what a pixel could show.
constexpr float TIE_SHIFT = 1.0f / 256;

// The shadow's two gradients for these bands and corner radius, made now if the kept ones
// were made for others. Inside the bands both keep the innermost band's alpha, which is the
// fill under the body's. False when the target could not make them.
bool shadow_gradients(DrawContext& ctx, const IslandGeometry& g, const std::array<ShadowBand, 7>& bands,
                      const BandReach& reach) {
    DrawResources::ShadowGradients& kept = ctx.res->shadow_gradients;
    std::array<float, 7> alphas{};
    for (size_t i = 0; i < bands.size(); ++i) alphas[i] = bands[i].alpha;
    if (kept.side && kept.corner && kept.alphas == alphas && kept.radius == g.radius) return true;
    kept = {};
    auto make_stops = [&](std::vector<D2D1_GRADIENT_STOP>& stops, ComPtr<ID2D1GradientStopCollection>& made) {
        return SUCCEEDED(ctx.target->CreateGradientStopCollection(stops.data(), static_cast<UINT32>(stops.size()),
                                                                  D2D1_GAMMA_2_2, D2D1_EXTEND_MODE_CLAMP, made.put())) &&
               made;
    };
    // Across a side: from the outermost band's outer edge (0) to the rectangle's edge (1),
    // and on inward as the innermost band.
    float extent = reach.outer.back();
    std::vector<D2D1_GRADIENT_STOP> side;
    for (size_t i = bands.size(); i-- > 0;) {
        D2D1_COLOR_F c{0, 0, 0, alphas[i]};
        side.push_back({(extent - reach.outer[i]) / extent + STOP_GAP, c});
        side.push_back({i == 0 ? 1.0f : (extent - reach.inner[i]) / extent - STOP_GAP, c});
    }
    // About a corner's centre: the innermost band from the centre on, clear past the outermost.
    float reach_radius = g.radius + extent + 1;
    std::vector<D2D1_GRADIENT_STOP> corner;
    for (size_t i = 0; i < bands.size(); ++i) {
        D2D1_COLOR_F c{0, 0, 0, alphas[i]};
        corner.push_back({i == 0 ? 0.0f : (g.radius + reach.inner[i]) / reach_radius + STOP_GAP, c});
        corner.push_back({(g.radius + reach.outer[i]) / reach_radius - STOP_GAP, c});
    }
    corner.push_back({(g.radius + extent) / reach_radius + STOP_GAP, {0, 0, 0, 0}});
    corner.push_back({1, {0, 0, 0, 0}});
    ComPtr<ID2D1GradientStopCollection> side_stops, corner_stops;
    if (!make_stops(side, side_stops) || !make_stops(corner, corner_stops)) return false;
    ComPtr<ID2D1LinearGradientBrush> linear;
    ComPtr<ID2D1RadialGradientBrush> radial;
    if (FAILED(ctx.target->CreateLinearGradientBrush({{0, 0}, {1, 0}}, side_stops.get(), linear.put())) || !linear ||
        FAILED(ctx.target->CreateRadialGradientBrush({{0, 0}, {0, 0}, reach_radius, reach_radius}, corner_stops.get(),
                                                     radial.put())) ||
        !radial)
        return false;
    kept = {alphas, g.radius, std::move(linear), std::move(radial)};
    return true;
}

// The attached body's shadow, its seven bands and the fill under the body's edges with
// them, as five fills of gradients that step through the bands' alphas: a linear one
// across each straight side and the bottom, and at each bottom corner, where the bands are
// rings about the corner's centre, a radial one. The sides' and bottom's fills reach a
// pixel into the body's opaque core, as the fill under it does; the corners' fills meet
// them on whole pixels, so that no pixel is blended twice. This shows what the fill under
// the body and the seven stroked rounded rectangles show, and under Wine costs about half
// as much (bench/shadow_winbench.cpp). False, having drawn nothing, where the bands' top
// corners would show in the window (no island shape reaches that), where the body has no
// opaque core, or where the gradients cannot be made.
bool paint_attached_shadow(DrawContext& ctx, const IslandGeometry& g, const std::array<ShadowBand, 7>& bands) {
    ctx.reset_transform();
    BandReach reach = band_reach(g, bands);
    float extent = reach.outer.back(), r = g.radius;
    float straight_from = bands.back().rect.top + bands.back().radius; // below it every band runs straight
    float corner_y = g.bottom + 3 - r;                                  // the bottom corners' centre
    PixelRect core = opaque_body_pixels(g, false, ctx.scale, ctx.offset_x);
    bool fits = straight_from <= ctx.offset_y / ctx.scale && g.right - g.left >= 2 * r && corner_y >= straight_from;
    if (!fits || core_is_empty(core) || !shadow_gradients(ctx, g, bands, reach)) return false;
    auto units_x = [&](float pixel) { return (pixel + ctx.offset_x) / ctx.scale; };
    auto units_y = [&](float pixel) { return (pixel + ctx.offset_y) / ctx.scale; };
    float seam_y = units_y(std::round(corner_y * ctx.scale - ctx.offset_y));
    float seam_left = units_x(std::round((g.left + r) * ctx.scale - ctx.offset_x));
    float seam_right = std::max(units_x(std::round((g.right - r) * ctx.scale - ctx.offset_x)), seam_left);
    // A pixel into the core from its sides, and from the row above the body's bottom edge.
    float inner_left = units_x(static_cast<float>(core.left + 1)), inner_right = units_x(static_cast<float>(core.right - 1));
    float inner_bottom = units_y(static_cast<float>(between_bottom_corners(ctx, g, 0).bottom));
    float base = g.bottom + 3, t = TIE_SHIFT / ctx.scale;
    ID2D1LinearGradientBrush* side = ctx.res->shadow_gradients.side.get();
    ID2D1RadialGradientBrush* corner = ctx.res->shadow_gradients.corner.get();
    side->SetStartPoint({g.left - extent - t, 0});
    side->SetEndPoint({g.left - t, 0});
    ctx.target->FillRectangle({g.left - extent, straight_from, inner_left, seam_y}, side);
    side->SetStartPoint({g.right + extent - t, 0});
    side->SetEndPoint({g.right - t, 0});
    ctx.target->FillRectangle({inner_right, straight_from, g.right + extent, seam_y}, side);
    if (seam_right > seam_left) {
        side->SetStartPoint({0, base + extent - t});
        side->SetEndPoint({0, base - t});
        ctx.target->FillRectangle({seam_left, inner_bottom, seam_right, base + extent}, side);
    }
    corner->SetCenter({g.left + r - t, corner_y - t});
    ctx.target->FillRectangle({g.left - extent, seam_y, seam_left, base + extent}, corner);
    corner->SetCenter({g.right - r - t, corner_y - t});
    ctx.target->FillRectangle({seam_right, seam_y, g.right + extent, base + extent}, corner);
    return true;
}

} // namespace

void paint_shadow(DrawContext& ctx, const IslandGeometry& g, float strength) {
    std::array<ShadowBand, 7> bands = shadow_bands(g, strength);
    if (g.flare > 0 && paint_attached_shadow(ctx, g, bands)) return;
    // The bands are rings dropped 3 units below the body, so the strip between the body's
    // bottom and the innermost band would stay clear and show the desktop as a light seam.
    // Every notional layer covers that strip: it takes the innermost band's darkness. The
    // body is drawn over the rest of this fill, which is therefore left out of the body's
    // opaque core and of its bottom edge between the corners.
    D2D1_ROUNDED_RECT under{{g.left, g.top, g.right, g.bottom + 3}, g.radius, g.radius};
    around_body_core(
        ctx, g, {g.left, g.top, g.right, g.bottom + 3},
        [&](const PixelRect* part) { fill_rounded_in(ctx, under, part, ctx.solid({0, 0, 0, bands[0].alpha})); }, true);
    for (const ShadowBand& band : bands)
        ctx.target->DrawRoundedRectangle({to_d2d(band.rect), band.radius, band.radius},
                                         ctx.solid({0, 0, 0, band.alpha}), band.stroke_width, nullptr);
}

namespace {

Result<void> paint_body(DrawContext& ctx, const IslandGeometry& g, const PixelRect& left_to_pages) {
    // The core is set black at once (a clear writes what a fill of opaque black leaves), and
    // the body is filled only around it, where its edges are.
    PixelRect core = opaque_body_pixels(g, false, ctx.scale, ctx.offset_x);
    if (!core_is_empty(core)) {
        // A core from the window's top edge is cleared from above it, so that its first row
        // is cleared however the clip's edge rounds (no band fills that row).
        PixelRect cleared{core.left, core.top > 0 ? core.top : -1, core.right, core.bottom};
        PixelRect kept{std::max(cleared.left, left_to_pages.left), std::max(cleared.top, left_to_pages.top),
                       std::min(cleared.right, left_to_pages.right), std::min(cleared.bottom, left_to_pages.bottom)};
        if (core_is_empty(kept)) {
            push_pixel_clip(ctx, cleared);
            ctx.target->Clear(BLACK_D2D);
            ctx.target->PopAxisAlignedClip();
        } else {
            for (const PixelRect& part : parts_around(cleared, kept)) {
                if (core_is_empty(part)) continue;
                push_pixel_clip(ctx, part);
                ctx.target->Clear(BLACK_D2D);
                ctx.target->PopAxisAlignedClip();
            }
        }
    }
    Rect outline{g.left - g.flare, g.top, g.right + g.flare, g.bottom};
    if (g.flare <= 0) {
        around_body_core(ctx, g, outline,
                         [&](const PixelRect* part) { fill_rounded_in(ctx, rounded(g), part, ctx.solid(BLACK)); });
        return Ok{};
    }
    ID2D1PathGeometry* body = attached_geometry(*ctx.res, g, true);
    if (!body) return Error::text("the body's outline could not be built");
    // Below the core, the body between its corners lies whole inside it down to the row
    // above its bottom edge, and is cleared too. Below that, the bottom edge there is the
    // straight side of the rectangle between the corners, filled as that: the outline is
    // filled only at the corners.
    PixelRect between = between_bottom_corners(ctx, g, core.bottom);
    around_body_core(
        ctx, g, outline,
        [&](const PixelRect* part) {
            if (part && !core_is_empty(core) && part->top >= between.bottom && part->left >= between.left &&
                part->right <= between.right)
                ctx.target->FillRectangle({g.left + g.radius, g.top, g.right - g.radius, g.bottom}, ctx.solid(BLACK));
            else
                ctx.target->FillGeometry(body, ctx.solid(BLACK));
        },
        true);
    if (!core_is_empty(core) && !core_is_empty(between)) {
        push_pixel_clip(ctx, between);
        ctx.target->Clear(BLACK_D2D);
        ctx.target->PopAxisAlignedClip();
    }
    return Ok{};
}

ID2D1RadialGradientBrush* status_glow(DrawContext& ctx, AgentShown state) {
    size_t index = state == AgentShown::NeedsYou ? 1 : state == AgentShown::Done ? 2 : 0;
    return ctx.res->status_glow_brushes[index].get();
}

void paint_glow(DrawContext& ctx, const FrameInput& frame, const IslandGeometry& g, float strength) {
    ComPtr<ID2D1Geometry> outline;
    if (g.flare > 0) {
        ID2D1PathGeometry* path = attached_geometry(*ctx.res, g, false);
        if (!path) return; // only the glow is lost
        path->AddRef();
        outline = ComPtr<ID2D1Geometry>::adopt(path);
    } else {
        ComPtr<ID2D1RoundedRectangleGeometry> rect;
        if (FAILED(ctx.res->d2d_factory->CreateRoundedRectangleGeometry(rounded(g), rect.put())) || !rect) return;
        outline = ComPtr<ID2D1Geometry>::adopt(rect.detach());
    }
    float p = glow_pulse(frame.agent_status, frame.seconds);
    ID2D1RadialGradientBrush* brush = status_glow(ctx, frame.agent_status);
    if (!brush) return;
    brush->SetCenter({(g.left + g.right) / 2, g.bottom});
    brush->SetRadiusX(0.62f * (g.right - g.left));
    brush->SetRadiusY(1.5f * (g.bottom - g.top));
    const float widths[] = {6, 3, 1.3f};
    const float opacities[] = {0.16f, 0.42f, 1};
    for (int i = 0; i < 3; ++i) {
        brush->SetOpacity(opacities[i] * p * strength);
        ctx.target->DrawGeometry(outline.get(), brush, widths[i], ctx.res->stroke_style.get());
    }
}

void fill_ellipse_with(DrawContext& ctx, ID2D1RadialGradientBrush* brush, float x, float y, float rx, float ry,
                       float opacity) {
    if (!brush) return;
    brush->SetCenter({x, y});
    brush->SetGradientOriginOffset({0, 0});
    brush->SetRadiusX(rx);
    brush->SetRadiusY(ry);
    brush->SetOpacity(opacity);
    ctx.target->FillEllipse({{x, y}, rx, ry}, brush);
}

void paint_face(DrawContext& ctx, const FrameInput& frame, float cy, float alpha) {
    const SpringPositions& s = frame.shape.springs;
    float o = eye_openness(frame.blink_seconds);
    float bob = frame.playing ? -1.6f * std::min(1.6f * frame.audio_level, 1.0f) : 0;
    float gl = clamp01(frame.glow);
    AgentShown k = gl <= 0.01f ? AgentShown::None : frame.agent_status;
    Colour colour = eye_colour(k, gl).with_alpha(alpha);
    float y = cy + s[SPRING_EYE_Y] + bob;
    for (float x : {261.5f + s[SPRING_EYE_X], 278.5f + s[SPRING_EYE_X]}) {
        float ry = 10 * (0.5f + 0.5f * o);
        fill_ellipse_with(ctx, ctx.res->eye_glow_brush.get(), x, y, 10, ry, (1 - gl) * 0.75f * alpha);
        if (k != AgentShown::None) fill_ellipse_with(ctx, status_glow(ctx, k), x, y, 11, 1.1f * ry, 0.85f * alpha * gl);
        if (k == AgentShown::Done) {
            ID2D1SolidColorBrush* brush = ctx.solid(colour);
            ctx.target->DrawLine({x - 3.2f, y + 1.6f}, {x, y - 2}, brush, 2, ctx.res->stroke_style.get());
            ctx.target->DrawLine({x, y - 2}, {x + 3.2f, y + 1.6f}, brush, 2, ctx.res->stroke_style.get());
        } else {
            ctx.target->FillEllipse({{x, y}, 2.7f, std::fmax(5.2f * o, 0.7f)}, ctx.solid(colour));
        }
    }
}

void paint_left_slot(DrawContext& ctx, const FrameInput& frame, const IslandGeometry& g, CompactContent kind, float cy,
                     float gap, float alpha) {
    if (kind == CompactContent::Artwork) {
        draw_album_art(ctx, frame, {g.left + 11, cy - 10, g.left + 31, cy + 10}, 6, alpha, TextStyle::Icon11);
    } else if (kind == CompactContent::AgentStatus) {
        if (frame.agent_status == AgentShown::None || !frame.agent) return;
        Colour c = frame.agent_status == AgentShown::NeedsYou ? Colour{1, 0.78f, 0.2f, 1}
                   : frame.agent_status == AgentShown::Done   ? Colour{0.3f, 0.9f, 0.5f, 1}
                                                              : Colour{1, 0.55f, 0.22f, 1};
        draw_island_text(ctx, frame.agent->elapsed, TextStyle::CompactLeft, {g.left + 12, cy - 17, 270 - gap, cy + 17},
                         c.with_alpha(alpha));
    }
}

void paint_right_slot(DrawContext& ctx, const FrameInput& frame, const IslandGeometry& g, CompactContent kind, float cy,
                      float gap, float alpha) {
    float cx = g.right - 20;
    switch (kind) {
    case CompactContent::Equalizer: draw_equalizer(ctx, frame, g.right - 11, cy, 15, 3, 2.2f, alpha); break;
    case CompactContent::AgentBadge: {
        if (frame.agent_status == AgentShown::None || !frame.agent) return;
        Rect wide{270 + gap, cy - 17, g.right - 12, cy + 17};
        Rect glyph{g.right - 28, cy - 17, g.right - 12, cy + 17};
        if (frame.agent_status == AgentShown::NeedsYou) {
            draw_island_text(ctx, "!", TextStyle::CompactRight, wide, {1, 0.78f, 0.2f, alpha});
        } else if (frame.agent_status == AgentShown::Done) {
            draw_island_text(ctx, "\uE73E", TextStyle::Icon13, glyph, {0.3f, 0.9f, 0.5f, alpha});
        } else if (frame.agent->todo_progress) {
            draw_island_text(ctx, *frame.agent->todo_progress, TextStyle::CompactRight, wide, {1, 0.55f, 0.22f, alpha});
        } else {
            draw_island_text(ctx, frame.agent->activity_glyph, TextStyle::Icon13, glyph, {1, 0.55f, 0.22f, alpha});
        }
        break;
    }
    case CompactContent::FocusRing: {
        if (!frame.focus) return;
        ctx.target->DrawEllipse({{cx, cy}, 6, 6}, ctx.solid(WHITE.with_alpha(0.15f * alpha)), 2, nullptr);
        draw_arc(ctx, cx, cy, 6, -PI / 2, focus_ring_sweep(frame.focus->mode, frame.focus->remaining_seconds), 2,
                 focus_ring_colour(frame.focus->mode).with_alpha(alpha));
        break;
    }
    case CompactContent::WaterReminder: {
        float q = 0.5f + 0.5f * std::sin(3 * frame.seconds);
        float r = 9 + 2 * q;
        ctx.target->FillEllipse({{cx, cy + 1}, r, r}, ctx.solid({0.3f, 0.64f, 1, (0.15f + 0.15f * q) * alpha}));
        const D2D1_POINT_2F drop[] = {{cx, cy - 6},      {cx + 2.4f, cy - 0.6f}, {cx + 3.8f, cy + 2},
                                      {cx + 2.4f, cy + 5}, {cx, cy + 5.8f},        {cx - 2.4f, cy + 5},
                                      {cx - 3.8f, cy + 2}, {cx - 2.4f, cy - 0.6f}};
        draw_polygon(ctx, drop, {0.3f, 0.64f, 1, alpha});
        break;
    }
    default: break;
    }
}

void paint_compact(DrawContext& ctx, const FrameInput& frame, const IslandGeometry& g, CompactContent left,
                   CompactContent right, float alpha) {
    const SpringPositions& s = frame.shape.springs;
    float cy = g.top + (34 + 3 * s[SPRING_HOVER_BOUNCE]) / 2;
    float e = std::fmax(s[SPRING_EXPAND], 0.0f);
    float zoom = 1 + 0.7f * e;
    Affine m = Affine::scale_about(zoom, ISLAND_CENTER_X, cy);
    m.dy += 10 * e;
    ctx.set_transform(m);
    float gap = frame.face ? 20.0f : 4.0f;
    Rect left_rect{g.left + 13, cy - 17, 270 - gap, cy + 17};
    Rect right_rect{270 + gap, cy - 17, g.right - 13, cy + 17};

    if (left == CompactContent::RestItems) draw_rest_items(ctx, frame, frame.rest_left, left_rect, WingSide::Left, alpha);
    float al = clamp01(s[SPRING_LEFT_SLOT]) * alpha;
    if (al > 0.01f)
        paint_left_slot(ctx, frame, g, left == CompactContent::Nothing ? frame.left_slot : left, cy, gap, al);

    if (right == CompactContent::RestItems)
        draw_rest_items(ctx, frame, frame.rest_right, right_rect, WingSide::Right, alpha);
    float ar = clamp01(s[SPRING_RIGHT_SLOT]) * alpha;
    if (ar > 0.01f)
        paint_right_slot(ctx, frame, g, right == CompactContent::Nothing ? frame.right_slot : right, cy, gap, ar);

    if (frame.face) paint_face(ctx, frame, cy, alpha);
    ctx.reset_transform();
}

} // namespace

PixelRect opaque_body_pixels(const IslandGeometry& g, bool tucked, float scale, float offset_x) {
    if (tucked) return {};
    // Attached, the sides run straight from the top (the flares lie outside them) down to the
    // bottom corners; floating, the body is a rounded box, whose larger straight-sided part
    // is taken.
    Rect core{g.left, g.top, g.right, g.bottom - g.radius};
    if (g.flare <= 0) {
        Rect tall{g.left + g.radius, g.top, g.right - g.radius, g.bottom};
        Rect wide{g.left, g.top + g.radius, g.right, g.bottom - g.radius};
        auto area = [](const Rect& r) { return std::max(r.right - r.left, 0.0f) * std::max(r.bottom - r.top, 0.0f); };
        core = area(tall) >= area(wide) ? tall : wide;
    }
    PixelRect p{static_cast<int32_t>(std::ceil(core.left * scale - offset_x)), static_cast<int32_t>(std::ceil(core.top * scale)),
                static_cast<int32_t>(std::floor(core.right * scale - offset_x)),
                static_cast<int32_t>(std::floor(core.bottom * scale))};
    if (p.right <= p.left || p.bottom <= p.top) return {};
    return p;
}

void draw_equalizer(DrawContext& ctx, const FrameInput& frame, float right_x, float cy, float max_height, float w,
                    float gap, float opacity) {
    float level = frame.playing ? clamp01(1.8f * frame.audio_level) : 0;
    float c = clamp01(frame.shape.springs[SPRING_ART_FADE]);
    auto mix = [c](float a, float b) { return a + (b - a) * c; };
    Colour colour{mix(frame.previous_accent.r, frame.accent.r), mix(frame.previous_accent.g, frame.accent.g),
                  mix(frame.previous_accent.b, frame.accent.b), opacity};
    ID2D1SolidColorBrush* brush = ctx.solid(colour);
    for (const Rect& bar : equalizer_bars(right_x, cy, max_height, w, gap, level, frame.seconds))
        ctx.target->FillRoundedRectangle({to_d2d(bar), w / 2, w / 2}, brush);
}

void draw_album_art(DrawContext& ctx, const FrameInput& frame, const Rect& rect, float radius, float opacity,
                    TextStyle placeholder_style) {
    float c = clamp01(frame.shape.springs[SPRING_ART_FADE]);
    D2D1_ROUNDED_RECT shape{to_d2d(rect), radius, radius};
    auto fill_art = [&](const ArtBrush& art, float a) {
        if (!art.brush || art.edge == 0) return;
        float k = (rect.right - rect.left) / static_cast<float>(art.edge);
        art.brush->SetTransform({k, 0, 0, k, rect.left, rect.top});
        art.brush->SetOpacity(a);
        ctx.target->FillRoundedRectangle(shape, art.brush.get());
    };
    auto placeholder = [&](float a) {
        ctx.target->FillRoundedRectangle(shape, ctx.solid(WHITE.with_alpha(0.09f * a)));
        draw_island_text(ctx, "\uEC4F", placeholder_style, rect, WHITE.with_alpha(0.4f * a));
    };
    bool has_previous = frame.previous_art && frame.previous_art->brush;
    bool has_current = frame.art && frame.art->brush;
    if (has_previous && c < 1) fill_art(*frame.previous_art, (1 - c) * opacity);
    if (!has_previous && c < 1 && has_current) placeholder((1 - c) * opacity);
    if (has_current) {
        fill_art(*frame.art, c * opacity);
    } else {
        placeholder(has_previous ? c * opacity : opacity);
    }
    ctx.target->DrawRoundedRectangle(shape, ctx.solid(WHITE.with_alpha(0.08f * opacity)), 0.8f, nullptr);
}

void draw_rest_items(DrawContext& ctx, const FrameInput& frame, std::span<const RestItem> items, const Rect& wing,
                     WingSide side, float alpha) {
    DirectWriteMeasurer measurer(*ctx.res);
    const WingSources& src = frame.wing;
    RestRowLayout row = layout_rest_items(src, items, wing, side, measurer);
    float cy = (wing.top + wing.bottom) / 2;
    float e = row.scale;
    Colour white = WHITE.with_alpha(alpha);
    for (const RestItemPlacement& p : row.items) {
        Rect text_box{p.text_x0, wing.top, p.text_x1, wing.bottom};
        switch (p.kind) {
        case RestItem::Weather:
            if (src.weather) {
                draw_weather_icon(ctx, p.icon_x, cy, 15 * e, weather_icon_kind(src.weather->code), src.weather->is_day, alpha);
                draw_island_text(ctx, *weather_text(src), row.text_style, text_box, white);
            } else {
                draw_weather_icon(ctx, p.icon_x, cy, 15 * e, WeatherKind::PartlyCloudy, true, 0.35f * alpha);
            }
            break;
        case RestItem::Wifi: {
            auto icon = ctx.res->icon_map.find(std::string(wifi_icon_key(src)));
            if (icon != ctx.res->icon_map.end())
                draw_vector_icon(ctx, icon->second, p.icon_x, cy, 15 * e,
                                 WHITE.with_alpha((src.network_up ? 0.95f : 0.40f) * alpha));
            break;
        }
        case RestItem::Bluetooth: {
            Colour c = src.device_count > 0                       ? rgb255(120, 170, 255, alpha)
                       : src.bluetooth_radio == RadioState::On ? WHITE.with_alpha(0.8f * alpha)
                                                               : WHITE.with_alpha(0.35f * alpha);
            auto icon = ctx.res->icon_map.find("i-bt");
            if (icon != ctx.res->icon_map.end()) draw_vector_icon(ctx, icon->second, p.icon_x, cy, 14 * e, c);
            if (auto text = bluetooth_text(src)) draw_island_text(ctx, *text, row.text_style, text_box, white);
            break;
        }
        default: {
            RestItemContent content = rest_item_content(src, p.kind, alpha);
            if (content.glyph) {
                Rect glyph_box{p.glyph_x0, wing.top, p.glyph_x1, wing.bottom};
                Colour gc = content.colour.with_alpha(content.alpha);
                if (ctx.res->icon_font) {
                    draw_island_text(ctx, *content.glyph, row.glyph_style, glyph_box, gc);
                } else {
                    // No icon font on this machine: the battery is drawn as vectors of our own.
                    draw_battery_vector(ctx, glyph_box, std::min((src.battery.percent + 5) / 10, 10),
                                        src.battery.kind == BatteryState::Kind::Charging, gc);
                }
                draw_island_text(ctx, content.text, row.text_style, text_box, white);
            } else {
                draw_island_text(ctx, content.text, row.text_style, {p.x0, wing.top, p.x1, wing.bottom}, white);
            }
            break;
        }
        }
    }
}

Result<void> paint_island(DrawContext& ctx, const FrameInput& frame, const IslandGeometry& g, CompactContent left,
                          CompactContent right) {
    if (frame.shape.tucked) {
        paint_tucked(ctx, g);
        ctx.reset_transform();
        return Ok{};
    }
    LayerOpacities o = layer_opacities(frame.shape.springs);
    if (o.shadow > 0.01f) paint_shadow(ctx, g, o.shadow);
    TRY(paint_body(ctx, g, frame.core_left_to_pages));
    float glow = frame.glow * o.glow_fade;
    if (glow > 0.01f && frame.agent_status != AgentShown::None) paint_glow(ctx, frame, g, glow);
    if (o.content > 0) paint_compact(ctx, frame, g, left, right, o.content);
    ctx.reset_transform();
    if (o.hud > 0 && frame.paint_hud) frame.paint_hud(ctx, o.hud);
    ctx.reset_transform();
    if (o.banner > 0 && frame.paint_banner) frame.paint_banner(ctx, o.banner);
    if (o.pages > 0 && frame.paint_pages) frame.paint_pages(ctx, o.pages, g);
    ctx.reset_transform();
    return Ok{};
}

} // namespace orlu

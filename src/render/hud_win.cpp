// The HUD's drawing inside the collapsed island: an icon, a label, a level bar, a number
// or a chip, by kind. UI thread only, between BeginDraw and EndDraw.
#include "render/hud_win.h"

#include <cmath>

#include "render/painter_win.h"

namespace orlu {
namespace {

struct HudPainter {
    DrawContext& ctx;
    const HudPaint& in;
    HudLayout l;
    float h; // opacity

    void icon(std::string_view key, Colour colour, float alpha = 1) {
        auto found = ctx.res->icon_map.find(std::string(key));
        if (found == ctx.res->icon_map.end()) return; // a missing key draws no icon
        draw_vector_icon(ctx, found->second, l.x0, l.cy, 17, colour.with_alpha(alpha * h));
    }

    void label(std::string_view text, float right, bool latin_only = false) {
        TextStyle style = !latin_only && has_rtl_script(text) ? TextStyle::StrongFa : TextStyle::Strong;
        draw_island_text(ctx, text, style, {l.x0 + 20, l.cy - 11, right, l.cy + 11}, WHITE.with_alpha(h));
    }

    // Returns where a label beside the chip ends.
    float chip(std::string_view text, Colour colour) {
        float w = measure_text_width(*ctx.res, text, TextStyle::Tiny) + 16;
        Rect box{l.xr - w, l.cy - 9, l.xr, l.cy + 9};
        ctx.target->FillRoundedRectangle({to_d2d(box), 9, 9}, ctx.solid(colour.with_alpha(0.2f * h)));
        draw_island_text(ctx, text, TextStyle::Tiny, box, colour.with_alpha(h));
        return l.xr - w - 6;
    }

    void number(float value) {
        draw_island_text(ctx, hud_number(value, in.language, in.digits), TextStyle::CompactRight,
                         {l.xr - 40, l.cy - 10, l.xr, l.cy + 10}, WHITE.with_alpha(0.9f * h));
    }

    void battery(const HudShow& hud) {
        Colour c = battery_colour(hud.percent, hud.charging).with_alpha(h);
        float x0 = l.x0, cy = l.cy;
        ctx.target->DrawRoundedRectangle({{x0 - 10, cy - 6, x0 + 8, cy + 6}, 3, 3}, ctx.solid(c), 1.6f);
        ctx.target->FillRoundedRectangle({{x0 + 9, cy - 2.5f, x0 + 11, cy + 2.5f}, 1, 1}, ctx.solid(c));
        float fill = 14 * battery_fill_fraction(hud.percent);
        ctx.target->FillRoundedRectangle({{x0 - 8, cy - 4, x0 - 8 + fill, cy + 4}, 1.5f, 1.5f}, ctx.solid(c));
        if (hud.charging) {
            const D2D1_POINT_2F bolt[] = {{x0 + 0.5f, cy - 5},   {x0 - 3.5f, cy + 0.8f}, {x0 - 0.5f, cy + 0.8f},
                                          {x0 - 1.5f, cy + 5},   {x0 + 2.5f, cy - 0.8f}, {x0 - 0.5f, cy - 0.8f}};
            draw_polygon(ctx, bolt, HUD_BOLT.with_alpha(h));
        }
        label(battery_label(hud.percent, hud.charging, in.language), l.xr - 46);
        number(static_cast<float>(hud.percent) / 100.0f);
    }

    void limit(const HudShow& hud) {
        BuddyCanvas canvas{ctx.target, ctx.res->d2d_factory.get(), ctx.res->brush.get(), ctx.res->stroke_style.get(),
                           nullptr, nullptr};
        Colour burst = hud.agent == AgentKind::Codex ? HUD_BURST_CODEX : HUD_BURST_CLAUDE;
        draw_ray_burst(canvas, l.x0, l.cy, 6.5f, 1.6f, burst.with_alpha(h), 0);
        float right = chip(hud_percent_chip(hud.percent, in.language, in.digits), limit_chip_colour(hud.percent));
        label(limit_label(hud.agent, in.language), right);
    }

    void paint() {
        const HudShow& hud = *in.hud;
        float level = clamp01(in.level);
        switch (hud.kind) {
        case HudKind::Volume: {
            HudIcon glyph = volume_icon(hud.muted, level);
            icon(glyph.key, glyph.colour);
            draw_level_bar(ctx, l, h, volume_bar_colours(hud.muted), level);
            number(level);
            return;
        }
        case HudKind::Brightness:
            icon("hud-sun", HUD_BRIGHTNESS);
            draw_level_bar(ctx, l, h, BRIGHTNESS_BAR, level);
            number(level);
            return;
        case HudKind::Caps: {
            if (hud.caps_on)
                icon("hud-caps", HUD_GREEN);
            else
                icon("hud-caps", WHITE, 0.7f);
            float right = hud.caps_on ? chip("ON", HUD_GREEN) : chip("OFF", HUD_CAPS_OFF);
            label("Caps Lock", right, true);
            return;
        }
        case HudKind::Lang: {
            icon("hud-kbd", WHITE);
            label(hud.text, chip(hud.code, HUD_LANG_CHIP));
            return;
        }
        case HudKind::Battery: battery(hud); return;
        case HudKind::Device:
            icon("hud-head", HUD_DEVICE);
            label(hud.text, l.xr);
            return;
        case HudKind::Limit: limit(hud); return;
        case HudKind::Peripheral: {
            icon("hud-head", HUD_MUTED);
            label(hud.text, chip(hud_percent_chip(hud.percent, in.language, in.digits), HUD_RED));
            return;
        }
        }
    }
};

} // namespace

void draw_level_bar(DrawContext& ctx, const HudLayout& l, float h, const BarColours& colours, float value) {
    float start = l.x0 + 20, end = l.xr - 44;
    ctx.target->FillRoundedRectangle({{start, l.cy - 3, end, l.cy + 3}, 3, 3}, ctx.solid(WHITE.with_alpha(0.14f * h)));
    if (!(value > 0.002f)) return;
    GradientPair pair{colours.from.r, colours.from.g, colours.from.b, colours.to.r, colours.to.g, colours.to.b};
    // Made and released per call; a creation failure skips the fill.
    ComPtr<ID2D1LinearGradientBrush> brush = create_linear_gradient_brush(ctx, start, end, pair, h);
    if (!brush) return;
    float fill_end = start + (end - start) * std::fmax(value, 0.04f);
    ctx.target->FillRoundedRectangle({{start, l.cy - 3, fill_end, l.cy + 3}, 3, 3}, brush.get());
}

void paint_hud(DrawContext& ctx, const HudPaint& in, float opacity) {
    if (!in.hud || opacity <= 0) return;
    HudPainter{ctx, in, hud_layout(in.geometry), opacity}.paint();
}

} // namespace orlu

#pragma once
// Drawing the HUD pill's contents. UI thread only, between BeginDraw and EndDraw.
#include "render/draw_win.h"
#include "render/hud.h"

namespace orlu {

// What the HUD layer of a frame reads.
struct HudPaint {
    const HudShow* hud = nullptr; // nothing drawn without one
    IslandGeometry geometry;      // the frame's outline
    float level = 0;              // position of the bar's spring (clamped here)
    UiLanguage language = UiLanguage::English;
    PersianDigits digits = PersianDigits::Off;
};

// The HUD at `opacity` (the frame's HUD layer opacity).
void paint_hud(DrawContext& ctx, const HudPaint& hud, float opacity);

// The level bar: a faint track from x0 + 20 to xr − 44 and, above 0.002, a gradient fill of
// at least 4 % of its length.
void draw_level_bar(DrawContext& ctx, const HudLayout& layout, float opacity, const BarColours& colours, float value);

} // namespace orlu

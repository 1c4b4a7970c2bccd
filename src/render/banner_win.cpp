#include "render/banner_win.h"

#include <windows.h>

#include "core/text.h"
#include "platform/win_strings.h"

namespace orlu {
namespace {

TextStyle by_script(std::string_view text, TextStyle latin, TextStyle persian) {
    return has_rtl_script(text) ? persian : latin;
}

} // namespace

void paint_banner(DrawContext& ctx, const IslandGeometry& g, const BannerTexts& texts, ID2D1Bitmap* icon,
                  UiLanguage language, float opacity) {
    if (opacity <= 0) return;
    ctx.reset_transform();
    float cy = (g.top + g.bottom) / 2;
    D2D1_ROUNDED_RECT square{{g.left + 22, cy - 17, g.left + 56, cy + 17}, 9, 9};
    if (icon) {
        ctx.target->FillRoundedRectangle(square, ctx.solid(WHITE.with_alpha(0.06f * opacity)));
        ctx.target->DrawBitmap(icon, {g.left + 24, cy - 15, g.left + 54, cy + 15}, opacity,
                               D2D1_BITMAP_INTERPOLATION_MODE_LINEAR);
    } else {
        ctx.target->FillRoundedRectangle(square, ctx.solid(Colour{0.3f, 0.55f, 1.0f, 0.85f * opacity}));
        if (!texts.initial.empty()) {
            // Centred in the square: the title style itself starts at its rectangle's edge.
            std::string initial = to_upper(texts.initial); // "ß" shows as "SS"
            float width = measure_text_width(*ctx.res, initial, TextStyle::Title);
            float x = g.left + 39 - width / 2;
            draw_island_text(ctx, initial, TextStyle::Title, {x, cy - 17, x + width + 2, cy + 17},
                             WHITE.with_alpha(opacity));
        }
    }
    bool persian = language == UiLanguage::Persian;
    draw_island_text(ctx, texts.app_name, by_script(texts.app_name, TextStyle::Caption, TextStyle::CaptionFa),
                     {g.left + 68, cy - 24, g.right - 60, cy - 10}, WHITE.with_alpha(0.45f * opacity));
    draw_island_text(ctx, texts.time_label, persian ? TextStyle::CaptionFa : TextStyle::Caption,
                     {g.right - 60, cy - 24, g.right - 20, cy - 10}, WHITE.with_alpha(0.32f * opacity));
    draw_island_text(ctx, texts.title, by_script(texts.title, TextStyle::Strong, TextStyle::StrongFa),
                     {g.left + 68, cy - 10, g.right - 20, cy + 6}, WHITE.with_alpha(opacity));
    if (!texts.message.empty())
        draw_island_text(ctx, texts.message, by_script(texts.message, TextStyle::Caption, TextStyle::CaptionFa),
                         {g.left + 68, cy + 7, g.right - 20, cy + 22}, WHITE.with_alpha(0.62f * opacity));
}

} // namespace orlu

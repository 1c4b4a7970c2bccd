#pragma once
// The notification banner on the collapsed island: the app's icon (or its initial on a blue
// square), the app name, "now", the title and the message line.
// UI thread only, between BeginDraw and EndDraw.
#include <d2d1.h>

#include "render/banner.h"
#include "render/draw_win.h"

namespace orlu {

// `opacity` is the banner layer's (B); `icon` may be null.
void paint_banner(DrawContext& ctx, const IslandGeometry& g, const BannerTexts& texts, ID2D1Bitmap* icon,
                  UiLanguage language, float opacity);

} // namespace orlu

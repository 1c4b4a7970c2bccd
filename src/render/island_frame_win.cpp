// The frame pass in its plainest form: the island's black body as one rounded shape at the
// size its springs give, so that the window shows and animates. The frame painter draws the
// full island in its place.
// UI thread only.
#include "render/island_frame.h"

#include "core/app.h"
#include "platform/win_error.h"

#include <algorithm>
#include <cmath>

namespace orlu {
BodyOutline body_outline(const App& app) {
    if (app.tucked) return {210.0f, -5.0f, 330.0f, 5.0f, 5.0f, 0.0f}; // the tucked pill, attached
    const auto& s = app.springs;
    float open = s[SPRING_OPEN].position;
    float expand = s[SPRING_EXPAND].position;
    float collapsed_width = s[SPRING_COMPACT_WIDTH].position + 10.0f * s[SPRING_HOVER_BOUNCE].position;
    float width = collapsed_width + (404.0f - collapsed_width) * open;
    float height = 34.0f + (176.0f - 34.0f) * expand;
    float flare = 8.0f + 7.0f * expand;
    float radius = std::max(std::min(12.0f + 22.0f * expand, height - flare - 1.0f), 1.0f);
    return {270.0f - width / 2, 0.0f, 270.0f + width / 2, height, radius, flare};
}

Result<void> render_frame(App& app, std::span<const DirtyRect>) {
    BodyOutline body = body_outline(app);
    float scale = app.dpi_scale;
    int32_t surface_width = std::max(app.surface.size.width, 1);
    int32_t surface_height = std::max(app.surface.size.height, 1);

    // The window covers only the band of the surface around the island.
    float x0 = body.left - body.flare - 18.0f;
    float x1 = body.right + body.flare + 18.0f;
    float y1 = body.bottom + 22.0f;
    int32_t px = std::clamp(static_cast<int32_t>(std::floor(x0 * scale)), 0, surface_width - 1);
    int32_t width = std::clamp(static_cast<int32_t>(std::ceil(x1 * scale)), px + 1, surface_width) - px;
    int32_t height = std::clamp(static_cast<int32_t>(std::ceil(y1 * scale)), 1, surface_height);
    app.surface_offset = {px, 0};
    app.window_size = {width, height};

    RECT bound{0, 0, width, height};
    TRY(check(app.render_target->BindDC(app.surface.memory_dc, &bound)));
    ID2D1DCRenderTarget* target = app.render_target.get();
    target->BeginDraw();
    app.transform = D2D1::Matrix3x2F::Identity();
    target->SetTransform(D2D1::Matrix3x2F::Translation(-static_cast<float>(px) / scale, 0.0f));
    target->Clear(D2D1::ColorF(0, 0, 0, 0));
    app.brush->SetColor(D2D1::ColorF(0, 0, 0, 1));
    // The top corners sit above the surface, so only the bottom ones show rounded.
    D2D1_ROUNDED_RECT shape{{body.left, body.top - body.radius, body.right, body.bottom}, body.radius, body.radius};
    target->FillRoundedRectangle(shape, app.brush.get());
    TRY(check(target->EndDraw()));

    POINT destination{app.surface_origin.x + px, app.surface_origin.y};
    SIZE size{width, height};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
    info.pptDst = &destination;
    info.psize = &size;
    info.hdcSrc = app.surface.memory_dc;
    info.pptSrc = &source;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    if (!UpdateLayeredWindowIndirect(app.hwnd, &info)) return last_error();
    return Ok{};
}

} // namespace orlu

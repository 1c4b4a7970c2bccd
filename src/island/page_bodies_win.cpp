#include "island/page_bodies.h"

namespace orlu {

PageBodies page_bodies(App& app) {
    using Painter = void (*)(DrawContext&, App&, const PageBodyFrame&);
    constexpr std::array<Painter, PAGE_KIND_COUNT> PAINTERS{
        paint_music_page, paint_home_page,  paint_calendar_page, paint_ask_page,   paint_claude_page,
        paint_codex_page, paint_focus_page, paint_water_page,    paint_shelf_page, paint_todo_page,
    };
    PageBodies bodies;
    for (size_t i = 0; i < PAGE_KIND_COUNT; ++i) {
        Painter painter = PAINTERS[i];
        bodies[i] = [&app, painter](DrawContext& ctx, const PageBodyFrame& frame) { painter(ctx, app, frame); };
    }
    return bodies;
}

} // namespace orlu

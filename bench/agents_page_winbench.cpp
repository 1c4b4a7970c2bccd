// Times one frame of the open island on the Claude Code page with a permission card,
// beside the same open frame with an empty page body, drawn and presented as orlu.exe does.
// Run under Wine: build/windows/programs/agents_page_winbench.exe [frames]
#include <windows.h>

#include <cstdio>

#include "island/app.h"
#include "island/page_bodies.h"
#include "render/present_win.h"
#include "winbench.h"

using namespace orlu;
using namespace orlu::bench;

int wmain(int argc, wchar_t** argv) {
    int count = frame_count(argc, argv, 300);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    load_asset_fonts();
    HWND hwnd = create_layered_window(L"OrluAgentPageBench");

    const float scale = 1.25f;
    SurfaceDc dc = create_surface_dc(scale);
    auto renderer = create_dc_renderer(scale, D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    if (!renderer) return 1;
    SurfaceTarget surface{hwnd, dc.memory, dc.width, dc.height, {690, 0}};

    // An App with one Claude Code session waiting on a Bash permission.
    App app;
    app.started_at = MonoClock::now();
    app.springs[SPRING_OPEN] = {1, 0, 1, 390, 0.78f};
    app.springs[SPRING_EXPAND] = {1, 0, 1, 300, 0.75f};
    app.springs[SPRING_PAGE_ENTER] = {1, 0, 1, 300, 1};
    Json request = *parse_json(R"({"e":"PermissionRequest","sid":"s1","cwd":"C:\\w\\orbit","tool":"Bash","detail":"npm install --save-dev vitest","always":true,"ag":"claude","rh":1234})");
    (void)apply_hook_event(app.sessions, request, MonoClock::now());

    FrameInput open;
    open.shape.springs[SPRING_OPEN] = 1;
    open.shape.springs[SPRING_EXPAND] = 1;
    open.shape.springs[SPRING_COMPACT_WIDTH] = 120;
    PageFrameSources pages;
    pages.bodies = page_bodies(app);
    open.paint_pages = [&](DrawContext& ctx, float reveal, const IslandGeometry& g) {
        paint_pages_afresh(ctx, app, pages, reveal, g);
    };
    app.pages = {PageKind::Home};
    double empty_ms = milliseconds_per_island_frame(*renderer, surface, scale, open, CompactContent::Nothing,
                                                    CompactContent::Nothing, count);
    app.pages = {PageKind::ClaudeCode};
    double card_ms = milliseconds_per_island_frame(*renderer, surface, scale, open, CompactContent::Nothing,
                                                   CompactContent::Nothing, count);
    std::printf("open frame, empty page body (scale %.2f): %.3f ms\n", scale, empty_ms);
    std::printf("open frame, Claude Code page with a permission card: %.3f ms\n", card_ms);
    std::printf("hot areas drawn: %zu\n", app.page_areas.size());
    DestroyWindow(hwnd);
    return 0;
}

#pragma once
// The bodies of the open island's pages: one painter per page, each in a file of its own
// (<page>_page_win.cpp). A painter draws its page below the header with the frame's
// floating offset and alpha, and appends the areas it draws to App.page_areas (the agent
// pages' session dots to App.session_dots, the Ask page's example chips to
// App.ask_examples); the frame clears those lists and names the page they are for
// (App.areas_page) before the body is painted, and the island's hit test reads them only
// while that page shows, so only what is drawn on the page shown can be hit.
// UI thread only, between BeginDraw and EndDraw.
#include "island/app.h"
#include "island/pages_frame_win.h"

namespace orlu {

void paint_music_page(DrawContext& ctx, App& app, const PageBodyFrame& frame);
void paint_home_page(DrawContext& ctx, App& app, const PageBodyFrame& frame);
void paint_calendar_page(DrawContext& ctx, App& app, const PageBodyFrame& frame);
void paint_ask_page(DrawContext& ctx, App& app, const PageBodyFrame& frame);
void paint_claude_page(DrawContext& ctx, App& app, const PageBodyFrame& frame);
void paint_codex_page(DrawContext& ctx, App& app, const PageBodyFrame& frame);
void paint_focus_page(DrawContext& ctx, App& app, const PageBodyFrame& frame);
void paint_water_page(DrawContext& ctx, App& app, const PageBodyFrame& frame);
void paint_shelf_page(DrawContext& ctx, App& app, const PageBodyFrame& frame);
void paint_todo_page(DrawContext& ctx, App& app, const PageBodyFrame& frame);

// The ten painters bound to the App, indexed by the kind field of PAGE_TABLE's rows.
PageBodies page_bodies(App& app);

} // namespace orlu

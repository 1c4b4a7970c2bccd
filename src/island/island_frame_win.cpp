// The frame rendering pass: the App's state for this frame, the wings' choice and the
// springs that follow it, then the frame painter and the layered window.
// UI thread only.
#include "render/island_frame.h"

#include <algorithm>
#include <utility>

#include "core/log.h"
#include "island/agent_island.h"
#include "island/morph_body_win.h"
#include "island/app.h"
#include "feeds/sysinfo.h"
#include "island/page_bodies.h"
#include "island/pages_frame_win.h"
#include "island/rest_frames.h"
#include "island/pages.h"
#include "island/tools_win.h"
#include "render/banner_win.h"
#include "render/hud_win.h"
#include "render/pages_layout.h"
#include "render/present_win.h"

namespace orlu {

struct IslandRenderer {
    DrawResources resources;
    CompactContent left_slot = CompactContent::Nothing;
    CompactContent right_slot = CompactContent::Nothing;
    bool locale_24h = true;
    // The island's pixels as last drawn and the draw list they came from.
    IslandCanvas canvas;
    // The page's body while the island opens, closes or settles; over black where the frame
    // leaves the core under it to the bitmap (kept apart, so that neither is drawn again
    // whole when a morph's frames go from one to the other).
    MorphBodyCache morph, morph_on_black;
    bool morph_prepared = false;
    bool drew_first_frame = false;
};

namespace {

constexpr float GLOW_STIFFNESS = 160;

AgentShown shown_state(uint8_t status) { return status > 3 ? AgentShown::None : static_cast<AgentShown>(status); }

std::vector<RestItem> items_of(const RestItems& items) { return {items.begin(), items.end()}; }

WingSources wing_sources(const App& app, const IslandRenderer& renderer) {
    WingSources wing;
    wing.now = current_clock().local_now();
    wing.clock = app.settings.clock;
    wing.locale_24h = renderer.locale_24h;
    wing.language = app.settings.lang;
    wing.fa_digits = app.settings.fa_digits;
    wing.cpu_percent = app.stats.cpu_percent;
    wing.memory_load = app.stats.memory_load;
    wing.battery = app.stats.battery;
    if (app.status) {
        std::lock_guard lock(app.status->mutex);
        const StatusSnapshot& status = app.status->value;
        wing.wifi_radio = status.wifi;
        wing.bluetooth_radio = status.bluetooth;
        wing.network_up = status.network.has_value();
        wing.network_wifi = status.network && status.network->wifi;
        wing.device_count = status.devices.size();
        if (!status.devices.empty()) wing.first_device_battery = status.devices.front().battery;
        if (status.weather) wing.weather = WeatherReading{status.weather->temp_c, status.weather->code, status.weather->is_day};
    }
    return wing;
}

// The open island at rest on a page whose painter puts in when it next changes by the
// clock (or that changes by none): Music, Water, Ask and the tool pages. The agent pages'
// buddy and the Focus page's figure move in every frame.
bool pages_say_when_they_change(const App& app) {
    if (!open_island_settled(app) || app.focus.deadline || app.water_due) return false;
    switch (current_page_kind(app)) {
    case PageKind::Music:
    case PageKind::Home:
    case PageKind::Calendar:
    case PageKind::Ask:
    case PageKind::Water:
    case PageKind::Shelf:
    case PageKind::Todo: return true;
    case PageKind::ClaudeCode:
    case PageKind::Codex:
    case PageKind::Focus: return false;
    }
    return false;
}

// The first open of a process would make the page's bitmaps, draw its texts and compose a
// bitmap for the first time in one of its frames (40 to 50 ms under Wine, where a frame has
// 16). The collapsed island does that once at rest, after its first frame.
void prepare_first_open(App& app, IslandRenderer& renderer, const PageFrameSources& pages) {
    if (renderer.morph_prepared || !renderer.drew_first_frame || app.animating || !app.render_target) return;
    const Spring& expand = app.springs[SPRING_EXPAND];
    if (expand.position != 0 || expand.target != 0) return;
    renderer.morph_prepared = true;
    const PageBody& body = pages.bodies[page_info(current_page_kind(app)).kind];
    if (!body) return;
    DrawContext ctx{&renderer.resources, app.render_target.get(), {}, 0, 0, app.dpi_scale};
    ctx.reset_transform();
    // Whatever the drawing moves or notes (keyed springs, hot areas) is put back.
    SpringMap springs = app.spring_map;
    std::vector<HotArea> areas = app.page_areas, examples = app.ask_examples;
    std::vector<SessionDotArea> dots = app.session_dots;
    float f = page_motion(app.settings.style, 1, 1, 0).floating_offset;
    PageBody morphed = with_date_line(app, pages.clock, body, date_line_shift(app));
    renderer.morph.prepare(ctx, app, morphed, {app.settings.lang, f, 1});
    renderer.morph_on_black.prepare(ctx, app, morphed, {app.settings.lang, f, 1},
                                    open_core_under_pages(island_shape(app), app.dpi_scale));
    // The date line and the page strip are drawn straight in each frame at rest: they are
    // drawn once here too.
    IslandShape open = island_shape(app);
    open.springs[SPRING_OPEN] = open.springs[SPRING_EXPAND] = 1;
    PageFrameSources straight = pages;
    straight.morph = {};
    renderer.morph.draw_aside(ctx, [&](DrawContext& into) { paint_pages(into, app, straight, 1, island_geometry(open)); });
    app.spring_map = std::move(springs);
    app.page_areas = std::move(areas);
    app.ask_examples = std::move(examples);
    app.session_dots = std::move(dots);
}

} // namespace

Result<std::shared_ptr<IslandRenderer>> create_island_renderer(ID2D1Factory* d2d_factory, IDWriteFactory* dwrite_factory,
                                                               ID2D1RenderTarget* target) {
    auto renderer = std::make_shared<IslandRenderer>();
    d2d_factory->AddRef();
    dwrite_factory->AddRef();
    renderer->resources = TRY(create_draw_resources(ComPtr<ID2D1Factory>::adopt(d2d_factory),
                                                    ComPtr<IDWriteFactory>::adopt(dwrite_factory)));
    TRY(create_target_resources(renderer->resources, target));
    renderer->locale_24h = locale_uses_24_hour_clock();
    return renderer;
}

float initial_compact_width(const App& app) {
    std::vector<RestItem> left = items_of(app.settings.rest_left);
    std::vector<RestItem> right = items_of(app.settings.rest_right);
    std::optional<SessionState> attention = agent_attention(app.sessions, app.settings.claude, MonoClock::now());
    WingChoice wings = initial_compact_content({.rest_left = !left.empty(),
                                                .rest_right = !right.empty(),
                                                .attention = attention ? static_cast<AgentShown>(*attention)
                                                                       : AgentShown::None,
                                                .focus_running = app.focus.deadline.has_value(),
                                                .water_due = app.water_due});
    if (!app.renderer) return compact_width(app.settings.face, wings.left, wings.right, 0, 0);
    WingSources wing = wing_sources(app, *app.renderer);
    DirectWriteMeasurer measurer(app.renderer->resources);
    return compact_width(app.settings.face, wings.left, wings.right, rest_row_width(wing, left, measurer),
                         rest_row_width(wing, right, measurer));
}

IslandShape island_shape(const App& app) {
    IslandShape shape;
    shape.tucked = app.tucked;
    shape.style = app.settings.style;
    for (size_t i = 0; i < FIXED_SPRING_COUNT; ++i) shape.springs[i] = app.springs[i].position;
    return shape;
}

IslandGeometry island_outline(const App& app) { return island_geometry(island_shape(app)); }

Result<FrameDrawn> render_frame(App& app, FrameScope scope) {
    if (!app.renderer) return Error::text("no renderer");
    IslandRenderer& renderer = *app.renderer;
    Instant now = MonoClock::now();

    if (app.now_playing) {
        std::lock_guard lock(app.now_playing->mutex);
        app.media = app.now_playing->value;
    }
    update_music_frame(app, now);
    if (app.blink_started && seconds_between(*app.blink_started, now) > 0.3) app.blink_started.reset();
    // The painters of the open pages and of the collapsed island at rest say when what they
    // draw next changes; anything else the island shows may change in every frame.
    app.next_change.reset();
    if (!pages_say_when_they_change(app) && !collapsed_island_settled(app)) app.next_change.every_frame(now);

    // The wings' contents and the springs that follow them.
    FrameInput frame;
    frame.wing = wing_sources(app, renderer);
    frame.rest_left = items_of(app.settings.rest_left);
    frame.rest_right = items_of(app.settings.rest_right);
    bool music = app.media.has_session && app.media.playing && app.settings.live;
    std::optional<SessionState> attention = agent_attention(app.sessions, app.settings.claude, now);
    AgentShown signal = attention ? static_cast<AgentShown>(*attention) : AgentShown::None;
    WingChoice wings = choose_wings({.rest_left = !frame.rest_left.empty(),
                                     .rest_right = !frame.rest_right.empty(),
                                     .attention = signal,
                                     .focus_running = app.focus.deadline.has_value(),
                                     .water_due = app.water_due,
                                     .music = music});
    DirectWriteMeasurer measurer(renderer.resources);
    app.springs[SPRING_COMPACT_WIDTH].target =
        compact_width(app.settings.face, wings.left, wings.right, rest_row_width(frame.wing, frame.rest_left, measurer),
                      rest_row_width(frame.wing, frame.rest_right, measurer));
    bool left_shown = wings.left == CompactContent::Artwork || wings.left == CompactContent::AgentStatus;
    app.springs[SPRING_LEFT_SLOT].target = left_shown ? 1.0f : 0.0f;
    bool right_shown = wings.right == CompactContent::Equalizer || wings.right == CompactContent::AgentBadge ||
                       wings.right == CompactContent::FocusRing || wings.right == CompactContent::WaterReminder;
    app.springs[SPRING_RIGHT_SLOT].target = right_shown ? 1.0f : 0.0f;
    if (wings.right != CompactContent::Nothing) renderer.right_slot = wings.right;
    if (wings.left != CompactContent::Nothing) renderer.left_slot = wings.left;
    spring_target(app.spring_map, GLOW_KEY, app.agent_status != 4 && attention ? 1.0f : 0.0f, GLOW_STIFFNESS, 1);
    if (!attention) {
        // The fading wing keeps its colour until both slots have faded out.
        if (app.springs[SPRING_LEFT_SLOT].position < 0.01f && app.springs[SPRING_RIGHT_SLOT].position < 0.01f)
            app.agent_status = 4;
    } else if (app.agent_status != static_cast<uint8_t>(*attention)) {
        app.agent_status = static_cast<uint8_t>(*attention);
        app.compact_changed_at = now;
    }

    // What the painter reads.
    frame.shape = island_shape(app);
    frame.glow = spring_value(app.spring_map, GLOW_KEY);
    frame.agent_status = shown_state(app.agent_status);
    frame.agent = agent_wing(app, now);
    frame.seconds = static_cast<float>(seconds_between(app.started_at, now));
    if (app.blink_started) frame.blink_seconds = static_cast<float>(seconds_between(*app.blink_started, now));
    frame.face = app.settings.face;
    frame.left_slot = renderer.left_slot;
    frame.right_slot = renderer.right_slot;
    put_music_in_frame(app, frame);
    frame.water_due = app.water_due;
    if (auto remaining = running_focus_seconds(app)) frame.focus = FocusRing{app.focus.mode, *remaining};
    PageFrameSources pages;
    pages.clock = frame.wing;
    pages.hits.media_duration = static_cast<float>(app.media.duration);
    pages.bodies = page_bodies(app);
    // While the island settles on its size with the page shown whole, the part of the core
    // under the page is shaded by the page's bitmap alone.
    const float scale = app.dpi_scale;
    const int32_t window_x = island_window_region(island_outline(app), app.tucked, scale,
                                                  std::max(app.surface.size.width, 1),
                                                  std::max(app.surface.size.height, 1))
                                 .x;
    PixelRect black = pages.bodies[page_info(current_page_kind(app)).kind]
                          ? morph_black_pixels(app, frame.shape, scale, window_x)
                          : PixelRect{};
    if (black.right > black.left)
        frame.core_left_to_pages = {black.left - window_x, black.top, black.right - window_x, black.bottom};
    pages.morph = [&app, &renderer, black](DrawContext& ctx, const PageBody& body, const PageBodyFrame& settled,
                                           float alpha) {
        MorphBodyCache& cache = black.right > black.left ? renderer.morph_on_black : renderer.morph;
        return cache.draw(ctx, app, body, settled, alpha, black);
    };
    HudPaint hud{app.hud.shown ? &*app.hud.shown : nullptr, island_outline(app), app.springs[SPRING_HUD_LEVEL].position,
                 app.settings.lang, app.settings.fa_digits ? PersianDigits::On : PersianDigits::Off};
    if (hud.hud) frame.paint_hud = [&hud](DrawContext& ctx, float opacity) { paint_hud(ctx, hud, opacity); };
    frame.paint_pages = [&app, &pages](DrawContext& ctx, float reveal, const IslandGeometry& g) {
        paint_pages_afresh(ctx, app, pages, reveal, g);
    };

    if (app.banners.banner) {
        BannerTexts banner = banner_texts(*app.banners.banner, app.settings.notif_text, app.settings.lang);
        frame.paint_banner = [&app, banner = std::move(banner)](DrawContext& ctx, float opacity) {
            paint_banner(ctx, island_outline(app), banner, app.banner_icon.get(), app.settings.lang, opacity);
        };
    }

    prepare_first_open(app, renderer, pages);

    // A frame that shows what the last one showed compares equal to its draw list and
    // draws nothing (IslandCanvas::present).
    SurfaceTarget surface{app.hwnd, app.surface.memory_dc, std::max(app.surface.size.width, 1),
                          std::max(app.surface.size.height, 1), {app.surface_origin.x, app.surface_origin.y}};
    WindowPlacement placement{app.surface_offset.x, app.surface_offset.y, app.window_size.width, app.window_size.height};
    Result<FramePresented> result = render_island_frame(renderer.canvas, app.render_target.get(), renderer.resources,
                                                        surface, placement, app.dpi_scale, frame, wings.left,
                                                        wings.right, scope);
    app.surface_offset = {placement.offset_x, placement.offset_y};
    app.window_size = {placement.width, placement.height};
    if (!result) return result.release_error();
    if (!renderer.drew_first_frame) {
        renderer.drew_first_frame = true;
        // How wide the island started, to compare with where it settles.
        write_event_log("first frame window=" + std::to_string(app.window_size.width) + "x" +
                        std::to_string(app.window_size.height));
    }
    return result.value().drawn ? FrameDrawn::Yes : FrameDrawn::No;
}

} // namespace orlu

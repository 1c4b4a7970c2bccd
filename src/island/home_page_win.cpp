// The Home page: the Wi-Fi and Bluetooth tiles, the weather tile and the stats rings.
// UI thread only, between BeginDraw and EndDraw (the painter); the click on the UI thread.
#include "island/home_page_win.h"

#include <numbers>

#include "core/log.h"
#include "island/hit_test_win.h"
#include "island/island_window.h"
#include "island/page_bodies.h"
#include "render/home_ui.h"
#include "render/painter_win.h"
#include "render/weather.h"

namespace orlu {
namespace {

constexpr GradientPair WIFI_PAIR{0.24f, 0.52f, 1.0f, 0.36f, 0.68f, 1.0f};
constexpr GradientPair BLUETOOTH_PAIR{0.34f, 0.40f, 1.0f, 0.52f, 0.42f, 1.0f};
constexpr float TILE_HOVER_STIFFNESS = 700;
// The settings window's "Home & weather" page, + 1 as MSG_OPEN_SETTINGS takes it.
constexpr WPARAM SETTINGS_HOME_WEATHER_PAGE = 14;

enum class TileStyle : uint8_t { Plain, Gradient };

float tile_hover(App& app, const HitTarget& target) {
    if (target.is_none()) return 0;
    bool hovered = app.pointer.inside && hit_target_eq(island_hit_test(app, app.pointer.x, app.pointer.y), target);
    return spring_target(app.spring_map, anim_key(target), hovered ? 1.0f : 0.0f, TILE_HOVER_STIFFNESS, 1);
}

void draw_tile_background(DrawContext& ctx, App& app, const Rect& r, const HitTarget& target, TileStyle style,
                          const GradientPair& pair, float alpha) {
    float h = tile_hover(app, target);
    D2D1_ROUNDED_RECT body{to_d2d(r), 14, 14};
    if (style == TileStyle::Gradient) {
        if (auto gradient = create_linear_gradient_brush(ctx, r.left, r.right, pair, alpha)) {
            ctx.target->FillRoundedRectangle({{r.left + 4, r.top + 5, r.right - 4, r.bottom + 3}, 14, 14},
                                             ctx.solid(Colour{pair.r2, pair.g2, pair.b2, 0.18f * alpha}));
            ctx.target->FillRoundedRectangle(body, gradient.get());
            if (h > 0.01f) ctx.target->FillRoundedRectangle(body, ctx.solid(WHITE.with_alpha(alpha * h * 0.08f)));
            return;
        }
    }
    ctx.target->FillRoundedRectangle(body, ctx.solid(WHITE.with_alpha(alpha * (0.06f + 0.04f * h))));
}

TextStyle by_script(std::string_view text, TextStyle latin, TextStyle persian) {
    return has_rtl_script(text) ? persian : latin;
}

void draw_home_tile(DrawContext& ctx, App& app, const Rect& r, const HitTarget& target, RadioState radio,
                    std::string_view icon_key, std::string_view title, std::string_view value, const GradientPair& pair,
                    float alpha) {
    bool active = radio == RadioState::On;
    draw_tile_background(ctx, app, r, target, active ? TileStyle::Gradient : TileStyle::Plain, pair, alpha);
    float cy = (r.top + r.bottom) / 2;
    float bx = r.left + 23;
    ctx.target->FillEllipse({{bx, cy}, 14, 14}, ctx.solid(WHITE.with_alpha((active ? 0.22f : 0.08f) * alpha)));
    auto icon = ctx.res->icon_map.find(std::string(icon_key));
    if (icon != ctx.res->icon_map.end())
        draw_vector_icon(ctx, icon->second, bx, cy, 14, WHITE.with_alpha(active ? alpha : 0.6f * alpha));
    draw_island_text(ctx, title, by_script(title, TextStyle::Strong, TextStyle::StrongFa),
                     {r.left + 45, cy - 15, r.right - 10, cy + 1}, WHITE.with_alpha(alpha));
    draw_island_text(ctx, value, by_script(value, TextStyle::Caption, TextStyle::CaptionFa),
                     {r.left + 45, cy + 1, r.right - 10, cy + 15},
                     WHITE.with_alpha((active ? 0.82f : 0.45f) * alpha));
}

void draw_ring(DrawContext& ctx, float cx, float cy, float value, float alpha) {
    ctx.target->DrawEllipse({{cx, cy}, 12, 12}, ctx.solid(WHITE.with_alpha(0.12f * alpha)), 2.4f);
    float fraction = std::clamp(value / 100.0f, 0.0f, 1.0f);
    if (!(fraction > 0)) return;
    draw_arc(ctx, cx, cy, 12, -std::numbers::pi_v<float> / 2, fraction * 2 * std::numbers::pi_v<float>, 2.4f,
             ring_colour(value).with_alpha(alpha));
}

StatusSnapshot status_copy(const App& app) {
    if (!app.status) return {};
    std::lock_guard lock(app.status->mutex);
    return app.status->value;
}

HitTarget tile(HitTag tag) { return HitTarget{tag, 0}; }

} // namespace

void paint_home_page(DrawContext& ctx, App& app, const PageBodyFrame& frame) {
    float a = frame.alpha;
    float d = frame.floating_offset;
    HomeLanguage lang{app.settings.lang, app.settings.fa_digits};
    draw_page_header(ctx, app.settings.lang, d, home_title(lang), "", Colour{0.4f, 0.62f, 1.0f, 1}, a);
    StatusSnapshot status = status_copy(app);

    const Rect wifi_rect{98, 40 + d, 265, 86 + d};
    const Rect bluetooth_rect{275, 40 + d, 442, 86 + d};
    const Rect weather_rect{98, 96 + d, 265, 150 + d};
    const Rect stats_rect{275, 96 + d, 442, 150 + d};
    for (auto [rect, tag] : {std::pair{wifi_rect, HitTag::WifiTile}, std::pair{bluetooth_rect, HitTag::BluetoothTile},
                             std::pair{weather_rect, HitTag::WeatherTile}})
        app.page_areas.push_back({rect.left, rect.top, rect.right, rect.bottom, tile(tag)});

    draw_home_tile(ctx, app, wifi_rect, tile(HitTag::WifiTile), status.wifi, wifi_icon(status), "Wi-Fi",
                   wifi_value(status, lang), WIFI_PAIR, a);
    draw_home_tile(ctx, app, bluetooth_rect, tile(HitTag::BluetoothTile), status.bluetooth, "i-bt",
                   bluetooth_title(lang), bluetooth_value(status, lang), BLUETOOTH_PAIR, a);

    draw_tile_background(ctx, app, weather_rect, tile(HitTag::WeatherTile), TileStyle::Plain, WIFI_PAIR, a);
    float cy = 123 + d;
    WeatherTileText weather = weather_tile_text(status, app.settings.city, lang);
    bool persian = app.settings.lang == UiLanguage::Persian;
    if (weather.report) {
        draw_weather_icon(ctx, 122, cy, 24, weather_icon_kind(status.weather->code), status.weather->is_day, a);
        // Poppins Latin has no Persian digits: a temperature written with them takes Vazir.
        draw_island_text(ctx, weather.temperature, by_script(weather.temperature, TextStyle::Value, TextStyle::CenterTitleFa),
                         {142, cy - 19, 194, cy + 3}, WHITE.with_alpha(a));
        draw_island_text(ctx, weather.line, weather_line_style(weather, lang),
                         {144, cy + 3, 255, cy + 18}, WHITE.with_alpha(0.55f * a));
    } else {
        draw_weather_icon(ctx, 122, cy, 22, WeatherKind::PartlyCloudy, true, 0.5f * a);
        float left = weather_text_left(app.settings.lang);
        draw_island_text(ctx, weather.title, persian ? TextStyle::StrongFa : TextStyle::Strong,
                         {left, cy - 15, 255, cy + 1}, WHITE.with_alpha(0.8f * a));
        draw_island_text(ctx, weather.hint, persian ? TextStyle::CaptionFa : TextStyle::Caption,
                         {left, cy + 1, WEATHER_HINT_RIGHT, cy + 15}, WHITE.with_alpha(0.42f * a));
    }

    draw_tile_background(ctx, app, stats_rect, HitTarget::none(), TileStyle::Plain, WIFI_PAIR, a);
    struct Ring {
        float cx;
        float value;
        const char* label;
        float x0, x1;
    };
    for (const Ring& ring : {Ring{297, app.stats.cpu_percent, "CPU", 315, 358.5f},
                             Ring{380.5f, static_cast<float>(app.stats.memory_load), "RAM", 398.5f, 442}}) {
        draw_ring(ctx, ring.cx, cy, ring.value, a);
        // The rings' box is redrawn at each second's reading: its texts are outlines, so that
        // the box is shapes alone.
        draw_island_text_outline(ctx, ring.label, TextStyle::Caption, {ring.x0, cy - 15, ring.x1, cy + 1},
                                 WHITE.with_alpha(0.5f * a));
        std::string percent = percent_text(ring.value, lang);
        draw_island_text_outline(ctx, percent, by_script(percent, TextStyle::Button, TextStyle::ButtonFa),
                                 {ring.x0, cy, ring.x1, cy + 15}, WHITE.with_alpha(a));
    }
}

bool click_home_tile(App& app, const HitTarget& target) {
    switch (target.tag) {
    case HitTag::WifiTile:
    case HitTag::BluetoothTile: {
        RadioKind kind = target.tag == HitTag::WifiTile ? RadioKind::Wifi : RadioKind::Bluetooth;
        if (app.status) flip_radio(*app.status, kind);
        (void)app.status_requests.send(ToggleRadio{kind});
        return true;
    }
    case HitTag::WeatherTile:
        write_event_log("home: weather tile opens settings page " + std::to_string(SETTINGS_HOME_WEATHER_PAGE - 1));
        PostMessageW(app.hwnd, MSG_OPEN_SETTINGS, SETTINGS_HOME_WEATHER_PAGE, 0);
        return true;
    default: return false;
    }
}

} // namespace orlu

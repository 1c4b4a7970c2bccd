// Entry points that borrow the App themselves: the timer, hotkey, power and preview
// handlers, and the data and system messages.
// UI thread only. When the App is absent or already borrowed each one does nothing.
#include <windows.h>

#include <d2d1.h>
#include <dwmapi.h>
#include <dwrite.h>

#include <algorithm>

#include "island/agent_island.h"
#include "island/music_actions.h"
#include "island/app.h"
#include "island/island_actions.h"
#include "island/island_services.h"
#include "island/island_timers.h"
#include "island/island_window.h"
#include "island/notices_win.h"
#include "core/env.h"
#include "core/log.h"
#include "settings_window/settings_window_open.h"
#include "island/tick_duties.h"
#include "feeds/sounds.h"

namespace orlu {

void on_collapse_timer() { with_app([](App& app) { check_deadlines(app); }); }

void on_untuck_hover_timer() {
    with_app([](App& app) {
        if (!app.untuck_armed || !app.pointer.inside) return;
        set_tucked(app, false);
        open_island(app);
    });
}

void on_hud_hide_timer() { with_app(tick_hud); }
void on_hud_poll_timer() { with_app(poll_keyboard_hud); }

void on_toggle_hotkey() { with_app([](App& app) { toggle_expanded(app); }); }
void on_tuck_hotkey() { with_app([](App& app) { set_tucked(app, !app.tucked); }); }

void open_ask_with_focus() {
    with_app([](App& app) {
        if (app.tucked) set_tucked(app, false);
        if (app.ask_focused) {
            leave_ask_input(app, GiveBackFocus::Yes);
            return;
        }
        app.collapse_after_ask = !island_open(app);
        focus_ask_input(app);
        rebuild_pages(app);
        if (auto ask = find_page(app, PageKind::Ask)) go_to_page(app, *ask);
        app.auto_collapse_at.reset();
        open_island(app);
    });
}

void on_brightness_change(uint32_t value) {
    with_app([value](App& app) {
        if (!app.brightness_seen) { // the first report after start is the current value
            app.brightness_seen = true;
            return;
        }
        show_hud(app, HudShow{HudKind::Brightness, static_cast<float>(std::min<uint32_t>(value, 100)) / 100.0f});
    });
}

// The only writer of App.power_source: the one-second tick samples the battery too, but
// leaves the source alone, so that the charger HUD here always sees the change.
void on_power_status_change() {
    with_app([](App& app) {
        sample_system_stats(app.stats);
        BatteryState battery = app.stats.battery;
        if (battery.kind == BatteryState::Kind::NoBattery) return;
        float level = static_cast<float>(battery.percent) / 100.0f;
        if (app.power_source != BatteryState::Kind::NoBattery && app.power_source != battery.kind) {
            HudShow hud{HudKind::Battery, level};
            hud.percent = battery.percent;
            hud.charging = battery.kind == BatteryState::Kind::Charging;
            show_hud(app, hud);
        }
        app.power_source = battery.kind;
        if (auto percent = battery_warning(battery, app.battery_warned)) {
            HudShow hud{HudKind::Battery, level};
            hud.percent = *percent;
            show_hud(app, hud);
        }
    });
}

bool reply_input_active() {
    return with_app([](App& app) { return app.typing_reply; }, false);
}

void show_settings_preview(uint32_t id) {
    with_app([id](App& app) {
        if (id >= 30 && id <= 44 && id != 37 && id != 38 && id != 39) {
            auto kind = static_cast<SoundKind>(id <= 36 ? id - 30 : id - 33);
            synthesize_and_play(kind, app.settings.sound_pack,
                                SOUND_VOLUME_FACTORS[static_cast<size_t>(app.settings.sound_volume)]);
            return;
        }
        if (auto hud = preview_hud_request(static_cast<uint32_t>(id))) {
            show_hud(app, *hud);
            return;
        }
        if (id == 16) {
            preview_notification(app);
            return;
        }
        write_event_log("preview " + std::to_string(id));
        if (is_agent_preview(id)) play_demo_step(app, id);
    });
}

// The settings window lives in this process and calls show_settings_preview itself, so the
// message can only come from another program: its agent demo would cover a real waiting
// prompt, its HUDs and banners would tell the user what is not so. ORLU_COMMAND_MESSAGES lets
// end-to-end tests post previews, as it lets them post commands.
void on_settings_preview_message(WPARAM id) {
    static const bool accepted = env_var("ORLU_COMMAND_MESSAGES").has_value();
    if (!accepted || id > UINT32_MAX) {
        write_event_log("preview message from outside ignored");
        return;
    }
    show_settings_preview(static_cast<uint32_t>(id));
}

// The clipboard history, drops and drag-out: island/tools_input_win.cpp.

void on_open_settings(WPARAM page) { open_settings_window(page); }

void on_volume_changed(WPARAM volume, LPARAM muted) {
    with_app([&](App& app) {
        app.volume_level = static_cast<float>(volume) / 1000.0f;
        app.volume_muted = muted != 0;
        HudShow hud{HudKind::Volume, app.volume_muted ? 0.0f : app.volume_level};
        hud.muted = app.volume_muted;
        show_hud(app, hud);
    });
}

void on_audio_device_changed() {
    with_app(on_audio_device_change);
}

// The screen-text result: island/ocr_capture_win.cpp.

} // namespace orlu

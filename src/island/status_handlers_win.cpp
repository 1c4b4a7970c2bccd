#include "island/status_handlers_win.h"

#include "island/app.h"
#include "island/device_warnings.h"
#include "island/island_services.h"

namespace orlu {

void on_status_changed() {
    with_app([](App& app) {
        std::vector<ConnectedDevice> devices;
        if (app.status) {
            std::lock_guard lock(app.status->mutex);
            devices = app.status->value.devices;
        }
        if (app.settings.bt_warn) {
            for (const DeviceWarning& warning : device_battery_warnings(app.warned_devices, devices)) {
                HudShow hud{HudKind::Peripheral, static_cast<float>(warning.percent) / 100.0f};
                hud.percent = warning.percent;
                hud.text = warning.name;
                show_hud(app, hud);
            }
        }
        if (!app.animating) redraw(app);
    });
}

void set_weather_city(std::string city) {
    with_app([&](App& app) {
        app.settings.city = clean_weather_city(city);
        save_settings(app.settings);
        if (app.status) clear_weather_for_new_city(*app.status);
        (void)app.status_requests.send(SetCity{app.settings.city});
        redraw(app);
    });
}

} // namespace orlu

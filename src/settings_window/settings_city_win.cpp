// UI thread only.
#include "settings_window/settings_city_win.h"

#include "core/text.h"
#include "island/app.h"

namespace orlu {

void set_weather_city(std::string city) {
    with_app([&](App& app) {
        std::string trimmed(trim(city));
        app.settings.city = trimmed;
        save_settings(app.settings);
        // The city is sent even when it did not change, so committing always refetches.
        (void)app.status_requests.send(WeatherCityRequest{trimmed});
        redraw(app);
    });
}

} // namespace orlu

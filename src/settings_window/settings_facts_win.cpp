// The settings pages' facts from the island and the system.
// UI thread only.
#include "settings_window/settings_facts_win.h"

#include "feeds/notif_access_win.h"
#include "feeds/notif_apps.h"
#include "core/files.h"
#include "core/paths.h"
#include "island/app.h"
#include "island/commands_win.h"
#include "tools/ocr_win.h"

namespace orlu {

bool read_starts_with_windows() { return autostart_enabled(); }

std::vector<MonitorFact> read_monitors() {
    std::vector<MonitorFact> facts;
    for (const MonitorEntry& monitor : list_monitors())
        facts.push_back({monitor.device_name, monitor.rect.left, monitor.rect.top, monitor.primary});
    return facts;
}

std::optional<std::vector<std::string>> read_ocr_languages() { return ocr_language_names(); }

bool read_notification_access() { return notification_access_allowed_now(); }

std::vector<NotifyAppFact> read_notify_apps() {
    // The App's own list when it can be borrowed, so that row i is the app that command
    // 760 + i mutes; the file (which the island writes after every change) otherwise.
    auto facts_of = [](const std::vector<NotifyApp>& apps) {
        std::vector<NotifyAppFact> facts;
        for (const NotifyApp& app : apps) facts.push_back({app.name, app.muted});
        return facts;
    };
    std::optional<std::vector<NotifyAppFact>> own = with_app(
        [&](App& app) { return std::optional<std::vector<NotifyAppFact>>(facts_of(app.notify_apps)); },
        std::optional<std::vector<NotifyAppFact>>{});
    return own ? *own : facts_of(load_notify_apps());
}

WeatherFacts read_weather() {
    return with_app(
        [](App& app) {
            WeatherFacts facts;
            if (!app.status) return facts;
            std::lock_guard lock(app.status->mutex);
            facts.note = app.status->value.weather_note;
            if (const auto& report = app.status->value.weather)
                facts.report = WeatherReportFact{report->temp_c, report->min_c, report->max_c};
            return facts;
        },
        WeatherFacts{});
}

std::string read_data_folder() { return path_to_utf8(data_dir()); }

} // namespace orlu

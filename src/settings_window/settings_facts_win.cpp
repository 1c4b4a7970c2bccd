// The settings pages' facts from the island and the system.
// UI thread only.
#include "settings_window/settings_facts_win.h"

#include "core/json.h"
#include "core/files.h"
#include "core/paths.h"
#include "island/app.h"
#include "island/commands_win.h"

namespace orlu {

bool read_starts_with_windows() { return autostart_enabled(); }

std::vector<MonitorFact> read_monitors() {
    std::vector<MonitorFact> facts;
    for (const MonitorEntry& monitor : list_monitors())
        facts.push_back({monitor.device_name, monitor.rect.left, monitor.rect.top, monitor.primary});
    return facts;
}

// Text recognition languages come with the capture's recognition worker; until it binds
// the engine, none can be named.
std::optional<std::vector<std::string>> read_ocr_languages() { return std::nullopt; }

// The notification listener's access status comes with the notification watcher's
// binding; until then access counts as not granted.
bool read_notification_access() { return false; }

std::vector<NotifyAppFact> read_notify_apps() {
    // notify-apps.txt: JSON lines {"n": name, "m": muted}, newest first.
    std::vector<NotifyAppFact> apps;
    std::optional<std::string> text = read_text_file(data_dir() / "notify-apps.txt");
    if (!text) return apps;
    std::string_view rest = *text;
    while (!rest.empty() && apps.size() < 40) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        std::optional<Json> value = parse_json(line);
        if (!value || !value->is_object()) continue;
        std::optional<std::string> name = json_string(*value, "n");
        if (!name) continue;
        apps.push_back({*name, json_bool(*value, "m").value_or(false)});
    }
    return apps;
}

WeatherFacts read_weather() {
    return with_app(
        [](App& app) {
            WeatherFacts facts;
            if (!app.status) return facts;
            std::lock_guard lock(app.status->mutex);
            facts.note = app.status->value.weather_note;
            return facts;
        },
        WeatherFacts{});
}

std::string read_data_folder() { return path_to_utf8(data_dir()); }

} // namespace orlu

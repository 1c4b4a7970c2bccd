/*
 * Keeps the list of notifying apps in memory and converts it to and from its text file.
 * notify_app_line and parse_notify_apps are the two directions of one line format and must change
 * together. learn_notify_app and toggle_notify_app_muted alter only the vector they are given, so
 * a change lasts only once save_notify_apps has run.
 */
#include "feeds/notif_apps.h"

#include "core/files.h"
#include "core/json.h"
#include "core/paths.h"

namespace orlu {

std::filesystem::path notify_apps_path() { return data_dir() / "notify-apps.txt"; }

std::vector<NotifyApp> load_notify_apps() {
    auto text = read_text_file(notify_apps_path());
    // A file that cannot be read gives an empty list, the same as a file with no entries.
    if (!text) return {};
    return parse_notify_apps(*text);
}

bool save_notify_apps(const std::vector<NotifyApp>& apps) {
    std::string text;
    for (const NotifyApp& app : apps) text += notify_app_line(app);
    return write_file_atomic(notify_apps_path(), text);
}

std::string notify_app_line(const NotifyApp& app) {
    Json line = Json::object();
    line["n"] = app.name;
    line["m"] = app.muted;
    return dump_compact(line) + "\n";
}

std::vector<NotifyApp> parse_notify_apps(std::string_view text) {
    std::vector<NotifyApp> apps;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::optional<Json> line = parse_json(text.substr(start, end - start));
        start = end + 1;
        if (!line || !line->is_object()) continue;
        auto name = json_string(*line, "n");
        if (!name) continue;
        // A line without a readable "m" counts as unmuted; only the name is required.
        apps.push_back({std::move(*name), json_bool(*line, "m").value_or(false)});
    }
    return apps;
}

AppLearning learn_notify_app(std::vector<NotifyApp>& apps, std::string_view name) {
    AppLearning learning;
    if (name.empty()) return learning;
    for (const NotifyApp& app : apps) {
        if (app.name == name) {
            // A known app keeps its place, so the order is that of first arrival.
            learning.show = !app.muted;
            return learning;
        }
    }
    apps.insert(apps.begin(), NotifyApp{std::string(name), false});
    // Runs after the insertion at the front, so a full list of 40 grows to 41 and loses its last
    // entry.
    if (apps.size() > NOTIFY_APPS_KEPT) apps.resize(NOTIFY_APPS_KEPT);
    learning.learned = true;
    return learning;
}

bool toggle_notify_app_muted(std::vector<NotifyApp>& apps, size_t index) {
    if (index >= apps.size()) return false;
    apps[index].muted = !apps[index].muted;
    return true;
}

} // namespace orlu

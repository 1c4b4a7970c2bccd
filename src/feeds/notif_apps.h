#pragma once
// The apps that have sent notifications, newest first, each with its muted flag: learned as
// notifications arrive, muted from the settings window, kept in notify-apps.txt (one JSON
// object a line, {"n":name,"m":muted}). The file is rewritten whole through a temporary
// file; a line that does not parse is skipped, and invalid UTF-8 costs only its bytes.
// UI thread only (the file functions are pure but for the file itself).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orlu {

struct NotifyApp {
    std::string name;
    bool muted = false;
    bool operator==(const NotifyApp&) const = default;
};

inline constexpr size_t NOTIFY_APPS_KEPT = 40;

std::filesystem::path notify_apps_path();
std::vector<NotifyApp> load_notify_apps();
bool save_notify_apps(const std::vector<NotifyApp>& apps);

std::string notify_app_line(const NotifyApp& app);
std::vector<NotifyApp> parse_notify_apps(std::string_view text);

// A notification from `name` arrived: whether it may show (an unknown or unmuted app),
// and whether the list learned the app (inserted at the front, the oldest beyond 40
// dropped; the caller saves). An empty name is never listed and never muted.
struct AppLearning {
    bool show = true;
    bool learned = false;
};
AppLearning learn_notify_app(std::vector<NotifyApp>& apps, std::string_view name);

// Flips app i's muted flag; false (nothing changed) for an index past the list.
bool toggle_notify_app_muted(std::vector<NotifyApp>& apps, size_t index);

} // namespace orlu

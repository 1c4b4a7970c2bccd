// Toasts from any app, as the notification watcher reads them: the input's first line is the
// app's name, the second its app id, the rest the toast's texts (one a line). The mirrored
// notice keeps the first text that is not blank as its title; the app it came from is
// learned and survives notify-apps.txt; a muted app's toasts never queue.
#include "core/settings.h"
#include "core/text.h"
#include "fuzz/fuzz_support.h"
#include "island/notices.h"
#include "tools/data_files.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    fuzz::data_folder();
    // Texts come from the system as UTF-16 made UTF-8, bad units replaced.
    std::vector<std::string> lines;
    LineCursor cursor(fuzz::text_of(data, size));
    while (auto line = cursor.next_line()) lines.push_back(sanitize_utf8(*line));
    if (lines.size() < 2) return 0;
    ToastTexts toast{lines[0], lines[1], std::vector<std::string>(lines.begin() + 2, lines.end())};

    auto notice = build_mirrored_notification(toast);
    auto first = std::find_if(toast.texts->begin(), toast.texts->end(),
                              [](const std::string& text) { return !trim(text).empty(); });
    fuzz::require(notice.has_value() == (first != toast.texts->end()));
    if (!notice) return 0;
    fuzz::require(notice->title == *first && !notice->own && is_valid_utf8(notice->body));
    fuzz::require(banner_launch_id(*notice) == (toast.aumid.empty() ? std::nullopt : std::optional(toast.aumid)));

    Settings settings;
    settings.notif_quiet = false;
    BannerState banners;
    std::vector<NotifyApp> apps = {{"Mail", true}, {"Chat", false}};
    take_in_notifications(settings, banners, apps, {*notice}, Instant{}, {});
    bool named = !toast.app_name.empty();
    bool muted = toast.app_name == "Mail";
    fuzz::require(banners.queue.size() == (muted ? 0u : 1u));
    fuzz::require(std::count_if(apps.begin(), apps.end(), [&](const NotifyApp& app) { return app.name == toast.app_name; }) ==
                  (named ? 1 : 0));

    // The list as saved reads back the same, the new app with it.
    fuzz::require(save_notify_apps(apps));
    fuzz::require(load_notify_apps() == apps);

    // Muted, the same app's next toast does not queue.
    if (named) {
        auto app = std::find_if(apps.begin(), apps.end(), [&](const NotifyApp& each) { return each.name == toast.app_name; });
        app->muted = true;
        size_t queued = banners.queue.size();
        take_in_notifications(settings, banners, apps, {*notice}, Instant{}, {});
        fuzz::require(banners.queue.size() == queued);
    }
    return 0;
}

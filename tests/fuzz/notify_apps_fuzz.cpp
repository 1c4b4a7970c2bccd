// notify-apps.txt as a crash or another program may have left it: the list reads within its
// limit, and what is written back reads back the same.
#include "feeds/notif_apps.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    std::vector<NotifyApp> apps = parse_notify_apps(fuzz::text_of(data, size));
    std::string written;
    for (const auto& app : apps) written += notify_app_line(app) + "\n";
    std::vector<NotifyApp> again = parse_notify_apps(written);
    fuzz::require(again.size() == apps.size());
    for (size_t i = 0; i < apps.size(); ++i)
        fuzz::require(again[i].name == apps[i].name && again[i].muted == apps[i].muted);
    if (!apps.empty()) (void)toggle_notify_app_muted(apps, 0);
    (void)learn_notify_app(apps, "Chat");
    return 0;
}

#include "island/notices.h"

namespace orlu {

bool banner_showing(const IslandState& state, const BannerState& banners) {
    return banners.banner.has_value() && state.springs[SPRING_BANNER_SHOWN].target > 0.5f;
}

bool take_in_notifications(const Settings& settings, BannerState& banners, std::vector<NotifyApp>& apps,
                           std::vector<MirroredNotification> arrived, Instant now, const QuietQuery& quiet) {
    bool learned = false;
    for (MirroredNotification& notification : arrived) {
        AppLearning learning = learn_notify_app(apps, notification.app_name);
        learned = learned || learning.learned;
        if (!learning.show || !settings.notif_show) continue;
        if (settings.notif_quiet && quiet && quiet()) continue; // dropped, not kept for later
        banners.queue.push_back({std::move(notification), now});
    }
    return learned;
}

const MirroredNotification* show_next_banner(IslandState& state, BannerState& banners, Instant now) {
    if (banners.banner || island_open(state) || state.tucked || state.suspended) return nullptr;
    while (!banners.queue.empty()) {
        QueuedNotification entry = std::move(banners.queue.front());
        banners.queue.pop_front();
        if (seconds_between(entry.arrival, now) > BANNER_MAX_AGE_SECONDS) continue;
        banners.banner = std::move(entry.notification);
        banners.deadline = now + std::chrono::duration_cast<MonoClock::duration>(
                                     std::chrono::duration<double>(BANNER_HOLD_SECONDS));
        state.springs[SPRING_HUD_SHOWN].target = 0; // a banner pushes the HUD away
        state.springs[SPRING_BANNER_SHOWN].target = 1;
        return &*banners.banner;
    }
    return nullptr;
}

BannerStep expire_banner(IslandState& state, BannerState& banners, Instant now, bool pointer_on_island) {
    BannerStep step;
    if (!banners.banner) {
        if (!banners.queue.empty()) step.shown = show_next_banner(state, banners, now);
        return step;
    }
    if (pointer_on_island) {
        Instant hold = now + std::chrono::duration_cast<MonoClock::duration>(
                                 std::chrono::duration<double>(BANNER_HOVER_HOLD_SECONDS));
        banners.deadline = std::max(banners.deadline, hold);
    }
    Spring& spring = state.springs[SPRING_BANNER_SHOWN];
    if (now >= banners.deadline || island_open(state)) spring.target = 0;
    else if (spring.target != 0) return step;
    if (spring.position >= 0.01f) return step;
    banners.banner.reset();
    step.released = true;
    step.shown = show_next_banner(state, banners, now);
    return step;
}

void dismiss_banner(IslandState& state, BannerState& banners, Instant now) {
    state.springs[SPRING_BANNER_SHOWN].target = 0;
    banners.deadline = now;
}

MirroredNotification sample_notification(UiLanguage language) {
    MirroredNotification sample;
    sample.app_name = "Messages";
    sample.title = "Sara";
    // "می‌ای" takes its zero-width non-joiner after the prefix.
    sample.body = language == UiLanguage::Persian
                      ? "\u0633\u0627\u0639\u062A \u06F5 \u0628\u0631\u0627\u06CC \u062F\u0645\u0648 "
                        "\u0645\u06CC\u200C\u0627\u06CC\u061F"
                      : "Are you coming to the demo at 5?";
    return sample;
}

std::optional<std::string> banner_launch_id(const MirroredNotification& banner) {
    if (banner.own || banner.aumid.empty()) return std::nullopt;
    return banner.aumid;
}

} // namespace orlu

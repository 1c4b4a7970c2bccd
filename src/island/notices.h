#pragma once
// Which mirrored notifications the island shows, and when: every notifying app is learned
// into the per-app list, muted apps, the "notif_show" setting and the system's quiet
// states filter, what may show is queued, and the queue is shown one banner at a time on
// the collapsed island, held while the pointer rests on it and released by its deadline,
// the island's opening or a click. The Windows side (notices_win.cpp) adds the banner's
// bitmap, its sound and the frames.
// UI thread only.
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "feeds/notif.h"
#include "feeds/notif_apps.h"
#include "island/island_state.h"

namespace orlu {

inline constexpr double BANNER_HOLD_SECONDS = 5.2;
inline constexpr double BANNER_HOVER_HOLD_SECONDS = 1.5;
inline constexpr double BANNER_MAX_AGE_SECONDS = 20;

struct QueuedNotification {
    MirroredNotification notification;
    Instant arrival{};
};

struct BannerState {
    std::deque<QueuedNotification> queue;
    std::optional<MirroredNotification> banner; // on show
    Instant deadline{};
};

// A banner is up (and not already leaving): present with its spring heading for 1.
bool banner_showing(const IslandState& state, const BannerState& banners);

// The system's quiet states as the caller reads them (busy, full-screen, presenting, quiet
// time); asked only when "notif_quiet" is on and a notification may show.
using QuietQuery = std::function<bool()>;

// Learns the senders, filters and queues what arrived. Answers whether the app list
// learned a new app (the caller saves it).
bool take_in_notifications(const Settings& settings, BannerState& banners, std::vector<NotifyApp>& apps,
                           std::vector<MirroredNotification> arrived, Instant now, const QuietQuery& quiet);

// Shows the next queued notification when the island can show one (collapsed, not tucked,
// not hidden, no banner up); entries older than 20 s are dropped on the way. Answers the
// new banner (its spring is set; the caller makes its bitmap, plays its sound, starts
// frames), or none.
const MirroredNotification* show_next_banner(IslandState& state, BannerState& banners, Instant now);

// Serves the banner's hold and fade; `pointer_on_island` says the pointer rests on the
// island's outline. `released` tells that the faded banner was removed (the caller drops
// its bitmap); `shown` is the banner that followed it, if any.
struct BannerStep {
    bool released = false;
    const MirroredNotification* shown = nullptr;
};
BannerStep expire_banner(IslandState& state, BannerState& banners, Instant now, bool pointer_on_island);

// A click (or a right click) on the banner: it starts to leave now.
void dismiss_banner(IslandState& state, BannerState& banners, Instant now);

// The settings window's notification preview: a sample message from a messaging app.
MirroredNotification sample_notification(UiLanguage language);

// The app to launch for a click on the banner: its app id, unless the banner is one of the
// island's own notices or has no id.
std::optional<std::string> banner_launch_id(const MirroredNotification& banner);

} // namespace orlu

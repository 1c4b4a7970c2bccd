#pragma once
// The banner queue on the App: the MSG_NOTIFICATIONS_CHANGED handler, showing and expiring
// banners with their bitmaps, sounds and frames, the banner's clicks, the settings
// window's notification preview, the island's own notices and the per-app mute rows.
// UI thread only.
#include <windows.h>

#include <string>

namespace orlu {

struct App;

// MSG_NOTIFICATIONS_CHANGED (borrows the App itself).
void on_notifications_changed();

void show_next_banner(App& app);
// Every frame and every second.
void expire_banner(App& app);
// A banner is up (App.banner present, its spring heading for 1).
bool banner_showing(const App& app);
// A left click on the banner: launches the sending app (not for the island's own notices
// or an app without an id), then dismisses it. A right click only dismisses.
void click_banner(App& app);
void dismiss_banner(App& app);

// MSG_SETTINGS_PREVIEW 16: a sample banner.
void preview_notification(App& app);

// A notice of the island's own (the screen-text result): queued and shown like a
// notification, with its text shown whatever "Show the message" says.
void post_island_notice(App& app, std::string app_name, std::string title, std::string body);

// Command 760 + i: flips app i's muted flag and saves the list.
void toggle_notify_app(App& app, size_t index);

} // namespace orlu

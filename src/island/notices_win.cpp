#include "island/notices_win.h"

#include <shellapi.h>

#include "feeds/sounds.h"
#include "island/app.h"
#include "island/island_actions.h"
#include "platform/win_strings.h"
#include "render/island_frame.h"
#include "settings_window/settings_state_win.h"

namespace orlu {
namespace {

// Busy, full-screen Direct3D, presentation mode, quiet time; a failed query lets it through.
bool system_is_quiet() {
    QUERY_USER_NOTIFICATION_STATE state{};
    if (FAILED(SHQueryUserNotificationState(&state))) return false;
    return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE ||
           state == QUNS_QUIET_TIME;
}

ComPtr<ID2D1Bitmap> icon_bitmap(App& app, const MirroredNotification& banner) {
    if (banner.icon.size() != NOTIFICATION_ICON_BYTES || !app.render_target) return {};
    D2D1_BITMAP_PROPERTIES properties{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96, 96};
    ComPtr<ID2D1Bitmap> bitmap;
    if (FAILED(app.render_target->CreateBitmap(D2D1::SizeU(NOTIFICATION_ICON_SIZE, NOTIFICATION_ICON_SIZE),
                                               banner.icon.data(), NOTIFICATION_ICON_STRIDE, &properties,
                                               bitmap.put())))
        return {};
    return bitmap;
}

// What follows a banner coming up: its bitmap (a failure leaves it without one), its sound
// and the frames that grow the island.
void banner_shown(App& app, const MirroredNotification& banner) {
    app.banner_icon = icon_bitmap(app, banner);
    play_sound(SoundKind::Notification, app.settings);
    start_frames(app);
}

bool pointer_on_island(const App& app) {
    if (!app.pointer.inside) return false;
    IslandGeometry g = island_outline(app);
    return g.left - g.flare <= app.pointer.x && app.pointer.x <= g.right + g.flare && app.pointer.y <= g.bottom;
}

} // namespace

void on_notifications_changed() {
    with_app([](App& app) {
        std::vector<MirroredNotification> arrived;
        if (app.notifications) {
            std::lock_guard lock(app.notifications->mutex);
            arrived.swap(app.notifications->items);
        }
        if (arrived.empty()) return;
        if (take_in_notifications(app.settings, app.banners, app.notify_apps, std::move(arrived), MonoClock::now(),
                                  system_is_quiet))
            (void)save_notify_apps(app.notify_apps); // a failure is written again with the next change
        refresh_settings_window(); // an open settings window lists the new apps
        show_next_banner(app);
    });
}

void show_next_banner(App& app) {
    if (const MirroredNotification* banner = show_next_banner(app, app.banners, MonoClock::now()))
        banner_shown(app, *banner);
}

void expire_banner(App& app) {
    if (!app.banners.banner && app.banners.queue.empty()) return;
    BannerStep step = expire_banner(app, app.banners, MonoClock::now(), pointer_on_island(app));
    if (step.released) app.banner_icon.reset();
    if (step.shown) banner_shown(app, *step.shown);
}

bool banner_showing(const App& app) { return banner_showing(app, app.banners); }

void dismiss_banner(App& app) {
    dismiss_banner(app, app.banners, MonoClock::now());
    start_frames(app);
}

void click_banner(App& app) {
    if (app.banners.banner) {
        if (auto id = banner_launch_id(*app.banners.banner)) {
            std::wstring target = L"shell:AppsFolder\\" + to_wide(*id);
            ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        }
    }
    dismiss_banner(app);
}

void preview_notification(App& app) {
    if (island_open(app)) collapse_island(app);
    MirroredNotification sample = sample_notification(app.settings.lang);
    Instant now = MonoClock::now();
    app.banners.queue.push_back({std::move(sample), now});
    if (app.banners.banner) {
        app.springs[SPRING_BANNER_SHOWN].target = 0;
        app.banners.deadline = now;
        start_frames(app);
    }
    app.auto_collapse_at.reset();
    show_next_banner(app);
}

void post_island_notice(App& app, std::string app_name, std::string title, std::string body) {
    MirroredNotification notice;
    notice.app_name = std::move(app_name);
    notice.title = std::move(title);
    notice.body = std::move(body);
    notice.own = true;
    app.banners.queue.push_back({std::move(notice), MonoClock::now()});
    app.auto_collapse_at.reset();
    show_next_banner(app);
}

void toggle_notify_app(App& app, size_t index) {
    if (toggle_notify_app_muted(app.notify_apps, index)) (void)save_notify_apps(app.notify_apps);
}

} // namespace orlu

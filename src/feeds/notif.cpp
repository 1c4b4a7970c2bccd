/*
 * Finds the toasts that appeared since the previous poll and hands them to another thread through
 * a locked inbox. watch_notifications loops over NotificationWatcher::poll, which refreshes the
 * listener, compares ids with the set kept from the last poll and builds a record for each new
 * toast that has text. The refresh must come first, because the listener's other calls index the
 * list it fetched. parse_fake_toasts stands apart from this loop and turns lines of JSON into
 * toasts.
 */
#include "feeds/notif.h"

#include <chrono>
#include <thread>

#include "core/env.h"
#include "core/json.h"
#include "core/log.h"
#include "core/text.h"

namespace orlu {

std::vector<std::string> collect_binding_texts(const std::vector<std::string>& texts) {
    std::vector<std::string> kept;
    for (const std::string& text : texts)
        if (!trim(text).empty()) kept.push_back(text);
    return kept;
}

// Blank texts are dropped before the title is chosen, so the title is the first text with content:
// "Ann", " ", "Hi", "Bye" give the title "Ann" and the body "Hi · Bye".
std::optional<MirroredNotification> build_mirrored_notification(const ToastTexts& toast) {
    if (!toast.texts) return std::nullopt;
    std::vector<std::string> texts = collect_binding_texts(*toast.texts);
    if (texts.empty()) return std::nullopt;
    MirroredNotification notification;
    notification.app_name = toast.app_name;
    notification.aumid = toast.aumid;
    notification.title = texts.front();
    for (size_t i = 1; i < texts.size(); ++i) {
        if (i > 1) notification.body += " \u00B7 ";
        notification.body += texts[i];
    }
    return notification;
}

NotificationWatcher::NotificationWatcher(std::unique_ptr<NotificationListener> listener, Replay replay)
    : listener_(std::move(listener)) {
    // An empty set differs from no set: with it the first poll compares and reports every toast,
    // without it the first poll only records ids.
    if (replay == Replay::Yes) seen_.emplace();
}

namespace {

std::string icon_summary(const std::vector<uint8_t>& icon) {
    if (icon.empty()) return "none";
    size_t opaque = 0;
    // Every fourth byte, from index 3, is a pixel's alpha in BGRA order; those of 9 or more are
    // counted. A full icon of 16,384 bytes has 4,096 of them.
    for (size_t i = 3; i < icon.size(); i += 4) opaque += icon[i] >= 9;
    return std::to_string(icon.size()) + " bytes, opaque px " + std::to_string(opaque);
}

} // namespace

// An empty list that the system did give counts as a poll: it sets up the seen set, so a
// toast that arrives after a start with nothing present is mirrored. Only a failed poll
// leaves the set as it was.
std::vector<MirroredNotification> NotificationWatcher::poll() {
    std::vector<MirroredNotification> fresh;
    if (!listener_ || !listener_->refresh()) return fresh;
    std::unordered_set<uint32_t> ids;
    size_t count = listener_->count();
    // Ids are gathered on every successful poll, the first included, since they become the set
    // that the next poll compares with.
    for (size_t i = 0; i < count; ++i)
        if (auto id = listener_->id(i)) ids.insert(*id);
    if (seen_) {
        for (size_t i = 0; i < count; ++i) {
            auto id = listener_->id(i);
            if (!id || seen_->contains(*id)) continue;
            auto notification = build_mirrored_notification(listener_->texts(i));
            if (!notification) continue;
            // Asked for only once the toast is known to be new and to have text, so toasts that
            // are passed over cost no icon load.
            if (!notification->aumid.empty()) notification->icon = listener_->app_icon(notification->aumid);
            if (event_log_enabled())
                write_event_log("notice app=" + dump_compact(Json(notification->app_name)) +
                                " aumid=" + dump_compact(Json(notification->aumid)) + " icon=" + icon_summary(notification->icon));
            fresh.push_back(std::move(*notification));
        }
    }
    // Replaced, not merged: with {1, 2} seen and {2, 3} listed, 3 is reported and the set becomes
    // {2, 3}. It cannot outgrow the current list, and an id that leaves and later returns is
    // reported again.
    seen_ = std::move(ids);
    return fresh;
}

void watch_notifications(std::shared_ptr<NotificationInbox> inbox, WorkerNotify notify,
                         std::unique_ptr<NotificationListener> listener) {
    if (!listener) return;
    NotificationWatcher watcher(std::move(listener),
                                env_var("ORLU_REPLAY") ? NotificationWatcher::Replay::Yes : NotificationWatcher::Replay::No);
    while (true) {
        auto fresh = watcher.poll();
        if (!fresh.empty()) {
            {
                // The lock covers only the moves into the inbox and is released before notify, so
                // a receiver that reacts at once does not wait on it.
                std::lock_guard lock(inbox->mutex);
                for (auto& item : fresh) inbox->items.push_back(std::move(item));
            }
            if (notify) notify();
        }
        // The pause follows the work, so the time between polls is 1.2 s plus the poll itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
}

std::vector<FakeToast> parse_fake_toasts(std::string_view text) {
    std::vector<FakeToast> toasts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::optional<Json> line = parse_json(text.substr(start, end - start));
        // Advanced before the checks, as each of them may continue; otherwise a bad line would be
        // read for ever. After the last line, start is size + 1, which ends the loop.
        start = end + 1;
        if (!line || !line->is_object()) continue;
        auto id = line->find("id");
        // The id is required. A negative, fractional or over-large number drops the line, so the
        // narrowing to 32 bits below loses nothing.
        if (id == line->end() || !id->is_number_unsigned() || id->get<uint64_t>() > UINT32_MAX) continue;
        FakeToast toast;
        toast.id = id->get<uint32_t>();
        if (auto app = line->find("app"); app != line->end() && app->is_string()) toast.toast.app_name = *app;
        if (auto aumid = line->find("aumid"); aumid != line->end() && aumid->is_string()) toast.toast.aumid = *aumid;
        // Without an array the texts stay unset. Items that are not strings are left out and the
        // rest keep their order.
        if (auto texts = line->find("texts"); texts != line->end() && texts->is_array()) {
            std::vector<std::string> list;
            for (const Json& item : *texts)
                if (item.is_string()) list.push_back(item.get<std::string>());
            toast.toast.texts = std::move(list);
        }
        toasts.push_back(std::move(toast));
    }
    return toasts;
}

} // namespace orlu

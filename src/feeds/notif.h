#pragma once
// Mirrored Windows notifications: the notification watcher polls the system's listener
// every 1.2 s, turns every toast it has not seen into a MirroredNotification, appends them
// to the inbox shared with the App and posts one message; the window procedure empties the
// inbox (notif_queue.h). The watcher's logic is portable; notif_win.cpp reads the system.
// watch_notifications runs on its own thread for the life of the process.
#include "feeds/worker_notify.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace orlu {

inline constexpr size_t NOTIFICATION_ICON_SIZE = 64;            // pixels a side
inline constexpr size_t NOTIFICATION_ICON_STRIDE = 256;         // bytes a row
inline constexpr size_t NOTIFICATION_ICON_BYTES = 64 * 256;     // premultiplied BGRA

struct MirroredNotification {
    std::string app_name; // empty when the system gives none
    std::string aumid;    // the app's user model id; empty when the system gives none
    std::string title;
    std::string body;           // the other texts joined by " · "
    std::vector<uint8_t> icon;  // NOTIFICATION_ICON_BYTES, or empty when there is none
    // The island's own notices (previews, screen-text results) carry this flag; an app id
    // is the sender's to choose, so no prefix of it can mark a notice as ours.
    bool own = false;
};

struct NotificationInbox {
    std::mutex mutex;
    std::vector<MirroredNotification> items;
};

// What the system's list gives for one toast.
struct ToastTexts {
    std::string app_name;
    std::string aumid;
    // The generic binding's text elements in order, or none when the toast has no generic
    // binding or its texts cannot be read.
    std::optional<std::vector<std::string>> texts;
};

// The system's notification listener, as the watcher reads it.
class NotificationListener {
public:
    virtual ~NotificationListener() = default;
    // Fetches the current list of toasts; false when it could not be had. An empty list
    // is a list: it tells the watcher that nothing is present.
    virtual bool refresh() = 0;
    virtual size_t count() const = 0;
    // The id of item i of the current list, or none when it cannot be read.
    virtual std::optional<uint32_t> id(size_t index) const = 0;
    virtual ToastTexts texts(size_t index) = 0;
    // The app's 64 × 64 icon from the shell, or empty.
    virtual std::vector<uint8_t> app_icon(std::string_view aumid) = 0;
};

// The Windows listener, or nothing when it cannot be obtained (as under Wine). With
// ORLU_FAKE_NOTIFICATIONS naming a file, a listener that reads its toasts from that file
// instead (one JSON object a line: {"id":1,"app":"…","aumid":"…","texts":["…"]}).
std::unique_ptr<NotificationListener> create_notification_listener();

// The non-blank texts in order (each kept with its own spacing).
std::vector<std::string> collect_binding_texts(const std::vector<std::string>& texts);

// The record of one toast: none when it has no readable text left.
std::optional<MirroredNotification> build_mirrored_notification(const ToastTexts& toast);

// The watcher's state between polls: the previous poll's ids, or none before the first
// poll (with ORLU_REPLAY the watcher starts with an empty set, so the first poll reports
// every toast present).
class NotificationWatcher {
public:
    enum class Replay : uint8_t { No, Yes };
    NotificationWatcher(std::unique_ptr<NotificationListener> listener, Replay replay);
    // One poll: the new toasts in the system's order.
    std::vector<MirroredNotification> poll();

private:
    std::unique_ptr<NotificationListener> listener_;
    std::optional<std::unordered_set<uint32_t>> seen_;
};

// The watcher's thread body: returns at once when there is no listener.
void watch_notifications(std::shared_ptr<NotificationInbox> inbox, WorkerNotify notify,
                         std::unique_ptr<NotificationListener> listener);

// The fake listener's reading of its file, for the seam and for tests: the toasts of the
// lines that parse, in file order.
struct FakeToast {
    uint32_t id = 0;
    ToastTexts toast;
};
std::vector<FakeToast> parse_fake_toasts(std::string_view text);

} // namespace orlu

#pragma once
// Mirrored Windows notifications: the notification watcher polls the system's listener
// and appends new toasts to the shared inbox, which the window procedure empties.
// The watcher runs on its own thread for the life of the process.
#include "feeds/worker_notify.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orlu {

struct MirroredNotification {
    std::string app_name;
    std::string app_id;
    std::string title;
    std::string body;
    std::vector<uint8_t> icon; // 64 × 64 premultiplied BGRA, empty when none
};

struct NotificationInbox {
    std::mutex mutex;
    std::vector<MirroredNotification> items;
};

// The system's notification listener.
class NotificationListener {
public:
    virtual ~NotificationListener() = default;
    // New toasts since the last call.
    virtual std::vector<MirroredNotification> poll() = 0;
};

// The Windows listener, or nothing when it cannot be obtained (always, for now: its
// Windows Runtime class is not bound yet, and Wine has none).
std::unique_ptr<NotificationListener> create_notification_listener();

// The watcher's thread body: returns at once when there is no listener.
void watch_notifications(std::shared_ptr<NotificationInbox> inbox, WorkerNotify notify,
                         std::unique_ptr<NotificationListener> listener);

} // namespace orlu

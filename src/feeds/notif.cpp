#include "feeds/notif.h"

#include <chrono>
#include <thread>

namespace orlu {

void watch_notifications(std::shared_ptr<NotificationInbox> inbox, WorkerNotify notify,
                         std::unique_ptr<NotificationListener> listener) {
    if (!listener) return;
    while (true) {
        auto fresh = listener->poll();
        if (!fresh.empty()) {
            {
                std::lock_guard lock(inbox->mutex);
                for (auto& item : fresh) inbox->items.push_back(std::move(item));
            }
            if (notify) notify();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
}

} // namespace orlu

#include "feeds/media.h"

namespace orlu {

void watch_now_playing(std::shared_ptr<SharedNowPlaying> shared, WorkerNotify notify,
                       Receiver<MediaCommand> commands, std::unique_ptr<MediaSessions> sessions) {
    // Commands wait in the channel while the manager cannot be had; the wait for the next
    // attempt also notices the channel closing, so the watcher ends with the App.
    while (!sessions->acquire()) {
        if (commands.wait_closed_for(MEDIA_ACQUIRE_RETRY)) return;
    }
    while (true) {
        auto command = commands.receive_for(MEDIA_POLL_WAIT);
        if (!command && commands.closed()) return;
        if (command) sessions->run(*command);
        NowPlaying now = sessions->poll();
        bool changed = false;
        {
            std::lock_guard lock(shared->mutex);
            if (!(shared->value == now)) {
                shared->value = std::move(now);
                changed = true;
            }
        }
        if (changed && notify) notify();
    }
}

} // namespace orlu

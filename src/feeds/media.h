#pragma once
// Now playing: the media watcher polls the system's media session and publishes NowPlaying
// into a shared record; the UI thread sends it transport commands over a channel.
// The watcher runs on its own thread; the UI thread copies the record while rendering.
#include "core/channel.h"
#include "core/clock.h"
#include "feeds/worker_notify.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orlu {

struct NowPlaying {
    std::string title;
    std::string artist;
    std::string album;
    double position = 0; // seconds from the timeline start, at last_update
    double duration = 0;
    bool has_session = false;
    bool playing = false;
    bool seekable = false;
    std::optional<bool> shuffle; // not known when absent
    std::optional<Instant> last_update;

    bool operator==(const NowPlaying&) const = default;
};

struct SharedNowPlaying {
    std::mutex mutex;
    NowPlaying value;
};

enum class MediaCommandKind { TogglePlayPause, Next, Previous, Seek, SetShuffle };
struct MediaCommand {
    MediaCommandKind kind = MediaCommandKind::TogglePlayPause;
    double seek_seconds = 0;
    bool shuffle = false;
};

// The system's media sessions, as the watcher sees them.
class MediaSessions {
public:
    virtual ~MediaSessions() = default;
    // Obtains the session manager; false while it cannot be had (retried every 5 s).
    virtual bool acquire() = 0;
    // The current session's state, or the empty value when there is none.
    virtual NowPlaying poll() = 0;
    virtual void run(const MediaCommand& command) = 0;
};

// The Windows media sessions (nothing is available yet: acquire() always fails).
std::unique_ptr<MediaSessions> create_media_sessions();

inline constexpr auto MEDIA_ACQUIRE_RETRY = std::chrono::seconds(5);
inline constexpr auto MEDIA_POLL_WAIT = std::chrono::milliseconds(700);

// The watcher's thread body; ends when the command channel closes.
void watch_now_playing(std::shared_ptr<SharedNowPlaying> shared, WorkerNotify notify,
                       Receiver<MediaCommand> commands, std::unique_ptr<MediaSessions> sessions);

} // namespace orlu

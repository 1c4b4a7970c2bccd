#pragma once
// Synced lyrics: the lyrics worker serves LyricsRequests (the newest queued one wins) into
// the shared LyricsState and posts one message per answer.
// The worker runs on its own thread.
#include "core/channel.h"
#include "feeds/worker_notify.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orlu {

struct LyricsRequest {
    std::string title;
    std::string artist;
    std::string album;
    double duration = 0;
    uint64_t track_key = 0;
};

struct LyricLine {
    double time = 0; // seconds from the start of the track
    std::string text;
};

enum class LyricsStatus { Idle, Searching, Synced, Plain, Instrumental, NotFound, Failed };

struct LyricsState {
    LyricsStatus status = LyricsStatus::Idle;
    std::vector<LyricLine> lines;
    std::optional<uint64_t> track_key;
};

struct SharedLyrics {
    std::mutex mutex;
    LyricsState value;
};

// Finds the lyrics of one track; the web lookup and its cache come with the lyrics service.
class LyricsSource {
public:
    virtual ~LyricsSource() = default;
    virtual LyricsState find(const LyricsRequest& request) = 0;
};

// No lyrics service yet: every track is not found.
std::unique_ptr<LyricsSource> create_lyrics_source();

// The worker's thread body; ends when the request channel closes.
void run_lyrics_worker(std::shared_ptr<SharedLyrics> shared, WorkerNotify notify, Receiver<LyricsRequest> requests,
                       std::unique_ptr<LyricsSource> source);

} // namespace orlu

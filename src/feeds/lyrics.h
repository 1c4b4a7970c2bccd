#pragma once
// Synced lyrics: the lyrics worker answers LyricsRequests (the newest queued one wins) from
// its cache folder or the lyrics service, caches what it learned (that nothing was found
// too), stores the result in the shared LyricsState and posts one message per change.
// The worker runs on its own thread; the pure helpers serve any thread.
#include "core/channel.h"
#include "core/json.h"
#include "core/web.h"
#include "feeds/worker_notify.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlu {

struct LyricsRequest {
    std::string title;
    std::string artist;
    std::string album;
    double duration = 0; // seconds; 0 or less when the session gives none
    uint64_t track_key = 0;
};

struct LyricLine {
    double time = 0; // seconds from the start of the track, never negative
    std::string text;
};

enum class LyricsStatus : uint8_t { Searching, Synced, Plain, Instrumental, NotFound, Failed, Idle };

struct LyricsState {
    LyricsStatus status = LyricsStatus::Idle;
    std::vector<LyricLine> lines;   // Synced, ascending by time
    std::vector<std::string> plain; // Plain
    uint64_t track_key = 0;         // the request this answers; meaningless while Idle
};

struct SharedLyrics {
    std::mutex mutex;
    LyricsState value;
};

// ---- asking ----

// Whether the island sends `request` for the shown track now: online lyrics are on, the title
// is not blank, and the track is not the one last asked (`last_asked`, remembered here). A
// track is asked once while it shows; the worker's cache answers it when it shows again.
bool lyrics_request_due(std::optional<uint64_t>& last_asked, const LyricsRequest& request, bool online);

// ---- the cache ----

// %APPDATA%\Orlu\lyrics (.\Orlu\lyrics without APPDATA); neither creates anything.
std::filesystem::path lyrics_cache_dir();
// The key as 16 lower-case hex digits plus ".lrc".
std::string lyrics_cache_name(uint64_t key);
std::filesystem::path lyrics_cache_file(uint64_t key);

// A cache file's content read back: "#synced", "#plain", "#instrumental" or "#none" before
// the first line feed; any other marker reads as not found.
LyricsState lyrics_from_cache_text(std::string_view content, uint64_t key);
// The cache file's content for a marker and its text.
std::string lyrics_cache_text(std::string_view marker, std::string_view text);

// ---- the lookup ----

// Lines split at line feeds, a carriage return before one dropped, no empty last line.
std::vector<std::string> split_lyric_lines(std::string_view text);
std::vector<LyricLine> parse_lrc(std::string_view text);

std::string clean_lyrics_title(std::string_view title);
struct CleanedTrack {
    std::string title;
    std::string artist;
};
CleanedTrack clean_lyrics_track(std::string_view title, std::string_view artist);

// The lyrics of one answer object: ("#instrumental", ""), ("#synced", text), ("#plain",
// text), or nothing.
struct LyricsPair {
    std::string marker;
    std::string text;
};
std::optional<LyricsPair> lyrics_from_response(const Json& answer);
// The search hit to use: the first synced one within 4 s of the duration (any duration when
// the request's is unknown), else the first synced one, else the first; nothing when empty.
const Json* choose_search_hit(const Json& hits, double duration);

// The service's request paths (with their query), to put behind the service's base.
std::string lyrics_get_path(const CleanedTrack& track, double duration, std::string_view album);
std::string lyrics_search_path(const CleanedTrack& track);

// The whole lookup through `client`: a pair, "#none" with an empty text, or nothing when it
// failed (not cached; the next request for the track tries again).
std::optional<LyricsPair> look_up_lyrics(WebClient& client, const LyricsRequest& request);

// One request served: from the cache file in `cache_dir` when it can be read, otherwise
// through `client` (none: Failed), publishing Searching first. What was learned is cached.
void serve_lyrics_request(const LyricsRequest& request, const std::filesystem::path& cache_dir, WebClient* client,
                          SharedLyrics& shared, const WorkerNotify& notify);

// The worker's thread body; ends when the request channel closes.
void run_lyrics_worker(std::shared_ptr<SharedLyrics> shared, WorkerNotify notify, Receiver<LyricsRequest> requests);

} // namespace orlu

#pragma once
// Now playing: the media watcher polls the system's current media session and publishes
// NowPlaying (with a small album-art square) into a shared record; the UI thread sends it
// transport commands over a channel. ORLU_FAKE_MEDIA ("title|artist|seconds") replaces the
// session with a fake track, read before the session manager is asked for, so the fake
// also plays where the media manager is missing.
// The watcher runs on its own thread; the UI thread copies the record while rendering and
// edits it optimistically after its own clicks. The pure helpers serve any thread.
#include "core/channel.h"
#include "feeds/worker_notify.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlu {

// Red, green, blue in 0..1.
using AccentRgb = std::array<float, 3>;
inline constexpr AccentRgb DEFAULT_ACCENT{1.0f, 0.22f, 0.37f};

// A premultiplied BGRA square of at most ALBUM_ART_MAX_SIDE pixels, never written after it
// is built, so holders read it without a lock.
inline constexpr uint32_t ALBUM_ART_MAX_SIDE = 160;
struct AlbumArt {
    std::vector<uint8_t> pixels; // side × side × 4 bytes, rows top to bottom, no padding
    uint64_t track_key = 0;
    uint32_t side = 0;
    AccentRgb accent = DEFAULT_ACCENT;
};

struct NowPlaying {
    std::string title;
    std::string artist;
    std::string album;
    double position = 0;      // seconds from the timeline start, as of last_updated; not clamped
    double duration = 0;      // seconds, at least 0
    double start = 0;         // the timeline's start, the origin of Seek
    int64_t last_updated = 0; // 100-ns ticks since 1601-01-01 UTC; 0 when not known
    std::shared_ptr<const AlbumArt> art;
    bool has_session = false;
    bool playing = false;
    bool seekable = false;
    std::optional<bool> shuffle; // absent when the player does not offer shuffle
};

// The change test before publishing: positions compare exactly (a NaN never equals), art
// by its track key, the timeline start not at all.
bool now_playing_eq(const NowPlaying& a, const NowPlaying& b);

// SipHash-1-3 (keys 0) over title, 0xFF, artist, 0xFF: names a track for its art, its
// lyrics request and its lyrics cache file. The album is not part of it.
uint64_t track_key(std::string_view title, std::string_view artist);

// The cover's accent colour: a mean weighted towards saturated, bright pixels, lifted so
// that its brightest channel is full.
AccentRgb album_accent_color(std::span<const uint8_t> bgra);

// The system time in 100-ns ticks since 1601 (the platform's FILETIME scale).
int64_t system_time_ticks();
// The live position in seconds: advanced by the time since the last update while playing,
// then kept within 0 and the duration (only floored when the duration is unknown).
double playback_position_now(const NowPlaying& playing, int64_t now_ticks);

// The centre square of a w × h thumbnail and the side it is scaled to.
struct ArtCrop {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t side = 1;
    uint32_t target = 1;
};
ArtCrop album_art_crop(uint32_t width, uint32_t height);

// The playback position a Seek asks for, in ticks: (start + seconds) × 10^7, truncated
// toward zero and saturated (NaN gives 0).
int64_t seek_ticks(double start, double seconds);

// A decimal floating-point number with an optional sign, fraction and exponent ("inf" and
// "NaN" included), without surrounding spaces; nothing when the whole text is not one.
std::optional<double> parse_decimal(std::string_view text);

// Reacquire is the UI's "try again" to a watcher that gave up on the session manager (the
// Music page opened, a setting changed); the other kinds are transport commands.
enum class MediaCommandKind : uint8_t { TogglePlayPause, Next, Previous, Seek, SetShuffle, Reacquire };
struct MediaCommand {
    MediaCommandKind kind = MediaCommandKind::TogglePlayPause;
    double seek_seconds = 0; // Seek: seconds from the timeline start
    bool shuffle = false;    // SetShuffle
};

struct SharedNowPlaying {
    std::mutex mutex;
    NowPlaying value;
    // Set by the watcher when it gave up on the session manager and waits for a command;
    // the UI clears it when it sends Reacquire.
    bool manager_given_up = false;
};

// ORLU_FAKE_MEDIA's track: a value that splits at "|" into at least three parts whose third
// reads as a number; anything else is no fake.
struct FakeTrack {
    std::string title;
    std::string artist;
    double seconds = 0;
};
std::optional<FakeTrack> parse_fake_media(std::optional<std::string_view> value);

// The fake player: the track plays from `now_ticks`; transport commands act on it as a
// player would (pause keeps the position, seek moves it), so the Music page's controls can
// be tried without a media session.
class FakePlayer {
public:
    FakePlayer(FakeTrack track, int64_t now_ticks);
    void run(const MediaCommand& command, int64_t now_ticks);
    const NowPlaying& value() const { return value_; }

private:
    NowPlaying value_;
};

// The system's media sessions, as the watcher sees them (the Windows Runtime session
// manager on Windows, a fake in tests).
class MediaSessions {
public:
    virtual ~MediaSessions() = default;
    // Obtains the session manager; false while it cannot be had (see media_acquire_retry).
    virtual bool acquire() = 0;
    // The current session's state without art, or nothing when there is no session or its
    // media properties cannot be read.
    virtual std::optional<NowPlaying> poll() = 0;
    // The album art of the session's media properties read by the last poll, tagged with
    // `key`; nothing on any failure.
    virtual std::shared_ptr<const AlbumArt> fetch_art(uint64_t key) = 0;
    // Runs one command on the current session (nothing without one); `start` is the
    // shared record's timeline start. Failures and refusals are not reported.
    virtual void run(const MediaCommand& command, double start) = 0;
};

// The Windows media sessions (Windows only; elsewhere none can be had).
std::unique_ptr<MediaSessions> create_media_sessions();

inline constexpr auto MEDIA_ACQUIRE_RETRY = std::chrono::seconds(5);
inline constexpr int MEDIA_ACQUIRE_ATTEMPTS = 5;

// The wait before the next attempt at the session manager after `failures` failed ones in a
// row: 5 s, doubled after each failure (5, 10, 20, 40 s), and nothing after the fifth. Where
// the manager does not exist at all (Wine, a trimmed system) asking for ever would wake the
// process every few seconds for nothing; the watcher then sleeps until a command comes.
std::optional<std::chrono::milliseconds> media_acquire_retry(int failures);
inline constexpr auto MEDIA_POLL_WAIT = std::chrono::milliseconds(700);
inline constexpr auto MEDIA_AFTER_COMMAND = std::chrono::milliseconds(150);
inline constexpr int ALBUM_ART_ATTEMPTS = 4;

// The art a track carries, kept across polls: fetched at most ALBUM_ART_ATTEMPTS times per
// track key; a new key starts again. The empty value carries no art, but the cache
// survives it, so the same track coming back keeps its cover.
class AlbumArtCache {
public:
    std::shared_ptr<const AlbumArt> art_for(uint64_t key, MediaSessions& sessions);

private:
    std::optional<uint64_t> key_;
    std::shared_ptr<const AlbumArt> art_;
    int attempts_ = 0;
};

// The watcher's thread body. `fake_media` is ORLU_FAKE_MEDIA's value, looked at first.
// Ends when the command channel closes. `retry` gives the waits between attempts at the
// manager (tests shorten them).
using MediaRetry = std::optional<std::chrono::milliseconds> (*)(int failures);
void watch_now_playing(std::shared_ptr<SharedNowPlaying> shared, WorkerNotify notify,
                       Receiver<MediaCommand> commands, std::unique_ptr<MediaSessions> sessions,
                       std::optional<std::string> fake_media, MediaRetry retry = media_acquire_retry);

} // namespace orlu

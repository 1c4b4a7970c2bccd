#include "feeds/media.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "core/numeric.h"

namespace orlu {
namespace {

constexpr double TICKS_PER_SECOND = 10'000'000.0;
// From 1601-01-01 to 1970-01-01 in 100-ns ticks.
constexpr int64_t UNIX_EPOCH_TICKS = 116'444'736'000'000'000;

uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

class SipHash13 {
public:
    void write(std::string_view bytes) {
        for (char c : bytes) push(static_cast<uint8_t>(c));
    }
    void write_u8(uint8_t byte) { push(byte); }
    uint64_t finish() {
        uint64_t b = (static_cast<uint64_t>(length_) << 56) | tail_;
        v3_ ^= b;
        round();
        v0_ ^= b;
        v2_ ^= 0xff;
        round();
        round();
        round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

private:
    void push(uint8_t byte) {
        tail_ |= static_cast<uint64_t>(byte) << (8 * (length_ % 8));
        ++length_;
        if (length_ % 8 == 0) {
            v3_ ^= tail_;
            round();
            v0_ ^= tail_;
            tail_ = 0;
        }
    }
    void round() {
        v0_ += v1_;
        v1_ = rotl(v1_, 13);
        v1_ ^= v0_;
        v0_ = rotl(v0_, 32);
        v2_ += v3_;
        v3_ = rotl(v3_, 16);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = rotl(v3_, 21);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = rotl(v1_, 17);
        v1_ ^= v2_;
        v2_ = rotl(v2_, 32);
    }

    // Both keys are 0.
    uint64_t v0_ = 0x736f6d6570736575ULL;
    uint64_t v1_ = 0x646f72616e646f6dULL;
    uint64_t v2_ = 0x6c7967656e657261ULL;
    uint64_t v3_ = 0x7465646279746573ULL;
    uint64_t tail_ = 0;
    uint64_t length_ = 0;
};

bool same_art(const std::shared_ptr<const AlbumArt>& a, const std::shared_ptr<const AlbumArt>& b) {
    if (!a || !b) return !a && !b;
    return a->track_key == b->track_key;
}

// Stores `value` unless it equals what is stored; true when it replaced it.
bool publish(SharedNowPlaying& shared, NowPlaying value) {
    std::lock_guard lock(shared.mutex);
    if (now_playing_eq(shared.value, value)) return false;
    shared.value = std::move(value);
    return true;
}

void run_fake_mode(SharedNowPlaying& shared, const WorkerNotify& notify, Receiver<MediaCommand>& commands,
                   FakeTrack track) {
    FakePlayer player(std::move(track), system_time_ticks());
    while (true) {
        if (publish(shared, player.value()) && notify) notify();
        auto command = commands.receive_for(MEDIA_POLL_WAIT);
        if (!command && commands.closed()) return;
        if (command) player.run(*command, system_time_ticks());
    }
}

} // namespace

bool now_playing_eq(const NowPlaying& a, const NowPlaying& b) {
    return a.has_session == b.has_session && a.playing == b.playing && a.title == b.title && a.artist == b.artist &&
           a.album == b.album && a.position == b.position && a.duration == b.duration &&
           a.last_updated == b.last_updated && a.seekable == b.seekable && a.shuffle == b.shuffle &&
           same_art(a.art, b.art);
}

uint64_t track_key(std::string_view title, std::string_view artist) {
    SipHash13 hash;
    hash.write(title);
    hash.write_u8(0xff);
    hash.write(artist);
    hash.write_u8(0xff);
    return hash.finish();
}

AccentRgb album_accent_color(std::span<const uint8_t> bgra) {
    float total = 0, red = 0, green = 0, blue = 0;
    for (size_t i = 0; i + 4 <= bgra.size(); i += 4) {
        float b = bgra[i] / 255.0f;
        float g = bgra[i + 1] / 255.0f;
        float r = bgra[i + 2] / 255.0f;
        float mx = std::max({r, g, b});
        float mn = std::min({r, g, b});
        float w = (mx - mn) * (mx - mn) * mx + 0.0005f;
        total += w;
        red += r * w;
        green += g * w;
        blue += b * w;
    }
    if (total <= 0) return DEFAULT_ACCENT;
    float r = red / total, g = green / total, b = blue / total;
    float m = std::max({r, g, b, 0.001f});
    return {0.15f + 0.85f * r / m, 0.15f + 0.85f * g / m, 0.15f + 0.85f * b / m};
}

int64_t system_time_ticks() {
    auto since_unix = std::chrono::system_clock::now().time_since_epoch();
    return UNIX_EPOCH_TICKS + std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
                                  since_unix)
                                  .count();
}

double playback_position_now(const NowPlaying& playing, int64_t now_ticks) {
    double p = playing.position;
    if (playing.playing && playing.last_updated > 0)
        p += std::max<double>(0, static_cast<double>(now_ticks - playing.last_updated)) / TICKS_PER_SECOND;
    if (playing.duration > 0) return std::min(playing.duration, nan_safe_max(p, 0.0));
    return nan_safe_max(p, 0.0);
}

ArtCrop album_art_crop(uint32_t width, uint32_t height) {
    ArtCrop crop;
    crop.side = std::max<uint32_t>(std::min(width, height), 1);
    crop.x = width > crop.side ? (width - crop.side) / 2 : 0;
    crop.y = height > crop.side ? (height - crop.side) / 2 : 0;
    crop.target = std::min(crop.side, ALBUM_ART_MAX_SIDE);
    return crop;
}

int64_t seek_ticks(double start, double seconds) { return saturating_cast<int64_t>((start + seconds) * TICKS_PER_SECOND); }

std::optional<double> parse_decimal(std::string_view text) {
    // from_chars takes no leading "+"; the standard syntax does.
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        // Out of range still reads, as infinity or zero.
        if (error == std::errc::result_out_of_range && end == digits.data() + digits.size())
            return std::strtod(std::string(text).c_str(), nullptr);
        return std::nullopt;
    }
    return value;
}

std::optional<FakeTrack> parse_fake_media(std::optional<std::string_view> value) {
    if (!value) return std::nullopt;
    std::vector<std::string_view> parts;
    std::string_view rest = *value;
    while (true) {
        size_t bar = rest.find('|');
        parts.push_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    if (parts.size() < 3) return std::nullopt;
    auto seconds = parse_decimal(parts[2]);
    if (!seconds) return std::nullopt;
    return FakeTrack{std::string(parts[0]), std::string(parts[1]), *seconds};
}

FakePlayer::FakePlayer(FakeTrack track, int64_t now_ticks) {
    value_.title = std::move(track.title);
    value_.artist = std::move(track.artist);
    value_.duration = track.seconds;
    value_.last_updated = now_ticks;
    value_.has_session = true;
    value_.playing = true;
    value_.seekable = true;
    value_.shuffle = false;
}

void FakePlayer::run(const MediaCommand& command, int64_t now_ticks) {
    switch (command.kind) {
    case MediaCommandKind::TogglePlayPause:
        value_.position = playback_position_now(value_, now_ticks);
        value_.last_updated = now_ticks;
        value_.playing = !value_.playing;
        break;
    case MediaCommandKind::Seek:
        value_.position = std::clamp(nan_safe_max(command.seek_seconds, 0.0), 0.0, std::max(value_.duration, 0.0));
        value_.last_updated = now_ticks;
        break;
    case MediaCommandKind::SetShuffle: value_.shuffle = command.shuffle; break;
    case MediaCommandKind::Reacquire: break; // the fake needs no manager
    case MediaCommandKind::Next:
    case MediaCommandKind::Previous:
        value_.position = 0;
        value_.last_updated = now_ticks;
        break;
    }
}

std::shared_ptr<const AlbumArt> AlbumArtCache::art_for(uint64_t key, MediaSessions& sessions) {
    if (key_ != key) {
        key_ = key;
        art_.reset();
        attempts_ = 0;
    }
    if (!art_ && attempts_ < ALBUM_ART_ATTEMPTS) {
        ++attempts_;
        art_ = sessions.fetch_art(key);
    }
    return art_;
}

std::optional<std::chrono::milliseconds> media_acquire_retry(int failures) {
    if (failures < 1 || failures >= MEDIA_ACQUIRE_ATTEMPTS) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(MEDIA_ACQUIRE_RETRY) * (1 << (failures - 1));
}

void watch_now_playing(std::shared_ptr<SharedNowPlaying> shared, WorkerNotify notify,
                       Receiver<MediaCommand> commands, std::unique_ptr<MediaSessions> sessions,
                       std::optional<std::string> fake_media, MediaRetry retry) {
    // The fake comes first: it exists for machines without the session manager.
    if (auto fake = parse_fake_media(fake_media)) {
        run_fake_mode(*shared, notify, commands, std::move(*fake));
        return;
    }
    // Commands wait in the channel while the manager cannot be had; the wait for the next
    // attempt also notices the channel closing, so the watcher ends with the App. After the
    // last attempt it blocks until a command comes (the first one taken is kept for the
    // session, unless it only asked for the attempt) and starts the attempts again.
    std::optional<MediaCommand> waiting;
    int failures = 0;
    while (!sessions->acquire()) {
        if (auto wait = retry(++failures)) {
            if (commands.wait_closed_for(*wait)) return;
            continue;
        }
        {
            std::lock_guard lock(shared->mutex);
            shared->manager_given_up = true;
        }
        auto command = commands.receive();
        if (!command) return;
        if (command->kind != MediaCommandKind::Reacquire) waiting = command;
        {
            std::lock_guard lock(shared->mutex);
            shared->manager_given_up = false;
        }
        failures = 0;
    }
    AlbumArtCache art;
    while (true) {
        auto command = std::exchange(waiting, std::nullopt);
        if (!command) command = commands.receive_for(MEDIA_POLL_WAIT);
        if (!command && commands.closed()) return;
        if (command && command->kind == MediaCommandKind::Reacquire) command.reset(); // the manager is here
        if (command) {
            double start = 0;
            {
                std::lock_guard lock(shared->mutex);
                start = shared->value.start;
            }
            sessions->run(*command, start);
            std::this_thread::sleep_for(MEDIA_AFTER_COMMAND);
        }
        NowPlaying now = sessions->poll().value_or(NowPlaying{});
        if (now.has_session) now.art = art.art_for(track_key(now.title, now.artist), *sessions);
        if (publish(*shared, std::move(now)) && notify) notify();
    }
}

} // namespace orlu

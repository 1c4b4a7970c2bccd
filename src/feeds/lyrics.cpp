#include "feeds/lyrics.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>

#include "core/files.h"
#include "core/numeric.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/web_services.h"
#include "feeds/media.h"

namespace orlu {
namespace {

constexpr std::string_view MARK_SYNCED = "#synced";
constexpr std::string_view MARK_PLAIN = "#plain";
constexpr std::string_view MARK_INSTRUMENTAL = "#instrumental";
constexpr std::string_view MARK_NONE = "#none";
constexpr double HIT_DURATION_TOLERANCE = 4;

std::string_view cut_at(std::string_view text, std::string_view marker) {
    size_t at = text.find(marker);
    return at == std::string_view::npos ? text : text.substr(0, at);
}

// Every trailing occurrence of `suffix` removed.
std::string_view strip_trailing(std::string_view text, std::string_view suffix) {
    while (!suffix.empty() && text.ends_with(suffix)) text.remove_suffix(suffix.size());
    return text;
}

LyricsState state_of(const LyricsPair& pair, uint64_t key) {
    LyricsState state;
    state.track_key = key;
    if (pair.marker == MARK_SYNCED) {
        state.status = LyricsStatus::Synced;
        state.lines = parse_lrc(pair.text);
    } else if (pair.marker == MARK_PLAIN) {
        state.status = LyricsStatus::Plain;
        state.plain = split_lyric_lines(pair.text);
    } else if (pair.marker == MARK_INSTRUMENTAL) {
        state.status = LyricsStatus::Instrumental;
    } else {
        state.status = LyricsStatus::NotFound;
    }
    return state;
}

std::optional<std::string> non_blank_string(const Json& object, std::string_view key) {
    auto text = json_string(object, key);
    if (!text || trim(*text).empty()) return std::nullopt;
    return text;
}

void store(SharedLyrics& shared, LyricsState state, const WorkerNotify& notify) {
    {
        std::lock_guard lock(shared.mutex);
        shared.value = std::move(state);
    }
    if (notify) notify();
}

} // namespace

bool lyrics_request_due(std::optional<uint64_t>& last_asked, const LyricsRequest& request, bool online) {
    if (!online || trim(request.title).empty() || last_asked == request.track_key) return false;
    last_asked = request.track_key;
    return true;
}

std::filesystem::path lyrics_cache_dir() { return data_dir() / "lyrics"; }

std::string lyrics_cache_name(uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.lrc", static_cast<unsigned long long>(key));
    return name;
}

std::filesystem::path lyrics_cache_file(uint64_t key) { return lyrics_cache_dir() / lyrics_cache_name(key); }

LyricsState lyrics_from_cache_text(std::string_view content, uint64_t key) {
    size_t feed = content.find('\n');
    std::string_view marker = trim(content.substr(0, feed));
    std::string_view text = feed == std::string_view::npos ? std::string_view() : content.substr(feed + 1);
    return state_of({std::string(marker), std::string(text)}, key);
}

std::string lyrics_cache_text(std::string_view marker, std::string_view text) {
    std::string out(marker);
    out += '\n';
    out += text;
    return out;
}

std::vector<std::string> split_lyric_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (feed == std::string_view::npos) break;
        text.remove_prefix(feed + 1);
    }
    return lines;
}

std::vector<LyricLine> parse_lrc(std::string_view text) {
    std::vector<LyricLine> lines;
    double offset = 0;
    for (const std::string& raw : split_lyric_lines(text)) {
        std::string_view rest = trim(raw);
        std::vector<double> times;
        while (rest.starts_with('[')) {
            size_t close = rest.find(']', 1);
            if (close == std::string_view::npos) break;
            std::string_view tag = rest.substr(1, close - 1);
            rest.remove_prefix(close + 1);
            size_t colon = tag.find(':');
            if (colon != std::string_view::npos) {
                auto minutes = parse_decimal(trim(tag.substr(0, colon)));
                auto seconds = parse_decimal(replace_all(std::string(trim(tag.substr(colon + 1))), ":", "."));
                if (minutes && seconds) {
                    double time = *minutes * 60 + *seconds;
                    // A time that is not finite can never be reached: the line is dropped.
                    if (std::isfinite(time)) times.push_back(time);
                    continue;
                }
            }
            if (tag.starts_with("offset:")) {
                auto millis = parse_decimal(trim(tag.substr(7)));
                offset = millis && std::isfinite(*millis) ? *millis / 1000 : 0;
            }
        }
        std::string_view words = trim(rest);
        std::string line_text = words.empty() ? std::string("\u266A") : std::string(words);
        for (double time : times) lines.push_back({time, line_text});
    }
    for (LyricLine& line : lines) line.time = nan_safe_max(line.time - offset, 0.0);
    std::stable_sort(lines.begin(), lines.end(), [](const LyricLine& a, const LyricLine& b) {
        return std::strong_order(a.time, b.time) < 0;
    });
    return lines;
}

std::string clean_lyrics_title(std::string_view title) {
    std::string kept;
    int depth = 0;
    for (size_t i = 0; i < title.size();) {
        size_t start = i;
        char32_t c = decode_utf8(title, i);
        if (c == U'(' || c == U'[' || c == U'\u3010') {
            ++depth;
        } else if (c == U')' || c == U']' || c == U'\u3011') {
            depth = std::max(depth - 1, 0);
        } else if (depth == 0) {
            kept.append(title.substr(start, i - start));
        }
    }
    std::string_view cut = cut_at(kept, "|");
    for (std::string_view marker : {" feat.", " ft.", " Feat.", " Ft."}) cut = cut_at(cut, marker);
    return collapse_white_space(cut);
}

CleanedTrack clean_lyrics_track(std::string_view title, std::string_view artist) {
    CleanedTrack track{clean_lyrics_title(title), {}};
    size_t dash = track.title.find(" - ");
    if (trim(artist).empty() && dash != std::string::npos) {
        std::string left(trim(std::string_view(track.title).substr(0, dash)));
        std::string right(trim(std::string_view(track.title).substr(dash + 3)));
        track.artist = std::move(left);
        track.title = std::move(right);
        return track;
    }
    std::string_view name = strip_trailing(strip_trailing(trim(artist), " - Topic"), "VEVO");
    track.artist = std::string(trim(name));
    return track;
}

std::optional<LyricsPair> lyrics_from_response(const Json& answer) {
    if (!answer.is_object()) return std::nullopt;
    if (json_bool(answer, "instrumental") == true) return LyricsPair{std::string(MARK_INSTRUMENTAL), {}};
    if (auto synced = non_blank_string(answer, "syncedLyrics")) return LyricsPair{std::string(MARK_SYNCED), *synced};
    if (auto plain = non_blank_string(answer, "plainLyrics")) return LyricsPair{std::string(MARK_PLAIN), *plain};
    return std::nullopt;
}

const Json* choose_search_hit(const Json& hits, double duration) {
    if (!hits.is_array() || hits.empty()) return nullptr;
    auto synced = [](const Json& hit) {
        auto text = hit.is_object() ? json_string(hit, "syncedLyrics") : std::nullopt;
        return text && !text->empty();
    };
    for (const Json& hit : hits) {
        if (!synced(hit)) continue;
        if (duration <= 0 || std::fabs(json_number(hit, "duration").value_or(0) - duration) <= HIT_DURATION_TOLERANCE)
            return &hit;
    }
    for (const Json& hit : hits)
        if (synced(hit)) return &hit;
    return &hits.front();
}

std::string lyrics_get_path(const CleanedTrack& track, double duration, std::string_view album) {
    std::string path = "/api/get?track_name=" + percent_encode(track.title) +
                       "&artist_name=" + percent_encode(track.artist) +
                       "&duration=" + std::to_string(saturating_cast<int64_t>(std::round(duration)));
    std::string_view trimmed = trim(album);
    if (!trimmed.empty()) path += "&album_name=" + percent_encode(trimmed);
    return path;
}

std::string lyrics_search_path(const CleanedTrack& track) {
    if (track.artist.empty()) return "/api/search?q=" + percent_encode(track.title);
    return "/api/search?track_name=" + percent_encode(track.title) + "&artist_name=" + percent_encode(track.artist);
}

std::optional<LyricsPair> look_up_lyrics(WebClient& client, const LyricsRequest& request) {
    CleanedTrack track = clean_lyrics_track(request.title, request.artist);
    if (track.title.empty()) return LyricsPair{std::string(MARK_NONE), {}};
    if (request.duration > 0) {
        auto answer = fetch_json(client, service_url(LYRICS_BASE, lyrics_get_path(track, request.duration, request.album)));
        if (answer)
            if (auto pair = lyrics_from_response(*answer)) return pair;
    }
    auto hits = fetch_json(client, service_url(LYRICS_BASE, lyrics_search_path(track)));
    if (!hits || !hits->is_array()) return std::nullopt;
    const Json* hit = choose_search_hit(*hits, request.duration);
    if (hit)
        if (auto pair = lyrics_from_response(*hit)) return pair;
    return LyricsPair{std::string(MARK_NONE), {}};
}

void serve_lyrics_request(const LyricsRequest& request, const std::filesystem::path& cache_dir, WebClient* client,
                          SharedLyrics& shared, const WorkerNotify& notify) {
    std::filesystem::path file = cache_dir / lyrics_cache_name(request.track_key);
    if (auto cached = read_file_bytes(file); cached && is_valid_utf8(*cached)) {
        store(shared, lyrics_from_cache_text(*cached, request.track_key), notify);
        return;
    }
    LyricsState searching;
    searching.status = LyricsStatus::Searching;
    searching.track_key = request.track_key;
    store(shared, std::move(searching), notify);

    std::optional<LyricsPair> found = client ? look_up_lyrics(*client, request) : std::nullopt;
    LyricsState result;
    result.track_key = request.track_key;
    if (!found) {
        result.status = LyricsStatus::Failed;
    } else {
        (void)write_file_atomic(file, lyrics_cache_text(found->marker, found->text));
        result = state_of(*found, request.track_key);
    }
    store(shared, std::move(result), notify);
}

void run_lyrics_worker(std::shared_ptr<SharedLyrics> shared, WorkerNotify notify, Receiver<LyricsRequest> requests) {
    std::unique_ptr<WebClient> client = make_web_client();
    std::filesystem::path cache_dir = lyrics_cache_dir();
    while (auto request = requests.receive()) {
        // The newest queued request wins: older ones are for tracks already gone.
        for (auto& newer : requests.drain()) request = std::move(newer);
        serve_lyrics_request(*request, cache_dir, client.get(), *shared, notify);
    }
}

} // namespace orlu

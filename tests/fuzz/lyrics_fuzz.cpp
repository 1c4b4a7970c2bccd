// The Music page's lyrics as the lyrics service or a damaged cache file may give them: the
// input is an LRC text (also read as a cache file, its first two lines the track's title and
// artist), the service's answer to the exact lookup and its answer to the search, cut at
// "--" lines; the first byte says whether the track's duration is known.
// An LRC reads as lines in time order, none before the start; what a lookup learned reads
// back from its cache file as it was shown; every request stays one well-formed address.
#include "core/text.h"
#include "feeds/lyrics.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

namespace {

using namespace orlu;

class CannedService final : public WebClient {
public:
    std::string_view exact;
    std::string_view search;
    std::vector<std::string> urls;

    Result<std::string> get(std::string_view url) override {
        urls.emplace_back(url);
        // As the real client gives it: the body decoded as UTF-8, bad bytes replaced.
        return sanitize_utf8(url.find("/api/search?") != std::string_view::npos ? search : exact);
    }
};

void require_in_order(const std::vector<LyricLine>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        fuzz::require(std::isfinite(lines[i].time) && lines[i].time >= 0);
        fuzz::require(!lines[i].text.empty());
        if (i > 0) fuzz::require(lines[i - 1].time <= lines[i].time);
    }
}

bool same_state(const LyricsState& a, const LyricsState& b) {
    if (a.status != b.status || a.plain != b.plain || a.lines.size() != b.lines.size()) return false;
    for (size_t i = 0; i < a.lines.size(); ++i)
        if (a.lines[i].time != b.lines[i].time || a.lines[i].text != b.lines[i].text) return false;
    return true;
}

// An address stays one address: no blank, control, quote or fragment byte, and the query
// has exactly the separators the lookup put there.
void require_well_formed(std::string_view url) {
    size_t query = url.find('?');
    fuzz::require(query != std::string_view::npos && url.find('?', query + 1) == std::string_view::npos);
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        fuzz::require(byte > 0x20 && byte < 0x7F && c != '#' && c != '"' && c != '\\');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    bool duration_known = (data[0] & 1) != 0;
    auto pieces = fuzz::parts(fuzz::text_of(data + 1, size - 1), 3);
    std::string_view lrc = pieces[0];

    std::vector<LyricLine> lines = parse_lrc(lrc);
    require_in_order(lines);
    if (is_valid_utf8(lrc))
        for (const auto& line : lines) fuzz::require(is_valid_utf8(line.text));

    // A cache file of any content reads as a state; the synced text reads as parse_lrc does.
    LyricsState cached = lyrics_from_cache_text(lrc, 7);
    require_in_order(cached.lines);
    LyricsState synced = lyrics_from_cache_text(lyrics_cache_text("#synced", lrc), 7);
    fuzz::require(synced.status == LyricsStatus::Synced && same_state(synced, LyricsState{LyricsStatus::Synced, lines, {}, 7}));

    // The search hit: a synced one whenever the list has one.
    auto hits = parse_json(pieces[2]);
    if (hits) {
        const Json* hit = choose_search_hit(*hits, duration_known ? 200 : 0);
        fuzz::require(hit == nullptr || (hits->is_array() && !hits->empty()));
        bool any_synced = false;
        if (hits->is_array())
            for (const Json& each : *hits) {
                auto text = each.is_object() ? json_string(each, "syncedLyrics") : std::nullopt;
                any_synced = any_synced || (text && !text->empty());
            }
        if (any_synced) {
            auto text = json_string(*hit, "syncedLyrics");
            fuzz::require(text && !text->empty());
        }
    }

    // The whole lookup, then the same request again from the cache it left.
    std::vector<std::string> title_lines = split_lyric_lines(lrc);
    LyricsRequest request;
    request.title = sanitize_utf8(title_lines.empty() ? std::string() : title_lines[0].substr(0, 300));
    request.artist = sanitize_utf8(title_lines.size() < 2 ? std::string() : title_lines[1].substr(0, 300));
    request.album = "Night Market";
    request.duration = duration_known ? 213 : 0;
    request.track_key = 0x51;
    CannedService service;
    service.exact = pieces[1];
    service.search = pieces[2];
    auto cache_dir = fuzz::data_folder() / "Orlu" / "lyrics";
    std::error_code ignored;
    std::filesystem::remove(cache_dir / lyrics_cache_name(request.track_key), ignored);
    SharedLyrics shared;
    serve_lyrics_request(request, cache_dir, &service, shared, {});
    LyricsState shown = shared.value;
    for (const auto& url : service.urls) require_well_formed(url);
    fuzz::require(service.urls.size() <= 2);
    require_in_order(shown.lines);
    for (const auto& line : shown.lines) fuzz::require(is_valid_utf8(line.text));
    for (const auto& line : shown.plain) fuzz::require(is_valid_utf8(line));
    if (shown.status == LyricsStatus::Failed) return 0;
    SharedLyrics again;
    serve_lyrics_request(request, cache_dir, nullptr, again, {});
    fuzz::require(same_state(again.value, shown));
    return 0;
}

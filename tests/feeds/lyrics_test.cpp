#include "feeds/lyrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace orlu {
namespace {

TEST(ParseLrc, ReadsTagsOffsetsAndEmptyLines) {
    struct Case {
        const char* text;
        std::vector<std::pair<double, std::string>> lines;
    } cases[] = {
        {"[01:02.50]Hi", {{62.5, "Hi"}}},
        {"[00:10.00][00:20.00]Hook", {{10, "Hook"}, {20, "Hook"}}},
        {"[00:05.00]", {{5, "\u266A"}}},
        {"[00:01:50]x", {{1.5, "x"}}},
        {"[offset:500]\n[00:00.20]a\n[00:02.00]b", {{0, "a"}, {1.5, "b"}}},
        {"[ar:Name]\nuntagged line\n[Chorus]", {}},
        {"[00:20.00]late\n[00:10.00]early\n[00:10.00]same", {{10, "early"}, {10, "same"}, {20, "late"}}},
        {"  [00:03.00]  spaced  \r\n", {{3, "spaced"}}},
        {"[00:04.00 broken", {}},
        {"[00:04.00][unclosed", {{4, "[unclosed"}}},
        // Times that are not finite are dropped (they could never be reached).
        {"[00:inf]x\n[00:NaN]y\n[inf:00]z\n[00:07]w", {{7, "w"}}},
        {"[offset:abc]\n[00:01]a", {{1, "a"}}},
    };
    for (const Case& c : cases) {
        auto lines = parse_lrc(c.text);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_DOUBLE_EQ(lines[i].time, c.lines[i].first) << c.text;
            EXPECT_EQ(lines[i].text, c.lines[i].second) << c.text;
        }
    }
}

TEST(ParseLrc, ReadsARealShapedFile) {
    // The lyrics service's LRC sample, as it stands.
    constexpr const char* SAMPLE = R"lrc([ar:The Example Band]
[ti:Paper Lanterns]
[al:Night Market]
[length:03:33]
[offset:+150]
[by:lrc author]
[00:12.40]Paper lanterns on the water
[00:16.85]Drifting where the river bends
[00:21.10][01:33.10]Every light a little promise
[00:25.62]That the long night never ends
[00:30.00]
[00:41.370]Hold the string and let it wander
[00:45.9]Let the current take the flame
[01:02]Instrumental break
plain line without a tag
[03:02.15]
)lrc";
    auto lines = parse_lrc(SAMPLE);
    ASSERT_EQ(lines.size(), 10u);
    // [offset:+150] moves every line 0.15 s earlier; [length:03:33] and [by:…] are skipped.
    EXPECT_NEAR(lines[0].time, 12.25, 1e-9);
    EXPECT_EQ(lines[0].text, "Paper lanterns on the water");
    EXPECT_NEAR(lines[7].time, 61.85, 1e-9);
    EXPECT_EQ(lines[7].text, "Instrumental break");
    EXPECT_NEAR(lines[8].time, 92.95, 1e-9); // the second time of a two-tag line
    EXPECT_EQ(lines[8].text, "Every light a little promise");
    EXPECT_EQ(lines[9].text, "\u266A");
}

TEST(CleanLyricsTrack, DropsDecorationsAndSplitsArtistFromTitle) {
    struct Case {
        const char* title;
        const char* artist;
        const char* clean_title;
        const char* clean_artist;
    } cases[] = {
        {"Song (Live) [Remastered] feat. X | Channel", "BandVEVO", "Song", "Band"},
        {"Song", " Band - Topic", "Song", "Band"},
        {"Band - Song (Official Video)", "", "Song", "Band"},
        {"Band - Song", "Someone", "Band - Song", "Someone"},
        {"(only brackets) [more]", "Band", "", "Band"},
        {"Nested (a (b) c) end", "", "Nested end", ""},
        {"\u3010MV\u3011 Title ft. Guest", "X - Topic - Topic", "Title", "X"},
        {"Close) early", "", "Close early", ""},
        {"  many   spaces  ", "  A  ", "many spaces", "A"},
    };
    for (const Case& c : cases) {
        CleanedTrack track = clean_lyrics_track(c.title, c.artist);
        EXPECT_EQ(track.title, c.clean_title) << c.title;
        EXPECT_EQ(track.artist, c.clean_artist) << c.title;
    }
}

TEST(LyricsPaths, CarryTheCleanedTrackTheRoundedDurationAndATrimmedAlbum) {
    CleanedTrack track{"Paper Lanterns", "The Example Band"};
    EXPECT_EQ(lyrics_get_path(track, 200.5, "  Night Market "),
              "/api/get?track_name=Paper%20Lanterns&artist_name=The%20Example%20Band&duration=201"
              "&album_name=Night%20Market");
    EXPECT_EQ(lyrics_get_path(track, 212.4, "   "),
              "/api/get?track_name=Paper%20Lanterns&artist_name=The%20Example%20Band&duration=212");
    EXPECT_EQ(lyrics_search_path(track), "/api/search?track_name=Paper%20Lanterns&artist_name=The%20Example%20Band");
    EXPECT_EQ(lyrics_search_path({"Song", ""}), "/api/search?q=Song");
}

Json json(std::string_view text) { return *parse_json(text); }

TEST(ChooseSearchHit, PrefersASyncedHitNearTheDurationThenAnySyncedThenTheFirst) {
    Json hits = json(R"json([
        {"id": "A", "plainLyrics": "a"},
        {"id": "B", "syncedLyrics": "[00:01]b", "duration": 190},
        {"id": "C", "syncedLyrics": "[00:01]c", "duration": 202}
    ])json");
    EXPECT_EQ((*choose_search_hit(hits, 200))["id"], "C");
    EXPECT_EQ((*choose_search_hit(hits, 300))["id"], "B");
    EXPECT_EQ((*choose_search_hit(hits, 0))["id"], "B"); // no duration: every hit passes
    Json plain_only = json(R"json([{"id": "A", "plainLyrics": "a"}, 5])json");
    EXPECT_EQ((*choose_search_hit(plain_only, 200))["id"], "A");
    Json not_objects = json(R"json([7, {"syncedLyrics": "", "duration": 200}])json");
    EXPECT_EQ(*choose_search_hit(not_objects, 200), 7);
    EXPECT_EQ(choose_search_hit(json("[]"), 200), nullptr);
}

TEST(LyricsFromResponse, TakesInstrumentalThenSyncedThenPlain) {
    struct Case {
        const char* answer;
        std::optional<std::pair<std::string, std::string>> pair;
    } cases[] = {
        {R"json({"instrumental": true, "syncedLyrics": "[00:01]x"})json", {{"#instrumental", ""}}},
        {R"json({"instrumental": false, "syncedLyrics": " [00:01]x\n", "plainLyrics": "x"})json",
         {{"#synced", " [00:01]x\n"}}},
        {R"json({"syncedLyrics": "   ", "plainLyrics": "words"})json", {{"#plain", "words"}}},
        {R"json({"syncedLyrics": null, "plainLyrics": 5})json", {}},
        {R"json([{"plainLyrics": "x"}])json", {}},
        {R"json({"instrumental": "true"})json", {}},
    };
    for (const Case& c : cases) {
        auto pair = lyrics_from_response(json(c.answer));
        ASSERT_EQ(pair.has_value(), c.pair.has_value()) << c.answer;
        if (!pair) continue;
        EXPECT_EQ(pair->marker, c.pair->first) << c.answer;
        EXPECT_EQ(pair->text, c.pair->second) << c.answer;
    }
}

TEST(LyricsCache, NamesFilesByKeyAndReadsMarkersBack) {
    EXPECT_EQ(lyrics_cache_name(0x48bba960e0135244ULL), "48bba960e0135244.lrc");
    EXPECT_EQ(lyrics_cache_name(0x1ULL), "0000000000000001.lrc");
    {
        ScopedEnv appdata("APPDATA", std::string("/data"));
        EXPECT_EQ(lyrics_cache_file(1), std::filesystem::path("/data") / "Orlu" / "lyrics" / "0000000000000001.lrc");
    }

    EXPECT_EQ(lyrics_from_cache_text("#synced", 1).status, LyricsStatus::Synced); // no line feed: no lines
    EXPECT_TRUE(lyrics_from_cache_text("#synced", 1).lines.empty());
    LyricsState synced = lyrics_from_cache_text(" #synced \n[00:01]one\n[00:02]two", 9);
    EXPECT_EQ(synced.status, LyricsStatus::Synced);
    EXPECT_EQ(synced.lines.size(), 2u);
    EXPECT_EQ(synced.track_key, 9u);
    LyricsState plain = lyrics_from_cache_text("#plain\nfirst\r\n\nthird\n", 1);
    EXPECT_EQ(plain.status, LyricsStatus::Plain);
    EXPECT_EQ(plain.plain, (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(lyrics_from_cache_text("#instrumental\n", 1).status, LyricsStatus::Instrumental);
    EXPECT_EQ(lyrics_from_cache_text("#none\n", 1).status, LyricsStatus::NotFound);
    EXPECT_EQ(lyrics_from_cache_text("#weird\ntext", 1).status, LyricsStatus::NotFound);
    EXPECT_EQ(lyrics_cache_text("#none", ""), "#none\n");
}

// Answers by path; counts every request.
class ServiceStub final : public WebClient {
public:
    std::map<std::string, Result<std::string>> answers; // keyed by the path's start ("/api/get", "/api/search")
    std::vector<std::string> requested;
    Result<std::string> get(std::string_view url) override {
        requested.emplace_back(url);
        for (const auto& [prefix, answer] : answers)
            if (url.find(prefix) != std::string_view::npos) return answer;
        return Error::text("no route");
    }
};

LyricsRequest paper_lanterns(double duration = 213) {
    return {"Paper Lanterns", "The Example Band", "Night Market", duration, 0x1234};
}

constexpr const char* GET_200 =
    R"json({"id": 1, "duration": 213.0, "instrumental": false, "plainLyrics": "a",
            "syncedLyrics": "[00:12.40] Paper lanterns\n[00:16.85] Drifting"})json";

TEST(ServeLyrics, AnswersFromTheServiceAndCachesWhatItFound) {
    TempDir dir;
    ServiceStub web;
    web.answers.emplace("/api/get", std::string(GET_200));
    SharedLyrics shared;
    std::vector<LyricsStatus> seen;
    WorkerNotify notify = [&] { seen.push_back(shared.value.status); };
    serve_lyrics_request(paper_lanterns(), dir.path(), &web, shared, notify);
    EXPECT_EQ(seen, (std::vector<LyricsStatus>{LyricsStatus::Searching, LyricsStatus::Synced}));
    EXPECT_EQ(shared.value.lines.size(), 2u);
    EXPECT_EQ(shared.value.track_key, 0x1234u);
    ASSERT_EQ(web.requested.size(), 1u);
    EXPECT_NE(web.requested[0].find("/api/get?track_name=Paper%20Lanterns"), std::string::npos);
    auto cached = read_text_file(dir.path() / lyrics_cache_name(0x1234));
    ASSERT_TRUE(cached);
    EXPECT_EQ(*cached, "#synced\n[00:12.40] Paper lanterns\n[00:16.85] Drifting");

    // The next request for the track is answered from the file, with no request and no
    // Searching step.
    seen.clear();
    serve_lyrics_request(paper_lanterns(), dir.path(), &web, shared, notify);
    EXPECT_EQ(seen, (std::vector<LyricsStatus>{LyricsStatus::Synced}));
    EXPECT_EQ(web.requested.size(), 1u);
}

TEST(ServeLyrics, NotFoundIsCachedButAFailureIsNot) {
    TempDir dir;
    ServiceStub web;
    web.answers.emplace("/api/get", Error::text("404"));
    web.answers.emplace("/api/search", std::string("[]"));
    SharedLyrics shared;
    serve_lyrics_request(paper_lanterns(), dir.path(), &web, shared, {});
    EXPECT_EQ(shared.value.status, LyricsStatus::NotFound);
    EXPECT_EQ(web.requested.size(), 2u); // the get, then the search
    EXPECT_EQ(read_text_file(dir.path() / lyrics_cache_name(0x1234)), "#none\n");
    serve_lyrics_request(paper_lanterns(), dir.path(), &web, shared, {});
    EXPECT_EQ(web.requested.size(), 2u);

    TempDir failing_dir;
    ServiceStub down;
    down.answers.emplace("/api/search", std::string("[] trailing"));
    LyricsRequest no_duration = paper_lanterns(0);
    serve_lyrics_request(no_duration, failing_dir.path(), &down, shared, {});
    EXPECT_EQ(shared.value.status, LyricsStatus::Failed);
    EXPECT_EQ(down.requested.size(), 1u); // no duration: no get
    EXPECT_FALSE(std::filesystem::exists(failing_dir.path() / lyrics_cache_name(0x1234)));

    serve_lyrics_request(no_duration, failing_dir.path(), nullptr, shared, {});
    EXPECT_EQ(shared.value.status, LyricsStatus::Failed); // no web client at all
}

TEST(ServeLyrics, AnEmptyCleanedTitleIsNotFoundWithoutARequest) {
    TempDir dir;
    ServiceStub web;
    SharedLyrics shared;
    serve_lyrics_request({"(Official Video)", "Band", "", 200, 7}, dir.path(), &web, shared, {});
    EXPECT_EQ(shared.value.status, LyricsStatus::NotFound);
    EXPECT_TRUE(web.requested.empty());
    EXPECT_EQ(read_text_file(dir.path() / lyrics_cache_name(7)), "#none\n");
}

TEST(ServeLyrics, AnUnreadableCacheFileCountsAsAMiss) {
    TempDir dir;
    ASSERT_TRUE(write_file_atomic(dir.path() / lyrics_cache_name(0x1234), "#synced\n\xff\xfe"));
    ServiceStub web;
    web.answers.emplace("/api/get", std::string(R"json({"plainLyrics": "one\ntwo"})json"));
    SharedLyrics shared;
    serve_lyrics_request(paper_lanterns(), dir.path(), &web, shared, {});
    EXPECT_EQ(shared.value.status, LyricsStatus::Plain);
    EXPECT_EQ(shared.value.plain, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(web.requested.size(), 1u);
}

} // namespace
} // namespace orlu

#include "feeds/media.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace orlu {
namespace {

TEST(TrackKey, IsSipHashOfTitleAndArtistEachEndedBy0xFF) {
    EXPECT_EQ(track_key("", ""), 0x1dcbe1ce95dcba8eULL);
    EXPECT_EQ(track_key("abc", "def"), 0x48bba960e0135244ULL);
    // The separator keeps the parts apart, and long texts run through whole blocks.
    EXPECT_NE(track_key("ab", "cdef"), track_key("abc", "def"));
    EXPECT_NE(track_key("A title longer than one block", "x"), track_key("A title longer than one block", "y"));
}

TEST(AlbumArtCrop, ClipsTheCentreSquareAndScalesToAtMost160) {
    struct Case {
        uint32_t w, h, x, y, side, target;
    } cases[] = {
        {300, 500, 0, 100, 300, 160},
        {100, 80, 10, 0, 80, 80},
        {101, 100, 0, 0, 100, 100},
        {160, 160, 0, 0, 160, 160},
        {0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        ArtCrop crop = album_art_crop(c.w, c.h);
        EXPECT_EQ(crop.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(crop.y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(crop.side, c.side) << c.w << "x" << c.h;
        EXPECT_EQ(crop.target, c.target) << c.w << "x" << c.h;
    }
}

std::vector<uint8_t> pixels_of(std::initializer_list<std::array<uint8_t, 4>> bgra) {
    std::vector<uint8_t> out;
    for (const auto& p : bgra) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(AlbumAccentColor, LeansToSaturatedPixelsAndLiftsTheBrightestChannel) {
    // No pixels (or only a trailing remainder): the default accent.
    std::vector<uint8_t> remainder{10, 20, 30};
    EXPECT_EQ(album_accent_color(remainder), (AccentRgb{1.0f, 0.22f, 0.37f}));

    // Pure blue outweighs a grey: the accent is blue, its blue channel full.
    auto blue_and_grey = pixels_of({{255, 0, 0, 255}, {128, 128, 128, 255}});
    AccentRgb accent = album_accent_color(blue_and_grey);
    EXPECT_FLOAT_EQ(accent[2], 1.0f);
    EXPECT_LT(accent[0], 0.16f);
    EXPECT_LT(accent[1], 0.16f);

    // Only greys: every channel equal, lifted to full.
    auto grey = pixels_of({{60, 60, 60, 255}});
    accent = album_accent_color(grey);
    EXPECT_FLOAT_EQ(accent[0], 1.0f);
    EXPECT_FLOAT_EQ(accent[1], 1.0f);
    EXPECT_FLOAT_EQ(accent[2], 1.0f);

    // Black gives a mean of 0: the floor of 0.001 keeps it finite.
    auto black = pixels_of({{0, 0, 0, 255}});
    accent = album_accent_color(black);
    EXPECT_FLOAT_EQ(accent[0], 0.15f);
}

TEST(PlaybackPositionNow, AdvancesWhilePlayingAndStaysWithinTheTrack) {
    constexpr int64_t SECOND = 10'000'000;
    NowPlaying np;
    np.position = 10;
    np.duration = 200;
    np.last_updated = 1000 * SECOND;
    np.playing = true;
    EXPECT_DOUBLE_EQ(playback_position_now(np, 1005 * SECOND), 15);
    EXPECT_DOUBLE_EQ(playback_position_now(np, 900 * SECOND), 10); // a clock behind the update
    EXPECT_DOUBLE_EQ(playback_position_now(np, 2000 * SECOND), 200);
    np.playing = false;
    EXPECT_DOUBLE_EQ(playback_position_now(np, 1005 * SECOND), 10);
    // Without a duration only the floor applies.
    np.duration = 0;
    np.position = -3;
    EXPECT_DOUBLE_EQ(playback_position_now(np, 0), 0);
    np.position = 5000;
    EXPECT_DOUBLE_EQ(playback_position_now(np, 0), 5000);
    // No update time: no advance.
    np.playing = true;
    np.last_updated = 0;
    EXPECT_DOUBLE_EQ(playback_position_now(np, 1005 * SECOND), 5000);
}

TEST(SeekTicks, SaturatesAndMapsNaNToZero) {
    EXPECT_EQ(seek_ticks(0, 1.5), 15'000'000);
    EXPECT_EQ(seek_ticks(2, 1), 30'000'000);
    EXPECT_EQ(seek_ticks(0, std::nan("")), 0);
    EXPECT_EQ(seek_ticks(0, 1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(seek_ticks(0, -1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(seek_ticks(0, 0.00000019), 1); // truncated toward zero
}

TEST(NowPlayingEq, ComparesWhatThePageShowsButNotTheTimelineStart) {
    NowPlaying a;
    a.has_session = true;
    a.title = "Song";
    a.position = 1;
    NowPlaying b = a;
    b.start = 7;
    EXPECT_TRUE(now_playing_eq(a, b));
    b.position = std::nan("");
    EXPECT_FALSE(now_playing_eq(b, b)); // a NaN never equals
    b = a;
    b.shuffle = false;
    EXPECT_FALSE(now_playing_eq(a, b));
    auto art = std::make_shared<AlbumArt>();
    art->track_key = 5;
    auto same_key = std::make_shared<AlbumArt>();
    same_key->track_key = 5;
    same_key->pixels = {1, 2, 3, 4};
    a.art = art;
    b = a;
    b.art = same_key;
    EXPECT_TRUE(now_playing_eq(a, b)); // pixels are not compared
    b.art = nullptr;
    EXPECT_FALSE(now_playing_eq(a, b));
}

TEST(ParseFakeMedia, NeedsThreePartsAndANumber) {
    auto fake = parse_fake_media("Song|Band|200");
    ASSERT_TRUE(fake);
    EXPECT_EQ(fake->title, "Song");
    EXPECT_EQ(fake->artist, "Band");
    EXPECT_DOUBLE_EQ(fake->seconds, 200);
    auto extra = parse_fake_media("A||1.5e2|ignored");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->artist, "");
    EXPECT_DOUBLE_EQ(extra->seconds, 150);
    for (const char* bad : {"Song|Band", "Song|Band|long", "Song|Band| 200", "Song|Band|"})
        EXPECT_FALSE(parse_fake_media(bad)) << bad;
    EXPECT_FALSE(parse_fake_media(std::nullopt));
}

TEST(ParseDecimal, ReadsTheStandardSyntaxWithoutSpaces) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12},     {"+150", 150}, {"-2.5", -2.5}, {".5", 0.5}, {"1e3", 1000},
        {"01.50", 1.5}, {" 1", {}},    {"1 ", {}},     {"", {}},    {"+-1", {}},
        {"1:2", {}},    {"0x10", {}},  {"abc", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_decimal(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(*parse_decimal("inf")));
    EXPECT_TRUE(std::isnan(*parse_decimal("NaN")));
}

// A scripted session manager.
class FakeSessions final : public MediaSessions {
public:
    int acquire_failures = 0;
    std::optional<NowPlaying> state;
    bool art_decodes = true;
    int art_fetches = 0;
    std::vector<MediaCommandKind> commands;

    bool acquire() override {
        ++acquire_calls;
        return acquire_calls > acquire_failures;
    }
    std::optional<NowPlaying> poll() override { return state; }
    std::shared_ptr<const AlbumArt> fetch_art(uint64_t key) override {
        ++art_fetches;
        if (!art_decodes) return nullptr;
        auto art = std::make_shared<AlbumArt>();
        art->track_key = key;
        art->side = 1;
        art->pixels = {0, 0, 255, 255};
        return art;
    }
    void run(const MediaCommand& command, double) override { commands.push_back(command.kind); }
    int acquire_calls = 0;
};

NowPlaying session_playing(std::string title) {
    NowPlaying np;
    np.has_session = true;
    np.title = std::move(title);
    np.artist = "Band";
    return np;
}

TEST(AlbumArtCache, TriesFourTimesPerTrackAndKeepsTheCoverAcrossAGap) {
    FakeSessions sessions;
    sessions.art_decodes = false;
    AlbumArtCache cache;
    for (int poll = 0; poll < 6; ++poll) EXPECT_FALSE(cache.art_for(1, sessions));
    EXPECT_EQ(sessions.art_fetches, 4);
    // Another track and back: four more tries.
    EXPECT_FALSE(cache.art_for(2, sessions));
    for (int poll = 0; poll < 5; ++poll) cache.art_for(1, sessions);
    EXPECT_EQ(sessions.art_fetches, 9);

    sessions.art_decodes = true;
    sessions.art_fetches = 0;
    auto art = cache.art_for(3, sessions);
    ASSERT_TRUE(art);
    EXPECT_EQ(art->track_key, 3u);
    EXPECT_EQ(cache.art_for(3, sessions), art); // cached: fetched once
    EXPECT_EQ(sessions.art_fetches, 1);
}

TEST(WatchNowPlaying, PublishesChangesOnlyAndEndsWhenTheChannelCloses) {
    auto shared = std::make_shared<SharedNowPlaying>();
    auto sessions = std::make_unique<FakeSessions>();
    sessions->state = session_playing("Song");
    auto [sender, receiver] = make_channel<MediaCommand>();
    std::atomic<int> posts{0};
    std::thread watcher([&, receiver = std::move(receiver), sessions = std::move(sessions)]() mutable {
        watch_now_playing(shared, [&] { ++posts; }, std::move(receiver), std::move(sessions), std::nullopt);
    });
    sender.send(MediaCommand{MediaCommandKind::Next});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sender.reset();
    watcher.join();
    EXPECT_EQ(posts.load(), 1); // one change, however many polls
    std::lock_guard lock(shared->mutex);
    EXPECT_EQ(shared->value.title, "Song");
    ASSERT_TRUE(shared->value.art);
    EXPECT_EQ(shared->value.art->track_key, track_key("Song", "Band"));
}

TEST(WatchNowPlaying, TheFakeTrackPlaysEvenWhereNoManagerCanBeHad) {
    auto shared = std::make_shared<SharedNowPlaying>();
    auto sessions = std::make_unique<FakeSessions>();
    sessions->acquire_failures = 1000; // the manager never comes
    FakeSessions* seen = sessions.get();
    auto [sender, receiver] = make_channel<MediaCommand>();
    std::atomic<int> posts{0};
    std::thread watcher([&, receiver = std::move(receiver), sessions = std::move(sessions)]() mutable {
        watch_now_playing(shared, [&] { ++posts; }, std::move(receiver), std::move(sessions),
                          std::string("Song|Band|200"));
    });
    for (int i = 0; i < 100 && posts.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        std::lock_guard lock(shared->mutex);
        EXPECT_TRUE(shared->value.has_session);
        EXPECT_TRUE(shared->value.playing);
        EXPECT_EQ(shared->value.title, "Song");
        EXPECT_DOUBLE_EQ(shared->value.duration, 200);
        EXPECT_EQ(shared->value.shuffle, false);
    }
    EXPECT_EQ(seen->acquire_calls, 0); // the manager was never asked for
    sender.send(MediaCommand{MediaCommandKind::TogglePlayPause});
    for (int i = 0; i < 100 && posts.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        std::lock_guard lock(shared->mutex);
        EXPECT_FALSE(shared->value.playing); // the fake player paused
    }
    sender.reset();
    watcher.join();
}

TEST(MediaAcquireRetry, BacksOffThenGivesUpAfterFiveFailures) {
    using std::chrono::milliseconds;
    struct Case {
        int failures;
        std::optional<milliseconds> wait;
    };
    const Case cases[] = {{1, milliseconds(5000)}, {2, milliseconds(10000)}, {3, milliseconds(20000)},
                          {4, milliseconds(40000)}, {5, std::nullopt},       {6, std::nullopt},
                          {100, std::nullopt},     {0, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(media_acquire_retry(c.failures), c.wait) << c.failures;
}

// The schedule of the real watcher, in milliseconds.
std::optional<std::chrono::milliseconds> quick_retry(int failures) {
    auto wait = media_acquire_retry(failures);
    if (!wait) return std::nullopt;
    return std::chrono::milliseconds(wait->count() / 1000);
}

// Counts its attempts where the test can read them after the watcher (which owns it) ended.
class CountedSessions final : public MediaSessions {
public:
    explicit CountedSessions(std::shared_ptr<FakeSessions> fake) : fake_(std::move(fake)) {}
    bool acquire() override { return fake_->acquire(); }
    std::optional<NowPlaying> poll() override { return fake_->poll(); }
    std::shared_ptr<const AlbumArt> fetch_art(uint64_t key) override { return fake_->fetch_art(key); }
    void run(const MediaCommand& command, double start) override { fake_->run(command, start); }

private:
    std::shared_ptr<FakeSessions> fake_;
};

bool wait_until(const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(WatchNowPlaying, GivesUpOnAMissingManagerUntilAskedAgain) {
    auto shared = std::make_shared<SharedNowPlaying>();
    auto seen = std::make_shared<FakeSessions>();
    seen->acquire_failures = 1000; // as under Wine: the manager never comes
    auto [sender, receiver] = make_channel<MediaCommand>();
    std::thread watcher([&, receiver = std::move(receiver)]() mutable {
        watch_now_playing(shared, nullptr, std::move(receiver), std::make_unique<CountedSessions>(seen), std::nullopt,
                          quick_retry);
    });
    auto given_up = [&] {
        std::lock_guard lock(shared->mutex);
        return shared->manager_given_up;
    };
    ASSERT_TRUE(wait_until(given_up));
    // Five attempts, then nothing more while nobody asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(given_up());
    {
        std::lock_guard lock(shared->mutex);
        shared->manager_given_up = false; // what the UI does when it asks again
    }
    sender.send(MediaCommand{MediaCommandKind::Reacquire});
    ASSERT_TRUE(wait_until(given_up)); // five more attempts, then asleep again
    sender.reset();
    watcher.join(); // a watcher that gave up still ends with the channel
    EXPECT_EQ(seen->acquire_calls, 2 * MEDIA_ACQUIRE_ATTEMPTS);
}

TEST(WatchNowPlaying, TheCommandThatWakesAGivenUpWatcherRunsOnceTheManagerComes) {
    auto shared = std::make_shared<SharedNowPlaying>();
    auto seen = std::make_shared<FakeSessions>();
    seen->acquire_failures = MEDIA_ACQUIRE_ATTEMPTS; // comes on the first attempt after waking
    seen->state = session_playing("Song");
    auto [sender, receiver] = make_channel<MediaCommand>();
    std::atomic<int> posts{0};
    std::thread watcher([&, receiver = std::move(receiver)]() mutable {
        watch_now_playing(shared, [&] { ++posts; }, std::move(receiver), std::make_unique<CountedSessions>(seen),
                          std::nullopt, quick_retry);
    });
    ASSERT_TRUE(wait_until([&] {
        std::lock_guard lock(shared->mutex);
        return shared->manager_given_up;
    }));
    sender.send(MediaCommand{MediaCommandKind::Next});
    ASSERT_TRUE(wait_until([&] { return posts.load() > 0; }));
    sender.reset();
    watcher.join();
    EXPECT_EQ(seen->acquire_calls, MEDIA_ACQUIRE_ATTEMPTS + 1);
    EXPECT_EQ(seen->commands, std::vector<MediaCommandKind>{MediaCommandKind::Next});
    std::lock_guard lock(shared->mutex);
    EXPECT_FALSE(shared->manager_given_up);
    EXPECT_EQ(shared->value.title, "Song");
}

TEST(FakePlayer, PausesAtThePositionReachedAndSeeksWithinTheTrack) {
    constexpr int64_t SECOND = 10'000'000;
    FakePlayer player({"Song", "Band", 200}, 100 * SECOND);
    player.run({MediaCommandKind::TogglePlayPause}, 130 * SECOND);
    EXPECT_FALSE(player.value().playing);
    EXPECT_DOUBLE_EQ(playback_position_now(player.value(), 999 * SECOND), 30);
    player.run({MediaCommandKind::Seek, 500}, 140 * SECOND);
    EXPECT_DOUBLE_EQ(player.value().position, 200);
    player.run({MediaCommandKind::SetShuffle, 0, true}, 140 * SECOND);
    EXPECT_EQ(player.value().shuffle, true);
}

} // namespace
} // namespace orlu

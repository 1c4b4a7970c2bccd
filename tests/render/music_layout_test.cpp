/*
 * Checks the arithmetic behind the music view without drawing anything: clock texts, the seek row,
 * the current lyric line and its motion, the volume glyph and the messages shown in place of
 * lyrics. The functions that tell how long to wait for the next change are tested against the ones
 * that compute what shows, so a wait is right only if the shown state holds until it ends and
 * differs once it has. Changing how a time, fraction or line index is rounded therefore means
 * changing its wait function too.
 */
#include "render/music_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orlu {
namespace {

TEST(MediaClock, WritesMinutesAndSecondsAndHoursFromAnHourOn) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},       {61.4, "1:01"},      {59.999, "0:59"},   {3599.9, "59:59"},
        {3600, "1:00:00"}, {3725, "1:02:05"},   {-4, "0:00"},       {std::nan(""), "0:00"},
        {36000, "10:00:00"},
    };
    // Seconds are cut, not rounded: 59.999 stays "0:59" and 3599.9 stays "59:59", so the clock
    // never runs ahead of the playback. Negative and NaN positions read as zero.
    for (const Case& c : cases) EXPECT_EQ(media_clock_text(c.seconds), c.text) << c.seconds;
}

TEST(SeekTimes, ShowElapsedAndRemainingOnlyWithASessionAndADuration) {
    // Both times are cut separately: 61.4 gives 1:01 and the 3.6 seconds left give 0:03, which add
    // up to 1:04, not 1:05. The two texts can therefore change at different moments.
    SeekTimes t = seek_times(61.4, 65, true);
    EXPECT_EQ(t.elapsed, "1:01");
    EXPECT_EQ(t.remaining, "-0:03");
    t = seek_times(3725, 3725, true);
    EXPECT_EQ(t.elapsed, "1:02:05");
    EXPECT_EQ(t.remaining, "-0:00");
    // Without a duration the position is ignored too, so elapsed reads 0:00 although 10 was
    // passed.
    t = seek_times(10, 0, true);
    EXPECT_EQ(t.elapsed, "0:00");
    EXPECT_EQ(t.remaining, "-0:00");
    t = seek_times(10, 100, false);
    EXPECT_EQ(t.elapsed, "0:00");
    EXPECT_DOUBLE_EQ(seek_fraction(61.4, 65, true), 61.4 / 65);
    EXPECT_DOUBLE_EQ(seek_fraction(61.4, 65, false), 0);
    // A zero duration gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(seek_fraction(61.4, 0, true), 0);
}

// What the seek row shows at a position: both times and the device pixel its fill ends on,
// as the Music page draws them.
struct SeekRowLook {
    std::string elapsed, remaining;
    long end_pixel;
    // Compares both texts and the pixel, so a change in just one of them counts as a change of the
    // row.
    bool operator==(const SeekRowLook&) const = default;
};
SeekRowLook seek_row_look(double position, double duration, float scale) {
    SeekTimes times = seek_times(position, duration, true);
    float frac = static_cast<float>(seek_fraction(position, duration, true));
    // The fill starts at 146 units and is 248 long: a quarter played at scale 1.25 ends at (146 +
    // 62) * 1.25 = pixel 260. The clamp keeps a position past the end from drawing beyond 394
    // units.
    return {times.elapsed, times.remaining, std::lround((146 + 248 * std::min(frac, 1.0f)) * scale)};
}

// The cases differ in what changes first. At 30 seconds and scale 2 the fill crosses 496 pixels,
// one about every 0.06 s, so pixels lead; at 4000 seconds and scale 1 a pixel takes about 16 s, so
// the texts lead, here across the hour.
TEST(SeekRowChange, NothingTheRowShowsChangesBeforeTheWaitAndSomethingDoesAtIt) {
    struct Case {
        double duration;
        float scale;
        double from;
    } cases[] = {
        {213, 1.25f, 20.1}, {213, 1.0f, 0}, {213.6, 1.5f, 99.95}, {30, 2.0f, 7.3}, {4000, 1.0f, 3599.2}, {213, 1.25f, 212.7},
    };
    for (const Case& c : cases) {
        double p = c.from;
        // Walk a few changes on from each start, checking the row in fine steps between them.
        for (int change = 0; change < 6 && p < c.duration; ++change) {
            double wait = seek_row_change_in(p, c.duration, true, c.scale);
            ASSERT_GT(wait, 0) << c.duration << " at " << p;
            SeekRowLook now = seek_row_look(p, c.duration, c.scale);
            // The wait carries a margin past the change itself, so the row need only hold still
            // until that margin, less one step, before its end.
            for (double step = 0.002; step < wait - SEEK_CHANGE_MARGIN - 0.002; step += 0.002)
                ASSERT_EQ(seek_row_look(p + step, c.duration, c.scale), now)
                    << c.duration << "@" << c.scale << " from " << p << " changed at +" << step << " before +" << wait;
            // A wait may reach past the end of the track, where no further change is required.
            if (p + wait < c.duration) {
                EXPECT_FALSE(seek_row_look(p + wait, c.duration, c.scale) == now)
                    << c.duration << "@" << c.scale << " from " << p << ": nothing changed at +" << wait;
            }
            p += wait;
        }
    }
}

TEST(SeekRowChange, ARowWithoutATrackNeverChanges) {
    // Infinity means there is no change to wait for; a NaN position counts as such.
    EXPECT_TRUE(std::isinf(seek_row_change_in(10, 0, true, 1)));
    EXPECT_TRUE(std::isinf(seek_row_change_in(10, 213, false, 1)));
    EXPECT_TRUE(std::isinf(seek_row_change_in(std::nan(""), 213, true, 1)));
}

TEST(LyricLineChange, TheCurrentLineTurnsWhenTheWaitEnds) {
    std::vector<LyricLine> lines{{1.0, "one"}, {4.5, "two"}, {9.0, "three"}};
    for (double q : {0.0, 1.0, 3.2, 4.49, 8.0}) {
        double wait = synced_line_change_in(lines, q);
        // Two margins back lies before the change, since the wait ends only about one margin after
        // it.
        EXPECT_EQ(synced_line_index(lines, q + wait - 2 * SEEK_CHANGE_MARGIN), synced_line_index(lines, q)) << q;
        EXPECT_EQ(synced_line_index(lines, q + wait), synced_line_index(lines, q) + 1) << q;
    }
    EXPECT_TRUE(std::isinf(synced_line_change_in(lines, 9.0))) << "after the last line";
    for (double q : {0.0, 13.0, 70.9}) {
        double wait = plain_line_change_in(5, q, 213);
        EXPECT_EQ(plain_line_index(5, q + wait - 2 * SEEK_CHANGE_MARGIN, 213), plain_line_index(5, q, 213)) << q;
        // Dereferencing is fine here because an index is missing only when there are no lines.
        EXPECT_EQ(*plain_line_index(5, q + wait, 213), *plain_line_index(5, q, 213) + 1) << q;
    }
    EXPECT_TRUE(std::isinf(plain_line_change_in(5, 200, 213))) << "on the last line";
    EXPECT_TRUE(std::isinf(plain_line_change_in(1, 0, 213)));
}

TEST(LyricLineIndex, SyncedLinesCountFromTheirTimeAndPlainOnesScrollWithThePlayback) {
    std::vector<LyricLine> lines{{10, "a"}, {12, "b"}};
    struct Case {
        double p;
        int index;
    } synced[] = {{9.7, -1}, {9.8, 0}, {11.7, 0}, {11.8, 1}, {500, 1}};
    // The index function takes a position with the lead already added, so the line stamped 10 is
    // current from a playback position of about 9.8.
    for (const Case& c : synced) EXPECT_EQ(synced_line_index(lines, c.p + LYRIC_LEAD_SECONDS), c.index) << c.p;
    EXPECT_EQ(synced_line_index({}, 5), -1);

    struct PlainCase {
        size_t n;
        double q;
        double duration;
        std::optional<int> index;
    } plain[] = {
        {4, 0, 200, 0},   {4, 50, 200, 1}, {4, 199, 200, 3}, {4, 300, 200, 3},
        {4, 100, 0, 0},   {1, 150, 200, 0},
        {0, 100, 200, {}}, // no non-blank line: nothing to point at, not a clamp with no answer
    };
    for (const PlainCase& c : plain) EXPECT_EQ(plain_line_index(c.n, c.q, c.duration), c.index) << c.n << " " << c.q;
    std::vector<std::string> text{"one", "  ", "", "two"};
    EXPECT_EQ(non_blank_lines(text), (std::vector<std::string>{"one", "two"}));
}

TEST(LyricSpring, LongJumpsLandJustShortAndShortOnesScroll) {
    Spring spring{-1, 0, -1, 200, 1};
    // Returns whether the target moved, so aiming at the same line again gives false.
    EXPECT_TRUE(aim_lyric_spring(spring, 0));
    EXPECT_FLOAT_EQ(spring.position, -1); // one line: it scrolls
    EXPECT_FALSE(aim_lyric_spring(spring, 0));

    spring = {2, 3, 2, 200, 1};
    EXPECT_TRUE(aim_lyric_spring(spring, 40));
    EXPECT_FLOAT_EQ(spring.target, 40);
    // A jump of 38 lines restarts 0.6 of a line short of the target, 40 - 0.6, with the old
    // velocity of 3 dropped; the rest is left to the spring. Going backwards it lands 0.6 past it,
    // at 2.6.
    EXPECT_FLOAT_EQ(spring.position, 39.4f);
    EXPECT_FLOAT_EQ(spring.velocity, 0);

    spring = {40, 0, 40, 200, 1};
    aim_lyric_spring(spring, 2); // backwards
    EXPECT_FLOAT_EQ(spring.position, 2.6f);
    spring = {5, 1, 5, 200, 1};
    aim_lyric_spring(spring, 8); // exactly 3 away still scrolls
    EXPECT_FLOAT_EQ(spring.position, 5);
    EXPECT_FLOAT_EQ(spring.velocity, 1);
}

TEST(LyricLinePlace, TheCurrentLineIsFullAndItsNeighboursFade) {
    LyricLinePlace current = lyric_line_place(4, 4);
    EXPECT_FLOAT_EQ(current.dy, 0);
    EXPECT_FLOAT_EQ(current.scale, 1);
    EXPECT_FLOAT_EQ(current.alpha, 1);
    LyricLinePlace next = lyric_line_place(5, 4);
    EXPECT_FLOAT_EQ(next.dy, 21);
    EXPECT_FLOAT_EQ(next.scale, 0.84f);
    float edge = 0.35f * 0.35f * (3 - 2 * 0.35f); // smoothstep((21 - 14) / 20)
    // With edge about 0.282 this comes to 0.34 * 0.718, roughly 0.244.
    EXPECT_FLOAT_EQ(next.alpha, 0.34f * (1 - edge));
    LyricLinePlace previous = lyric_line_place(3, 4);
    EXPECT_FLOAT_EQ(previous.alpha, next.alpha * 0.55f); // lines above are 45 % dimmer still
    EXPECT_FLOAT_EQ(lyric_line_place(6, 4).alpha, 0); // two lines away: gone
    // One and a half lines away is 31.5 units, short of the 34 where the fade ends.
    EXPECT_GT(lyric_line_place(6, 4.5f).alpha, 0);

    EXPECT_EQ(lyric_line_range(-1, 10).first, 0);
    // The end is one past the last line to draw, and both ends are clipped to the lines that
    // exist, even at -1, the place before the first line.
    EXPECT_EQ(lyric_line_range(-1, 10).end, 6);
    EXPECT_EQ(lyric_line_range(7.5f, 10).first, 5);
    EXPECT_EQ(lyric_line_range(7.5f, 10).end, 10);
    EXPECT_EQ(lyric_line_range(0, 2).end, 2);
}

TEST(VolumeGlyph, FollowsTheLevelAndMute) {
    struct Case {
        float level;
        bool muted;
        const char* glyph;
    } cases[] = {
        {0.8f, true, "\uE74F"},  {0.001f, false, "\uE74F"}, {0.002f, false, "\uE993"}, {0.33f, false, "\uE993"},
        {0.34f, false, "\uE994"}, {0.66f, false, "\uE994"}, {0.67f, false, "\uE995"},  {1, false, "\uE995"},
    };
    // Mute wins over the level, and a level of 0.001 shows the mute glyph as well.
    for (const Case& c : cases) EXPECT_EQ(volume_glyph(c.level, c.muted), c.glyph) << c.level;
}

TEST(LyricsMessage, SaysWhyNoLinesShow) {
    // The order of the checks matters: with nothing playing, neither a synced status nor existing
    // lines count. A plain status with no lines reads as not found, and no message is given once
    // there are synced lines to show.
    EXPECT_EQ(lyrics_message(false, LyricsStatus::Synced, true, 5), LyricsMessage::NothingPlaying);
    EXPECT_EQ(lyrics_message(true, LyricsStatus::Idle, true, 0), LyricsMessage::Looking);
    EXPECT_EQ(lyrics_message(true, LyricsStatus::Searching, false, 0), LyricsMessage::OnlineOff);
    EXPECT_EQ(lyrics_message(true, LyricsStatus::Plain, true, 0), LyricsMessage::NotFound);
    EXPECT_EQ(lyrics_message(true, LyricsStatus::Failed, true, 0), LyricsMessage::Failed);
    EXPECT_EQ(lyrics_message(true, LyricsStatus::Synced, true, 2), std::nullopt);
    EXPECT_EQ(lyrics_message_text(LyricsMessage::Failed, UiLanguage::English), "Couldn't reach the lyrics service");
}

// The Persian texts with the zero-width non-joiners their spelling has.
TEST(LyricsMessage, PersianTextsKeepTheirZeroWidthNonJoiners) {
    EXPECT_EQ(lyrics_message_text(LyricsMessage::NothingPlaying, UiLanguage::Persian), "چیزی پخش نمی\u200Cشود");
    EXPECT_EQ(nothing_playing_text(UiLanguage::Persian), "چیزی پخش نمی\u200Cشود");
    EXPECT_EQ(lyrics_message_text(LyricsMessage::Instrumental, UiLanguage::Persian), "بی\u200Cکلام");
}

} // namespace
} // namespace orlu

/*
 * Checks sounds that are computed rather than loaded: their length, WAV header and loudness, then
 * the rules for playing them. A kind and a set give samples, a gain turns these into a WAV image,
 * and a cache keeps the images and hands them to an output. Gated plays pass through the settings
 * held in a gate and through a minimum gap since the last play of the kind, while previews skip
 * both checks. Time is passed in by the tests, so no test waits.
 */
#include "feeds/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orlu {
namespace {

// Reads a little-endian value. The top byte is cast before its shift because a byte is promoted to
// int, where a shift by 24 can reach the sign bit. The bytes 88 58 01 00 give 0x15888, which is
// 88200.
uint32_t read_u32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The index counts samples of two bytes each, so sample 3 starts 6 bytes after the header. The
// cast to int16_t brings the sign back: the bytes FF FF give 65535 as an int and -1 as a sample.
int16_t sample_at(const std::vector<uint8_t>& image, size_t index) {
    size_t at = WAV_HEADER_SIZE + 2 * index;
    return static_cast<int16_t>(image[at] | image[at + 1] << 8);
}

TEST(Sounds, SampleCountsFollowFloatArithmetic) {
    struct Case {
        SoundKind kind;
        SoundPack pack;
        size_t samples;
    };
    // A count is the length in seconds times 44100, with the fraction cut off. 0.97 s gives 42777.
    // 0.54 s would give 23814, but the float sum lies just below it and gives 23813. 1.3 as a
    // float is also slightly low, hence 57329 and not 57330.
    const Case cases[] = {
        {SoundKind::Focus, SoundPack::Soft, 42777},         // (0.22 + 0.75) s
        {SoundKind::Focus, SoundPack::Voice, 15876},        // (0.18 + 0.12 + 0.06) s
        {SoundKind::Done, SoundPack::Pop, 23813},           // 0.09 + 0.45 falls just below 0.54
        {SoundKind::Notification, SoundPack::Glass, 57329}, // (0 + 1.3) s
    };
    for (const auto& c : cases) {
        auto image = render_sound_wav(c.kind, c.pack, 0.6f);
        EXPECT_EQ(render_sound_samples(c.kind, c.pack).size(), c.samples)
            << "kind " << int(c.kind) << " pack " << int(c.pack);
        EXPECT_EQ(image.size(), WAV_HEADER_SIZE + 2 * c.samples);
    }
}

TEST(Sounds, WavHeaderDescribesSixteenBitMonoAt44100) {
    auto image = render_sound_wav(SoundKind::Notification, SoundPack::Soft, 0.9f);
    const uint32_t n = static_cast<uint32_t>((image.size() - WAV_HEADER_SIZE) / 2);
    // With no samples, the size checks at the end would still hold, as 36 and 0.
    ASSERT_GT(n, 0u);
    // Numbers are little-endian: 44 AC is 44100 samples a second, and 88 58 01 00 is 88200 bytes a
    // second, two for each sample. The zeros at 4 and 40 only hold the place of the sizes.
    const uint8_t expected[44] = {
        'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0,
        1,   0,   0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    for (size_t i = 0; i < 44; ++i) {
        if ((i >= 4 && i < 8) || i >= 40) continue; // the sizes, below
        EXPECT_EQ(image[i], expected[i]) << "header byte " << i;
    }
    // The RIFF size leaves out its own field and the four bytes before it: 44 header bytes less 8
    // is 36, plus the sample data.
    EXPECT_EQ(read_u32(image, 4), 36 + 2 * n);
    EXPECT_EQ(read_u32(image, 40), 2 * n);
}

TEST(Sounds, PeakIsScaledToTheGainAndTheTailFadesToSilence) {
    for (float gain : {0.33f, 0.9f}) {
        auto image = render_sound_wav(SoundKind::Done, SoundPack::Glass, gain);
        size_t n = (image.size() - WAV_HEADER_SIZE) / 2;
        int peak = 0;
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(sample_at(image, i))));
        // The loudest sample sits at 85 percent of the gain. For a gain of 0.33 this is 9191 and
        // for 0.9 it is 25066. The check allows one step either way for rounding.
        int expected = static_cast<int>(0.85f * gain * 32767.0f);
        EXPECT_NEAR(peak, expected, 1) << "gain " << gain;
        // The last sample is faded to 1/1323 of its level.
        EXPECT_LE(std::abs(int(sample_at(image, n - 1))), expected / 1000 + 1);
    }
}

TEST(Sounds, CharacterKindsSoundTheSameInEverySet) {
    // Hello gives identical samples in two sets, so the set is ignored for it. Done below shows
    // that the set does matter for other kinds.
    EXPECT_EQ(render_sound_samples(SoundKind::Hello, SoundPack::Soft),
              render_sound_samples(SoundKind::Hello, SoundPack::Voice));
    EXPECT_NE(render_sound_samples(SoundKind::Done, SoundPack::Soft),
              render_sound_samples(SoundKind::Done, SoundPack::Voice));
}

TEST(Sounds, GainPercentOfVolumeAndKind) {
    EXPECT_EQ(sound_gain_percent(sound_gain(SoundKind::Open, SoundVolume::Medium)), 33);
    EXPECT_EQ(sound_gain_percent(sound_gain(SoundKind::Close, SoundVolume::Medium)), 33);
    EXPECT_EQ(sound_gain_percent(sound_gain(SoundKind::Done, SoundVolume::High)), 90);
    EXPECT_EQ(sound_gain_percent(sound_gain(SoundKind::Done, SoundVolume::Low)), 35);
    // The percent is held between 0 and 255, so a gain of 3.0 gives 255 instead of 300.
    EXPECT_EQ(sound_gain_percent(3.0f), 255);
    EXPECT_EQ(sound_gain_percent(-1.0f), 0);
}

class RecordingOutput final : public SoundOutput {
public:
    std::vector<size_t> played; // image sizes
    bool quiet = false;
    void play_wav(const std::vector<uint8_t>& image) override { played.push_back(image.size()); }
    bool user_wants_quiet() override { return quiet; }
};

Instant at(double seconds) {
    // The cast is needed because fractional seconds do not convert implicitly to a duration
    // counted in whole ticks.
    return Instant{} + std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(seconds));
}

TEST(Sounds, MinimumGapsBetweenGatedPlays) {
    struct Case {
        SoundKind kind;
        double gap;
        bool second_plays;
    };
    // The pairs enclose each limit without naming it: the gap for Giggle lies between 0.10 and
    // 0.13 s, and the one for Done between 1.0 and 1.6 s.
    const Case cases[] = {
        {SoundKind::Giggle, 0.10, false},
        {SoundKind::Giggle, 0.13, true},
        {SoundKind::Done, 1.0, false},
        {SoundKind::Done, 1.6, true},
        {SoundKind::Close, 0.13, true},
    };
    for (const auto& c : cases) {
        // The time of the last play stays with the cache, so each case needs a new one. With a
        // shared cache, the second Giggle case would start at the same instant 100 and be refused.
        SoundCache cache;
        RecordingOutput output;
        SoundGate gate;
        EXPECT_TRUE(cache.play(c.kind, gate, at(100), output));
        EXPECT_EQ(cache.play(c.kind, gate, at(100 + c.gap), output), c.second_plays)
            << "kind " << int(c.kind) << " gap " << c.gap;
        EXPECT_EQ(output.played.size(), c.second_plays ? 2u : 1u);
    }
}

TEST(Sounds, GatesHoldBackGatedPlaysButNotPreviews) {
    SoundCache cache;
    RecordingOutput output;
    SoundGate off;
    off.sounds = false;
    EXPECT_FALSE(cache.play(SoundKind::Done, off, at(1), output));
    SoundGate kind_off;
    kind_off.kind_enabled = false;
    EXPECT_FALSE(cache.play(SoundKind::Done, kind_off, at(2), output));
    SoundGate quiet;
    // The gate carries the rule and the output tells whether the user wants quiet now. Both are
    // set here.
    quiet.quiet_rule = true;
    output.quiet = true;
    EXPECT_FALSE(cache.play(SoundKind::Done, quiet, at(3), output));
    EXPECT_TRUE(output.played.empty());

    // A preview plays with no gate and counts against the gap of the next gated play.
    cache.synthesize_and_play(SoundKind::Done, SoundPack::Pop, 0.6f, at(10), output);
    EXPECT_EQ(output.played.size(), 1u);
    // With quiet off and a default gate, only the half second since the preview at 10 can refuse
    // the next play.
    output.quiet = false;
    EXPECT_FALSE(cache.play(SoundKind::Done, SoundGate{}, at(10.5), output));
}

TEST(Sounds, ImagesAreCachedPerSetKindAndGainPercent) {
    SoundCache cache;
    RecordingOutput output;
    cache.synthesize_and_play(SoundKind::Hello, SoundPack::Soft, 0.6f, at(1), output);
    cache.synthesize_and_play(SoundKind::Hello, SoundPack::Soft, 0.6f, at(5), output);
    // The second play has the same set, kind and percent, so it reuses the first image. The two
    // Voice plays below differ in set and then in gain, which makes three.
    EXPECT_EQ(cache.image_count(), 1u);
    cache.synthesize_and_play(SoundKind::Hello, SoundPack::Voice, 0.6f, at(9), output);
    cache.synthesize_and_play(SoundKind::Hello, SoundPack::Voice, 0.9f, at(13), output);
    EXPECT_EQ(cache.image_count(), 3u);
    // The gain is looked up as a whole percent: 0.9f was stored under 90.
    const auto* image = cache.image(SoundPack::Voice, SoundKind::Hello, 90);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), image->capacity()) << "stored with no spare capacity";
}

} // namespace
} // namespace orlu

namespace orlu {
namespace {

TEST(Sounds, EachKindIsGatedByItsOwnSetting) {
    Settings settings;
    // One setting can cover several kinds: sound_open turns off Close here, and sound_char covers
    // Hello, Giggle and Dizzy together.
    settings.sound_open = false;
    settings.sound_char = true;
    EXPECT_FALSE(sound_gate(SoundKind::Close, settings).kind_enabled);
    EXPECT_TRUE(sound_gate(SoundKind::Giggle, settings).kind_enabled);
    settings.sound_char = false;
    for (SoundKind kind : {SoundKind::Hello, SoundKind::Giggle, SoundKind::Dizzy})
        EXPECT_FALSE(sound_gate(kind, settings).kind_enabled);
    // Done does not follow the character setting and is on by default.
    EXPECT_TRUE(sound_gate(SoundKind::Done, settings).kind_enabled);
    settings.focus_sound = false;
    EXPECT_FALSE(sound_gate(SoundKind::Focus, settings).kind_enabled);
    settings.sound_pack = SoundPack::Glass;
    settings.sound_volume = SoundVolume::High;
    EXPECT_EQ(sound_gate(SoundKind::Done, settings).pack, SoundPack::Glass);
    EXPECT_EQ(sound_gate(SoundKind::Done, settings).volume, SoundVolume::High);
}

} // namespace
} // namespace orlu

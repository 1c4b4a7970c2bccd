#pragma once
// The island's twelve short sounds, synthesised in memory as 44,100 Hz 16-bit mono WAV
// images. No sound files exist. Images are rendered once per (sound set, kind, gain
// percent) and kept for the life of the process, so an image stays valid while the
// operating system plays it asynchronously.
// UI thread only (the cache is locked anyway, because playback is asynchronous).
#include "core/clock.h"
#include "core/settings.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace orlu {

enum class SoundKind : uint8_t {
    Done = 0,
    NeedsYou = 1,
    Error = 2,
    Focus = 3,
    Water = 4,
    Limit = 5,
    Notification = 6,
    Hello = 7,
    Giggle = 8,
    Dizzy = 9,
    Open = 10,
    Close = 11,
};
inline constexpr size_t SOUND_KIND_COUNT = 12;

// SoundPack (Soft, Glass, Pop, Voice) and SoundVolume (Low, Medium, High) are the settings' options.

inline constexpr uint32_t SOUND_SAMPLE_RATE = 44100;
inline constexpr size_t WAV_HEADER_SIZE = 44;

inline constexpr std::array<float, 3> SOUND_VOLUME_FACTORS = {0.35f, 0.6f, 0.9f};
inline constexpr std::array<float, 3> SOUND_PACK_TAILS = {0.75f, 1.3f, 0.45f};

// Seconds that must pass between two gated plays of one kind.
float sound_min_gap(SoundKind kind);
// Open and Close are quieter than the rest.
float sound_gain_factor(SoundKind kind);
// The gain a gated play uses: the volume's factor times the kind's own factor.
float sound_gain(SoundKind kind, SoundVolume volume);
// Gain × 100, clamped to 0…255 and truncated: the cache key's loudness.
uint8_t sound_gain_percent(float gain);

// The sound as 32-bit float samples before normalisation.
std::vector<float> render_sound_samples(SoundKind kind, SoundPack pack);
// The whole WAV image: the 44-byte header and the normalised, faded 16-bit samples.
std::vector<uint8_t> render_sound_wav(SoundKind kind, SoundPack pack, float gain);

// What plays an image; the Windows one hands it to PlaySoundW.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play_wav(const std::vector<uint8_t>& image) = 0;
    // The user is busy, presenting, in a full-screen Direct3D program or in quiet time.
    // A failed query answers false, so the sound plays.
    virtual bool user_wants_quiet() = 0;
};

// The settings that gate a play.
struct SoundGate {
    bool sounds = true;     // the master switch
    bool kind_enabled = true; // the kind's own flag
    bool quiet_rule = false;  // respect the user's notification state
    SoundPack pack = SoundPack::Soft;
    SoundVolume volume = SoundVolume::Medium;
};

// The process-wide cache of images and the instant each kind last started to play.
class SoundCache {
public:
    // The gated play: the switches, the quiet rule and the kind's minimum gap, then
    // synthesize_and_play at the volume's gain. Returns whether it played.
    bool play(SoundKind kind, const SoundGate& gate, Instant now, SoundOutput& output);
    // Renders or reuses the image, records the play time (previews count against the
    // gap too) and plays it, with no gate.
    void synthesize_and_play(SoundKind kind, SoundPack pack, float gain, Instant now, SoundOutput& output);

    size_t image_count() const;
    const std::vector<uint8_t>* image(SoundPack pack, SoundKind kind, uint8_t gain_percent) const;

private:
    using Key = std::tuple<uint8_t, uint8_t, uint8_t>;
    mutable std::mutex mutex_;
    std::map<Key, std::vector<uint8_t>> images_;
    std::array<std::optional<Instant>, SOUND_KIND_COUNT> last_play_{};
};

SoundCache& sound_cache();

// The switches of `settings` that gate `kind`: the master switch, the kind's own flag
// (SOUND_KIND_FLAGS), the quiet rule, the set and the volume.
SoundGate sound_gate(SoundKind kind, const Settings& settings);

// The gated play on the sound output (Windows: PlaySoundW from memory, asynchronous).
void play_sound(SoundKind kind, const Settings& settings);
// Plays with no gate; the settings' previews call it.
void synthesize_and_play(SoundKind kind, SoundPack pack, float gain);

} // namespace orlu

/*
 * Turns small tables of notes into sample buffers, wraps them as WAV images and plays them through
 * a cache. A gated play first checks the switches, the quiet rule and the time since that kind
 * last played; gated and direct plays alike then look the image up by set, kind and gain percent,
 * and render it on a miss. Rendering picks one of two synthesisers, sums the notes as floats, and
 * only at the end scales to a common peak, fades and converts to 16 bits.
 */
#include "feeds/sounds.h"

#include <algorithm>
#include <cmath>
#include <span>

// All synthesis arithmetic is in 32-bit floats, summed and multiplied in the order written
// here, so that every build produces the same sample counts and the same samples.

namespace orlu {
namespace {

constexpr float PI = 3.14159265358979323846f;
constexpr float RATE = static_cast<float>(SOUND_SAMPLE_RATE);
// 0.03 s × 44,100 = 1323, so this count has to follow any change of the sample rate.
constexpr float FADE_SAMPLES = 1323.0f; // the last 30 ms fade out linearly

// Times are in seconds, pitches in hertz. There is no duration: the note rings until the buffer
// ends.
struct ToneNote {
    float start;
    float frequency;
    float amplitude;
};

// The pitch moves from f0 to f1 over the duration; a vibrato of 0.04 sways it by 4 percent either
// way.
struct VoiceNote {
    float start;
    float f0;
    float f1;
    float duration;
    float amplitude;
    float vibrato;
};

// Kinds 0 to 6 in the Soft, Glass and Pop sets; the sets differ only in timbre.
const std::array<std::vector<ToneNote>, 7> PACK_NOTES = {{
    {{0, 1046.5f, 0.8f}, {0.09f, 1318.5f, 1.0f}},
    {{0, 880, 0.9f}, {0.14f, 880, 0.75f}},
    {{0, 392, 0.9f}, {0.12f, 311.1f, 1.0f}},
    {{0, 659.3f, 0.8f}, {0.11f, 784, 0.85f}, {0.22f, 1046.5f, 1.0f}},
    {{0, 1200, 0.8f}, {0.16f, 1500, 0.6f}},
    {{0, 587.3f, 0.9f}, {0.16f, 466.2f, 0.9f}},
    {{0, 1174.7f, 0.85f}},
}};

// Every kind in the Voice set, and kinds 7 to 11 in every set.
const std::array<std::vector<VoiceNote>, SOUND_KIND_COUNT> VOICE_NOTES = {{
    {{0, 760, 1150, 0.08f, 0.85f, 0.02f}, {0.10f, 1000, 1650, 0.13f, 1.0f, 0.04f}},
    {{0, 640, 640, 0.07f, 0.8f, 0}, {0.12f, 620, 1050, 0.14f, 1.0f, 0.02f}},
    {{0, 760, 470, 0.32f, 1.0f, 0.06f}},
    {{0, 700, 900, 0.06f, 0.8f, 0}, {0.09f, 880, 1100, 0.06f, 0.85f, 0}, {0.18f, 1050, 1500, 0.12f, 1.0f, 0.04f}},
    {{0, 500, 1300, 0.06f, 0.9f, 0}, {0.14f, 600, 1500, 0.06f, 0.7f, 0}},
    {{0, 900, 900, 0.09f, 0.9f, 0}, {0.15f, 620, 600, 0.16f, 1.0f, 0.03f}},
    {{0, 1000, 1350, 0.07f, 0.9f, 0}},
    {{0, 620, 980, 0.09f, 0.8f, 0.02f}, {0.12f, 880, 1420, 0.12f, 1.0f, 0.03f}, {0.25f, 1420, 1180, 0.07f, 0.6f, 0}},
    {{0, 1500, 1800, 0.05f, 0.9f, 0}, {0.07f, 1300, 1600, 0.05f, 0.8f, 0}, {0.14f, 1100, 1400, 0.06f, 0.75f, 0}},
    {{0, 1100, 420, 0.55f, 1.0f, 0.16f}},
    {{0, 480, 860, 0.07f, 0.7f, 0}},
    {{0, 860, 480, 0.07f, 0.7f, 0}},
}};

size_t truncate_samples(float seconds) { return seconds > 0 ? static_cast<size_t>(seconds * RATE) : 0; }

std::vector<float> render_voice(std::span<const VoiceNote> notes) {
    float latest_end = 0;
    for (const auto& note : notes) latest_end = std::max(latest_end, note.start + note.duration);
    // The extra 60 ms (2,646 samples) stays silent, so the 1,323-sample fade applied later falls
    // after the last note instead of cutting into it.
    std::vector<float> buffer(truncate_samples(latest_end + 0.06f), 0.0f);
    for (const auto& note : notes) {
        size_t first = truncate_samples(note.start);
        size_t count = truncate_samples(note.duration);
        float phase = 0;
        for (size_t j = 0; j < count && first + j < buffer.size(); ++j) {
            float t = static_cast<float>(j) / RATE;
            float u = t / note.duration;
            // Smoothstep between the two pitches, flat at both ends: halfway, u = 0.5 gives 2 ×
            // 0.25 = 0.5, so 760 to 1150 Hz passes through 955.
            float f = note.f0 + (note.f1 - note.f0) * (3.0f - 2.0f * u) * u * u;
            float v = 1.0f + note.vibrato * std::sin(2.0f * PI * 9.0f * t);
            // Summed sample by sample because the frequency keeps changing, which keeps the wave
            // continuous.
            phase += v * f * 2.0f * PI / RATE;
            // u stays below 1 because j is less than count, so pow gets no negative base, which
            // would yield NaN. The 8 ms ramp starts the note at zero to avoid a click.
            float envelope = note.amplitude * std::pow(1.0f - u, 0.6f) * std::min(t / 0.008f, 1.0f);
            buffer[first + j] +=
                envelope * (std::sin(phase) + 0.22f * std::sin(2.0f * phase) + 0.08f * std::sin(3.0f * phase));
        }
    }
    return buffer;
}

// One sample of a note, t seconds after its start. In Soft and Glass the higher partials decay
// faster than the fundamental, so the tone grows purer as it rings.
float timbre(SoundPack pack, SoundKind kind, float omega, float t) {
    switch (pack) {
    case SoundPack::Soft:
        return std::exp(-9.0f * t) * (std::sin(omega * t) + 0.18f * std::exp(-22.0f * t) * std::sin(3.98f * omega * t));
    case SoundPack::Glass:
        return std::exp(-3.2f * t) * std::sin(omega * t) + 0.42f * std::exp(-5.5f * t) * std::sin(2.76f * omega * t) +
               0.2f * std::exp(-9.0f * t) * std::sin(5.4f * omega * t) +
               0.08f * std::exp(-14.0f * t) * std::sin(8.93f * omega * t);
    case SoundPack::Pop: {
        float sweep = kind == SoundKind::Error ? 1.0f - 0.25f * std::min(t / 0.06f, 1.0f)
                                               : 0.7f + 0.45f * std::min(t / 0.05f, 1.0f);
        return std::exp(-16.0f * t) * std::sin(omega * sweep * t);
    }
    case SoundPack::Voice: break;
    }
    return 0;
}

// The kind must be below 7 and the pack not Voice, because the tables indexed here hold seven and
// three entries; render_sound_samples sees to that.
std::vector<float> render_set(SoundKind kind, SoundPack pack) {
    const auto& notes = PACK_NOTES[static_cast<size_t>(kind)];
    float latest_start = 0;
    for (const auto& note : notes) latest_start = std::max(latest_start, note.start);
    std::vector<float> buffer(truncate_samples(latest_start + SOUND_PACK_TAILS[static_cast<size_t>(pack)]), 0.0f);
    // Water glides upwards in the two bell-like sets.
    bool glide = kind == SoundKind::Water && (pack == SoundPack::Soft || pack == SoundPack::Glass);
    for (const auto& note : notes) {
        size_t first = truncate_samples(note.start);
        // Each note runs to the end of the buffer, so later notes are added over the ringing of
        // earlier ones.
        for (size_t i = first; i < buffer.size(); ++i) {
            float t = static_cast<float>(i - first) / RATE;
            float frequency = glide ? note.frequency * (1.0f + 0.35f * std::min(t / 0.04f, 1.0f)) : note.frequency;
            float omega = 2.0f * PI * frequency;
            float attack = std::min(t / 0.004f, 1.0f);
            buffer[i] += note.amplitude * attack * timbre(pack, kind, omega, t);
        }
    }
    return buffer;
}

void put_u16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

void put_tag(std::vector<uint8_t>& out, const char* tag) {
    for (const char* c = tag; *c; ++c) out.push_back(static_cast<uint8_t>(*c));
}

} // namespace

float sound_min_gap(SoundKind kind) {
    switch (kind) {
    case SoundKind::Giggle:
    case SoundKind::Open:
    case SoundKind::Close: return 0.12f;
    default: return 1.5f;
    }
}

float sound_gain_factor(SoundKind kind) {
    return kind == SoundKind::Open || kind == SoundKind::Close ? 0.55f : 1.0f;
}

float sound_gain(SoundKind kind, SoundVolume volume) {
    size_t index = std::min(static_cast<size_t>(volume), SOUND_VOLUME_FACTORS.size() - 1);
    return SOUND_VOLUME_FACTORS[index] * sound_gain_factor(kind);
}

// Both bounds are tested before the cast, since converting NaN or a float too large for uint8_t is
// undefined. 0.357 gives 35.
uint8_t sound_gain_percent(float gain) {
    float percent = gain * 100.0f;
    if (!(percent > 0)) return 0; // NaN too
    if (percent >= 255.0f) return 255;
    return static_cast<uint8_t>(percent);
}

std::vector<float> render_sound_samples(SoundKind kind, SoundPack pack) {
    if (pack == SoundPack::Voice || static_cast<uint8_t>(kind) >= 7)
        return render_voice(VOICE_NOTES[static_cast<size_t>(kind)]);
    return render_set(kind, pack);
}

std::vector<uint8_t> render_sound_wav(SoundKind kind, SoundPack pack, float gain) {
    std::vector<float> samples = render_sound_samples(kind, pack);
    float peak = 0.000001f;
    for (float x : samples) peak = std::max(peak, std::fabs(x));
    float clamped_gain = std::clamp(gain, 0.0f, 1.0f);
    if (clamped_gain != clamped_gain) clamped_gain = 0; // NaN
    // Brings the loudest sample to 0.85 × gain of full scale before the fade: a gain of 0.6 gives
    // 0.51, or about 16,711 of 32,767.
    float scale = clamped_gain * 0.85f / peak;

    const uint32_t n = static_cast<uint32_t>(samples.size());
    std::vector<uint8_t> image;
    image.reserve(WAV_HEADER_SIZE + 2 * static_cast<size_t>(n));
    put_tag(image, "RIFF");
    // RIFF counts the bytes after its own first eight: the other 36 header bytes plus two per
    // sample.
    put_u32(image, 36 + 2 * n);
    put_tag(image, "WAVEfmt ");
    put_u32(image, 16);
    put_u16(image, 1); // PCM
    put_u16(image, 1); // mono
    put_u32(image, SOUND_SAMPLE_RATE);
    put_u32(image, SOUND_SAMPLE_RATE * 2);
    put_u16(image, 2);
    put_u16(image, 16);
    put_tag(image, "data");
    put_u32(image, 2 * n);
    for (uint32_t i = 0; i < n; ++i) {
        // Full level until 1,323 samples remain, then down to 1/1323 on the last one. A shorter
        // sound fades throughout.
        float fade = std::min(static_cast<float>(n - i) / FADE_SAMPLES, 1.0f);
        float value = std::clamp(samples[i] * scale * fade * 32767.0f, -32768.0f, 32767.0f);
        auto sample = static_cast<int16_t>(value); // truncates toward zero
        put_u16(image, static_cast<uint16_t>(sample));
    }
    return image;
}

bool SoundCache::play(SoundKind kind, const SoundGate& gate, Instant now, SoundOutput& output) {
    if (!gate.sounds || !gate.kind_enabled) return false;
    if (gate.quiet_rule && output.user_wants_quiet()) return false;
    {
        // The lock ends with this block: synthesize_and_play takes the same non-recursive mutex,
        // so still holding it there would deadlock. A refused play leaves the recorded time alone,
        // so the gap runs from the last sound that played.
        std::lock_guard lock(mutex_);
        const auto& last = last_play_[static_cast<size_t>(kind)];
        if (last && std::chrono::duration<float>(now - *last).count() < sound_min_gap(kind)) return false;
    }
    synthesize_and_play(kind, gate.pack, sound_gain(kind, gate.volume), now, output);
    return true;
}

void SoundCache::synthesize_and_play(SoundKind kind, SoundPack pack, float gain, Instant now, SoundOutput& output) {
    std::lock_guard lock(mutex_);
    // Gains that truncate to the same percent share one image, rendered at whichever gain came
    // first.
    Key key{static_cast<uint8_t>(pack), static_cast<uint8_t>(kind), sound_gain_percent(gain)};
    auto found = images_.find(key);
    if (found == images_.end()) {
        std::vector<uint8_t> image = render_sound_wav(kind, pack, gain);
        image.shrink_to_fit();
        // Map nodes keep their address when others are added, and nothing here erases or replaces
        // an entry, so the buffer stays put for playback that goes on after the lock is released.
        found = images_.emplace(key, std::move(image)).first;
    }
    last_play_[static_cast<size_t>(kind)] = now;
    // Held across the play: the image must not move while the system reads it.
    output.play_wav(found->second);
}

size_t SoundCache::image_count() const {
    std::lock_guard lock(mutex_);
    return images_.size();
}

// The pointer outlives the lock, which works only because entries are not changed or removed once
// stored.
const std::vector<uint8_t>* SoundCache::image(SoundPack pack, SoundKind kind, uint8_t gain_percent) const {
    std::lock_guard lock(mutex_);
    auto found = images_.find(Key{static_cast<uint8_t>(pack), static_cast<uint8_t>(kind), gain_percent});
    return found == images_.end() ? nullptr : &found->second;
}

SoundGate sound_gate(SoundKind kind, const Settings& settings) {
    using S = Settings;
    // Indexed by the numeric value of SoundKind, so the order must match the enum. Hello, Giggle
    // and Dizzy share one flag, Open and Close another.
    static constexpr std::array<bool S::*, SOUND_KIND_COUNT> SOUND_KIND_FLAGS = {
        &S::sound_done,  &S::sound_ask,    &S::sound_error, &S::focus_sound, &S::sound_water, &S::sound_limit,
        &S::sound_notify, &S::sound_char,  &S::sound_char,  &S::sound_char,  &S::sound_open,  &S::sound_open,
    };
    SoundGate gate;
    gate.sounds = settings.sounds;
    gate.kind_enabled = settings.*SOUND_KIND_FLAGS[static_cast<size_t>(kind)];
    gate.quiet_rule = settings.sound_quiet;
    gate.pack = settings.sound_pack;
    gate.volume = settings.sound_volume;
    return gate;
}

SoundCache& sound_cache() {
    static SoundCache cache;
    return cache;
}

} // namespace orlu

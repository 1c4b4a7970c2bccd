#pragma once
// The audio endpoint's numbers that need no device: what a volume notification posts, the
// level a slider position or a wheel notch asks for, and the smoothed peak level that the
// equaliser and the face's bob follow.
// Pure; any thread.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orlu {

// MSG_VOLUME_CHANGED's wParam: the volume × 1000, truncated, computed in 32-bit floats.
inline uint32_t volume_message_value(float level) {
    float clamped = std::clamp(std::isnan(level) ? 0.0f : level, 0.0f, 1.0f);
    return static_cast<uint32_t>(clamped * 1000.0f);
}

// The Music page's volume track runs from x 368 (silent) to 416 (full), in island units.
inline float volume_from_slider_x(float x) { return std::clamp((x - 368.0f) / 48.0f, 0.0f, 1.0f); }

// One wheel notch (120) moves the volume by 4 %; smooth wheels move by fractions.
inline float volume_after_wheel(float level, int delta) { return level + static_cast<float>(delta) / 120.0f * 0.04f; }

inline constexpr float LEVEL_RISE_RATE = 28;
inline constexpr float LEVEL_FALL_RATE = 5;
inline constexpr float LEVEL_LONGEST_STEP = 0.1f;

// The audio level after `dt` seconds towards the peak `peak`: quick to rise, slow to fall.
inline float smooth_audio_level(float level, float peak, float dt) {
    float step = std::min(dt, LEVEL_LONGEST_STEP);
    float rate = peak > level ? LEVEL_RISE_RATE : LEVEL_FALL_RATE;
    return level + std::min(step * rate, 1.0f) * (peak - level);
}

} // namespace orlu

#include "render/buddy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orlu {

BuddyFigure buddy_figure(const BuddyInput& in) {
    constexpr float PI = std::numbers::pi_v<float>;
    BuddyFigure f;
    float q = std::clamp(in.appear, 0.0f, 1.0f) - 1;
    f.scale = 0.55f + 0.45f * (1 + 2.9f * q * q * q + 1.9f * q * q);
    float t = in.t;
    switch (in.pose) {
    case BuddyPose::Asleep: {
        float s = std::sin(1.6f * t);
        f.sx = 1 - 0.0125f * s;
        f.sy = 1 + 0.025f * s;
        break;
    }
    case BuddyPose::Working: {
        f.lift = -1.6f * std::fabs(std::sin(5.2f * t));
        float w = std::sin(10.4f * t);
        f.sx = 1 + 0.025f * w;
        f.sy = 1 - 0.025f * w;
        f.look_x = 2.6f;
        f.look_y = 1.0f;
        f.sparkle_phase = 3.4f * t;
        break;
    }
    case BuddyPose::NeedsYou: {
        float phase = std::fmod(t, 1.25f) / 1.25f;
        if (phase < 0) phase += 1;
        if (phase < 0.3f) {
            f.lift = -9 * std::sin(phase / 0.3f * PI);
        } else if (phase < 0.42f) {
            float w = std::sin((phase - 0.3f) / 0.12f * PI);
            f.sx = 1 + 0.1f * w;
            f.sy = 1 - 0.12f * w;
        }
        f.look_y = -1.6f;
        f.sparkle_phase = 1.2f * t;
        break;
    }
    case BuddyPose::Happy: {
        f.sparkle_phase = 0.6f * t;
        float d = in.state_seconds;
        if (d < 1.6f) f.lift = -5 * std::fabs((1 - d / 1.6f) * std::sin(7 * d));
        break;
    }
    }
    f.mid_hop = in.hop > 0 && in.hop < 1;
    if (f.mid_hop) {
        f.lift += 14 * std::sin(-PI * in.hop);
        f.sparkle_phase += 6 * in.hop;
    }
    f.glow_opacity = in.pose == BuddyPose::Asleep ? 0.18f : 0.32f;
    f.closed_eyes = in.pose == BuddyPose::Asleep && !f.mid_hop;
    f.happy_eyes = !f.closed_eyes && in.pose == BuddyPose::Happy;
    f.wide_eyes = !f.closed_eyes && !f.happy_eyes && (in.pose == BuddyPose::NeedsYou || f.mid_hop);
    if (!f.wide_eyes && !f.closed_eyes && !f.happy_eyes) {
        float blink = std::fmod(t, 3.4f);
        if (blink < 0) blink += 3.4f;
        f.openness = blink < 0.11f ? 0.15f : 1.0f;
    }
    return f;
}

} // namespace orlu

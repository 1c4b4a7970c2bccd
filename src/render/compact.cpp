#include "render/compact.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orlu {

WingChoice choose_wings(const WingChoiceInput& in) {
    bool agent = in.attention != AgentShown::None;
    CompactContent idle = in.focus_running ? CompactContent::FocusRing
                          : in.water_due   ? CompactContent::WaterReminder
                          : in.music       ? CompactContent::Equalizer
                                           : CompactContent::Nothing;
    auto right_or = [&](CompactContent otherwise) { return in.rest_right ? CompactContent::RestItems : otherwise; };
    if (in.rest_left) return {CompactContent::RestItems, right_or(agent ? CompactContent::AgentBadge : idle)};
    if (agent) return {CompactContent::AgentStatus, right_or(CompactContent::AgentBadge)};
    return {in.music ? CompactContent::Artwork : CompactContent::Nothing, right_or(idle)};
}

WingChoice initial_compact_content(WingChoiceInput input) {
    input.music = false;
    return choose_wings(input);
}

float compact_width(bool face, CompactContent left, CompactContent right, float left_row_width,
                    float right_row_width) {
    auto extra = [](CompactContent c) {
        switch (c) {
        case CompactContent::Artwork: case CompactContent::Equalizer: case CompactContent::FocusRing:
        case CompactContent::WaterReminder:
            return 30.0f;
        case CompactContent::AgentStatus: return 50.0f;
        case CompactContent::AgentBadge: return 36.0f;
        default: return 0.0f;
        }
    };
    float base = (face ? 96.0f : 84.0f) + extra(left) + extra(right);
    float row = std::max(left == CompactContent::RestItems ? left_row_width : 0.0f,
                         right == CompactContent::RestItems ? right_row_width : 0.0f);
    if (!(row > 0)) return base;
    float f = face ? 20.0f : 4.0f;
    return std::max(base, 2 * (row + 13 + f + 4));
}

float eye_openness(std::optional<float> blink_seconds) {
    if (!blink_seconds) return 1;
    float tau = *blink_seconds;
    if (tau < 0.07f) return 1 - 0.92f * smooth01(tau / 0.07f);
    if (tau < BLINK_EYE_OPEN_SECONDS) return 0.08f + 0.92f * smooth01((tau - 0.07f) / 0.15f);
    return 1;
}

Colour agent_colour(AgentShown state) {
    switch (state) {
    case AgentShown::NeedsYou: return {1, 0.78f, 0.2f, 1};
    case AgentShown::Working: return {1, 0.55f, 0.22f, 1};
    case AgentShown::Done: return {0.3f, 0.9f, 0.5f, 1};
    case AgentShown::Ready: return {1, 0.55f, 0.22f, 1};
    case AgentShown::None: break;
    }
    return {0.94f, 0.96f, 1, 1};
}

Colour eye_colour(AgentShown state, float glow) {
    Colour rest = agent_colour(AgentShown::None);
    Colour c = agent_colour(state);
    auto lift = [](float v) { return v + 0.15f * (1 - v); };
    auto mix = [glow](float from, float to) { return from + (to - from) * glow; };
    return {mix(rest.r, lift(c.r)), mix(rest.g, lift(c.g)), mix(rest.b, lift(c.b)), 1};
}

std::array<Rect, 4> equalizer_bars(float right_x, float cy, float max_height, float w, float gap, float level,
                                   float t) {
    constexpr float OMEGA[4] = {7.3f, 9.1f, 6.2f, 8.4f};
    constexpr float PHI[4] = {0, 1.7f, 3.1f, 4.4f};
    std::array<Rect, 4> bars{};
    for (int i = 1; i <= 4; ++i) {
        float x = right_x - static_cast<float>(5 - i) * (w + gap) + gap;
        float f = 0.35f + 0.65f * (0.5f + 0.5f * std::sin(OMEGA[i - 1] * t + PHI[i - 1]));
        float h = std::min(3 + f * level * (max_height - 3), max_height);
        bars[static_cast<size_t>(i - 1)] = {x, cy - h / 2, x + w, cy + h / 2};
    }
    return bars;
}

float focus_ring_sweep(FocusMode mode, float remaining) {
    float full = mode == FocusMode::Focus ? 1500.0f : mode == FocusMode::ShortBreak ? 300.0f : 900.0f;
    return 2 * std::numbers::pi_v<float> * clamp01(remaining / full);
}

Colour focus_ring_colour(FocusMode mode) {
    switch (mode) {
    case FocusMode::Focus: return {1, 0.42f, 0.38f, 1};
    case FocusMode::ShortBreak: return {0.25f, 0.85f, 0.55f, 1};
    case FocusMode::LongBreak: break;
    }
    return {0.42f, 0.55f, 1, 1};
}

} // namespace orlu

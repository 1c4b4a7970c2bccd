#include "core/springs.h"

#include <algorithm>
#include <cmath>

namespace orlu {

bool spring_at_rest(const Spring& spring) {
    return std::fabs(spring.position - spring.target) < SPRING_REST_DISTANCE &&
           std::fabs(spring.velocity) < SPRING_REST_SPEED;
}

void step_spring(Spring& spring, float seconds) {
    if (spring_at_rest(spring)) {
        spring.position = spring.target;
        spring.velocity = 0;
        return;
    }
    // Every operation stays in float so that the motion has the same bits on every build.
    const float damping_term = 2.0f * spring.damping * std::sqrt(spring.stiffness);
    // Subtracting float sub-steps from a frame leaves rounding crumbs (1/60 s minus eight
    // 1/480 s is about 1e-9 s, not 0); a crumb is not a sub-step of its own, so a frame
    // takes exactly ceil(step / SUBSTEP) sub-steps (8 at 60 Hz, 16 at most).
    constexpr float CRUMB = 1e-6f;
    float remaining = seconds;
    while (remaining > CRUMB) {
        const float h = std::min(remaining, SPRING_SUBSTEP);
        remaining -= h;
        const float acceleration =
            -spring.stiffness * (spring.position - spring.target) - damping_term * spring.velocity;
        spring.velocity += acceleration * h;
        spring.position += spring.velocity * h;
    }
}

float spring_target(SpringMap& map, uint64_t key, float target, float stiffness, float damping) {
    auto [entry, inserted] = map.try_emplace(key, Spring{target, 0, target, stiffness, damping});
    Spring& spring = entry->second;
    if (inserted) return target;
    const float before = spring.position;
    spring.target = target;
    spring.stiffness = stiffness;
    spring.damping = damping;
    return before;
}

float spring_value(const SpringMap& map, uint64_t key) {
    auto entry = map.find(key);
    return entry == map.end() ? 0.0f : entry->second.position;
}

void step_springs(SpringMap& map, float seconds) {
    for (auto& [key, spring] : map) step_spring(spring, seconds);
}

FixedSprings initial_fixed_springs(LyricsView lyrics) {
    struct Row {
        float initial, stiffness, damping;
    };
    static constexpr std::array<Row, FIXED_SPRING_COUNT> ROWS{{
        {0, 900, 0.9f},   // open
        {0, 1000, 0.9f},  // expand
        {1, 480, 1},      // page enter
        {0, 520, 0.82f},  // page slide
        {0, 720, 0.88f},  // page dots
        {1, 300, 0.8f},   // compact width; the App sets the first width
        {0, 420, 0.68f},  // hover and attention bounce
        {1, 180, 1},      // album-art crossfade
        {1, 180, 1},      // track change
        {0, 160, 0.72f},  // eye x
        {0, 160, 0.72f},  // eye y
        {0, 180, 1},      // left slot
        {0, 180, 1},      // right slot
        {0, 260, 1},      // lyrics view, set below
        {-1, 190, 0.92f}, // lyrics scroll
        {0, 120, 0.8f},   // water fill
        {0, 420, 1},      // to-do scroll
        {0, 380, 0.74f},  // HUD shown
        {0, 460, 1},      // HUD level
        {0, 340, 0.78f},  // banner shown
        {1, 480, 1},      // month slide
    }};
    FixedSprings springs{};
    for (size_t i = 0; i < FIXED_SPRING_COUNT; ++i)
        springs[i] = Spring{ROWS[i].initial, 0, ROWS[i].initial, ROWS[i].stiffness, ROWS[i].damping};
    const float lyrics_shown = lyrics == LyricsView::Shown ? 1.0f : 0.0f;
    springs[SPRING_LYRICS_VIEW].position = lyrics_shown;
    springs[SPRING_LYRICS_VIEW].target = lyrics_shown;
    return springs;
}

} // namespace orlu

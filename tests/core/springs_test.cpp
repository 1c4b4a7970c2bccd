#include "core/springs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlu {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

TEST(Springs, OpeningStepMatchesTheWorkedNumbers) {
    Spring spring{0, 0, 1, 300, 0.75f};
    step_spring(spring, FRAME);
    EXPECT_NEAR(spring.position, 0.0411f, 0.00005f);
    EXPECT_NEAR(spring.velocity, 4.09f, 0.005f);

    // Stepped on at 60 frames a second it overshoots to about 1.025 and settles within
    // 0.001 of the target after about half a second.
    float peak = spring.position;
    int settled_frame = -1;
    for (int frame = 2; frame <= 120; ++frame) {
        step_spring(spring, FRAME);
        peak = std::fmax(peak, spring.position);
        if (settled_frame < 0 && std::fabs(spring.position - 1) < 0.001f && std::fabs(spring.velocity) < 0.05f)
            settled_frame = frame;
    }
    EXPECT_NEAR(peak, 1.025f, 0.002f);
    EXPECT_GE(settled_frame, 24);
    EXPECT_LE(settled_frame, 40);
    EXPECT_EQ(spring.position, 1.0f) << "a spring that arrived is snapped onto its target";
    EXPECT_EQ(spring.velocity, 0.0f);
}

TEST(Springs, OneStepIsEightSemiImplicitSubsteps) {
    // The same step written out: the new velocity moves the position, all in float.
    Spring expected{0, 0, 1, 300, 0.75f};
    for (int i = 0; i < 8; ++i) {
        float a = -expected.stiffness * (expected.position - expected.target) -
                  2.0f * expected.damping * std::sqrt(expected.stiffness) * expected.velocity;
        expected.velocity += a * SPRING_SUBSTEP;
        expected.position += expected.velocity * SPRING_SUBSTEP;
    }
    Spring spring{0, 0, 1, 300, 0.75f};
    step_spring(spring, FRAME);
    EXPECT_EQ(spring.position, expected.position);
    EXPECT_EQ(spring.velocity, expected.velocity);
}

TEST(Springs, RestSnapAndZeroStep) {
    struct Case {
        Spring before;
        float seconds;
        Spring after;
    } cases[] = {
        // Near enough and slow enough: snapped exactly onto the target.
        {{0.9995f, 0.003f, 1, 300, 1}, FRAME, {1, 0, 1, 300, 1}},
        {{0.9995f, 0.003f, 1, 300, 1}, 0, {1, 0, 1, 300, 1}},
        // A zero or negative step leaves a moving spring as it is.
        {{0, 0, 1, 300, 1}, 0, {0, 0, 1, 300, 1}},
        {{0.5f, 2, 1, 300, 1}, -0.01f, {0.5f, 2, 1, 300, 1}},
        // Close but still fast: not at rest.
        {{1, 0.01f, 1, 300, 1}, 0, {1, 0.01f, 1, 300, 1}},
    };
    for (const auto& c : cases) {
        Spring spring = c.before;
        step_spring(spring, c.seconds);
        EXPECT_EQ(spring.position, c.after.position) << c.before.position << " " << c.seconds;
        EXPECT_EQ(spring.velocity, c.after.velocity) << c.before.position << " " << c.seconds;
    }
}

TEST(SpringMap, NewKeyStartsAtRestOnItsTarget) {
    SpringMap map;
    EXPECT_EQ(spring_value(map, 42), 0.0f);
    EXPECT_TRUE(map.empty()) << "reading a missing key inserts nothing";

    EXPECT_EQ(spring_target(map, 42, 1, 400, 0.8f), 1.0f);
    ASSERT_EQ(map.count(42), 1u);
    EXPECT_TRUE(spring_at_rest(map.at(42)));

    // A new target keeps position and velocity, changes the feel, and returns the old position.
    EXPECT_EQ(spring_target(map, 42, 0, 900, 0.9f), 1.0f);
    const Spring& spring = map.at(42);
    EXPECT_EQ(spring.position, 1.0f);
    EXPECT_EQ(spring.target, 0.0f);
    EXPECT_EQ(spring.stiffness, 900.0f);
    EXPECT_EQ(spring.damping, 0.9f);
}

TEST(SpringMap, StepMovesEveryEntryInPlace) {
    SpringMap map;
    spring_target(map, GLOW_KEY, 0, 300, 0.75f);
    spring_target(map, GLOW_KEY, 1, 300, 0.75f);
    spring_target(map, 7, 3, 300, 1);
    step_springs(map, FRAME);
    EXPECT_NEAR(spring_value(map, GLOW_KEY), 0.0411f, 0.00005f);
    EXPECT_EQ(spring_value(map, 7), 3.0f);
    // The returned position is the one the step left.
    EXPECT_EQ(spring_target(map, GLOW_KEY, 1, 300, 0.75f), spring_value(map, GLOW_KEY));
}

TEST(FixedSprings, StartAtRestWithTheLyricsViewFromTheSetting) {
    for (LyricsView lyrics : {LyricsView::Hidden, LyricsView::Shown}) {
        FixedSprings springs = initial_fixed_springs(lyrics);
        for (const Spring& spring : springs) EXPECT_TRUE(spring_at_rest(spring));
        EXPECT_EQ(springs[SPRING_LYRICS_VIEW].position, lyrics == LyricsView::Shown ? 1.0f : 0.0f);
    }
    FixedSprings springs = initial_fixed_springs(LyricsView::Hidden);
    EXPECT_EQ(springs[SPRING_LYRICS_SCROLL].position, -1.0f);
}

} // namespace
} // namespace orlu

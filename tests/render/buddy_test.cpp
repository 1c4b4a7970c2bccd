#include "render/buddy.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(Buddy, PoseParameters) {
    // Appearing: 55 % at the start, full size at the end.
    EXPECT_NEAR(buddy_figure({.appear = 0}).scale, 0.55f, 1e-6);
    EXPECT_NEAR(buddy_figure({.appear = 1}).scale, 1, 1e-6);
    EXPECT_GT(buddy_figure({.appear = 0.8f}).scale, 1); // a little overshoot on the way

    // Needing the user: a hop every 1.25 s, 9 units up at its height, then a landing squash.
    BuddyFigure top = buddy_figure({.pose = BuddyPose::NeedsYou, .t = 0.1875f});
    EXPECT_NEAR(top.lift, -9, 1e-4);
    EXPECT_TRUE(top.wide_eyes);
    BuddyFigure squash = buddy_figure({.pose = BuddyPose::NeedsYou, .t = 0.36f * 1.25f});
    EXPECT_NEAR(squash.sy, 0.88f, 1e-4);
    EXPECT_NEAR(squash.sx, 1.10f, 1e-4);
    EXPECT_EQ(squash.lift, 0);
    EXPECT_EQ(buddy_figure({.pose = BuddyPose::NeedsYou, .t = 1.25f + 0.1875f}).lift, top.lift);

    // Working looks to the side and bobs upward only.
    for (float t = 0; t < 2; t += 0.05f) {
        BuddyFigure w = buddy_figure({.pose = BuddyPose::Working, .t = t});
        EXPECT_LE(w.lift, 0);
        EXPECT_GE(w.lift, -1.6f);
        EXPECT_EQ(w.look_x, 2.6f);
    }

    // Asleep: closed eyes and a dim glow; mid-hop after a poke the eyes open wide.
    BuddyFigure asleep = buddy_figure({.pose = BuddyPose::Asleep, .t = 1});
    EXPECT_TRUE(asleep.closed_eyes);
    EXPECT_EQ(asleep.glow_opacity, 0.18f);
    BuddyFigure poked = buddy_figure({.pose = BuddyPose::Asleep, .t = 1, .hop = 0.5f});
    EXPECT_FALSE(poked.closed_eyes);
    EXPECT_TRUE(poked.wide_eyes);
    EXPECT_NEAR(poked.lift, -14 + asleep.lift, 1e-4);
    EXPECT_NEAR(poked.sparkle_phase, 3, 1e-5);

    // Happy bounces as it enters the state and settles after 1.6 s; its eyes are carets.
    BuddyFigure happy = buddy_figure({.pose = BuddyPose::Happy, .t = 3, .state_seconds = 0.2f});
    EXPECT_LT(happy.lift, 0);
    EXPECT_TRUE(happy.happy_eyes);
    EXPECT_EQ(buddy_figure({.pose = BuddyPose::Happy, .t = 3, .state_seconds = 1.7f}).lift, 0);

    // Normal eyes blink for 0.11 s every 3.4 s.
    EXPECT_EQ(buddy_figure({.pose = BuddyPose::Working, .t = 3.45f}).openness, 0.15f);
    EXPECT_EQ(buddy_figure({.pose = BuddyPose::Working, .t = 3.6f}).openness, 1);
}

} // namespace
} // namespace orlu

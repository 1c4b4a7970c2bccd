#include "island/blink.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(Blink, TimerIsAlwaysArmedAgainWithinItsRange) {
    uint32_t rng = 12345 | 1u;
    int doubles = 0, blinks = 0;
    for (int i = 0; i < 5000; ++i) {
        bool can_blink = i % 3 != 0;
        BlinkPlan plan = plan_blink(rng, can_blink);
        EXPECT_EQ(plan.blink_now, can_blink);
        if (plan.next_delay_ms == SECOND_BLINK_DELAY_MS) {
            EXPECT_TRUE(can_blink) << "a second blink only follows a blink";
            ++doubles;
        } else {
            EXPECT_GE(plan.next_delay_ms, 2600u);
            EXPECT_LT(plan.next_delay_ms, 6800u);
        }
        blinks += can_blink;
    }
    EXPECT_NEAR(static_cast<double>(doubles) / blinks, 0.18, 0.03);
    EXPECT_NE(rng, 0u);
}

TEST(Blink, XorshiftStepsAsWritten) {
    uint32_t state = 1;
    EXPECT_EQ(xorshift32(state), 270369u);
    EXPECT_EQ(state, 270369u);
}

} // namespace
} // namespace orlu

#include "tools/drag_hover.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

Instant at(double seconds) { return Instant{} + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)); }

// A drag is in progress only between the drop target's own enter and leave (or drop), and
// only while its calls keep coming; a drag that went quiet is told to the island again by
// its next call.
TEST(DragHover, ADragIsInProgressOnlyWhileTheDropTargetKeepsSeeingIt) {
    DragHover hover;
    EXPECT_FALSE(hover.in_progress(at(1))) << "no drag has entered";
    hover.enter(at(1));
    EXPECT_TRUE(hover.in_progress(at(1)));
    EXPECT_FALSE(hover.over(at(1.05)));
    EXPECT_FALSE(hover.over(at(3.9)));
    EXPECT_TRUE(hover.in_progress(at(6.8))) << "a still drag keeps being asked over";
    EXPECT_FALSE(hover.in_progress(at(6.9))) << "three seconds without a call";
    EXPECT_TRUE(hover.over(at(9))) << "the island is told again";
    EXPECT_TRUE(hover.in_progress(at(9)));
    hover.leave();
    EXPECT_FALSE(hover.in_progress(at(9)));
    EXPECT_TRUE(hover.over(at(9.1))) << "a call after the leave starts over";
}

} // namespace
} // namespace orlu

#include "core/log.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(Logs, EventLineIsRightAlignedMillisecondsThenText) {
    EXPECT_EQ(format_event_log_line(12.345, "frames stop"), "    12.3 frames stop\n");
    EXPECT_EQ(format_event_log_line(0.0, "start_frames animating=false"), "     0.0 start_frames animating=false\n");
    // Wider numbers are not cut.
    EXPECT_EQ(format_event_log_line(123456789.06, "x"), "123456789.1 x\n");
}

TEST(Logs, FrameLineHoldsStepRenderAndTwoSpringPositions) {
    EXPECT_EQ(format_frame_log_line(16.6667, 1.2, 0.5f, 1.0f), "16.67 1.20 0.5000 1.0000\n");
    EXPECT_EQ(format_frame_log_line(4.1666, 0.0, -0.01234f, 0.99999f), "4.17 0.00 -0.0123 1.0000\n");
}

} // namespace
} // namespace orlu

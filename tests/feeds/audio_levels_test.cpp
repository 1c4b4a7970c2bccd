/*
 * Pins the arithmetic for volume levels, slider positions, wheel turns and level smoothing, at
 * ordinary points and at the limits.
 */
#include "feeds/audio_levels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlu {
namespace {

TEST(AudioLevels, VolumeMessagesCarryTheLevelInThousandths) {
    struct Case {
        float level;
        // Thousandths are cut, not rounded: 0.9999 gives 999. Levels outside 0 to 1 are clamped,
        // and NaN gives 0.
        uint32_t value;
    } cases[] = {{0.62f, 620}, {1.5f, 1000}, {-0.2f, 0}, {0.9999f, 999}, {NAN, 0}};
    for (const Case& c : cases) EXPECT_EQ(volume_message_value(c.level), c.value) << c.level;
}

TEST(AudioLevels, TheSliderSpansX368To416AndTheWheelMovesFourPercentANotch) {
    // The span is 48 wide, so 392 gives (392 - 368) / 48 = 0.5.
    EXPECT_FLOAT_EQ(volume_from_slider_x(392), 0.5f);
    EXPECT_FLOAT_EQ(volume_from_slider_x(368), 0);
    EXPECT_FLOAT_EQ(volume_from_slider_x(300), 0);
    EXPECT_FLOAT_EQ(volume_from_slider_x(416), 1);
    EXPECT_FLOAT_EQ(volume_from_slider_x(500), 1);
    EXPECT_FLOAT_EQ(volume_after_wheel(0.5f, 120), 0.54f);
    EXPECT_FLOAT_EQ(volume_after_wheel(0.5f, -240), 0.42f);
    EXPECT_FLOAT_EQ(volume_after_wheel(0.5f, 60), 0.52f); // a smooth wheel's half notch
}

TEST(AudioLevels, TheLevelRisesQuicklyAndFallsSlowly) {
    // Over 0.01 s a full rise covers 28 × 0.01 = 0.28, a full fall only 5 × 0.01 = 0.05.
    EXPECT_FLOAT_EQ(smooth_audio_level(0, 1, 0.01f), 0.28f);
    EXPECT_FLOAT_EQ(smooth_audio_level(1, 0, 0.01f), 0.95f);
    EXPECT_FLOAT_EQ(smooth_audio_level(0, 1, 1.0f), 1.0f); // a long gap counts 0.1 s: 2.8 → capped at 1
    EXPECT_FLOAT_EQ(smooth_audio_level(1, 0, 1.0f), 0.5f);
}

} // namespace
} // namespace orlu

#include "island/tick_duties.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

using Kind = BatteryState::Kind;

TEST(BatteryWarning, EachLevelOncePerDischargeAndChargingRearms) {
    struct Step {
        BatteryState battery;
        std::optional<uint8_t> shown;
    };
    const Step steps[] = {
        {{Kind::OnBattery, 25}, std::nullopt}, {{Kind::OnBattery, 20}, 20},
        {{Kind::OnBattery, 19}, std::nullopt}, {{Kind::OnBattery, 10}, 10},
        {{Kind::OnBattery, 9}, std::nullopt},  {{Kind::NoBattery, 0}, std::nullopt},
        {{Kind::Charging, 9}, std::nullopt},   {{Kind::OnBattery, 9}, 9}, // straight to level 2
        {{Kind::OnBattery, 15}, std::nullopt},
    };
    uint8_t warned = 0;
    for (const Step& step : steps)
        EXPECT_EQ(battery_warning(step.battery, warned), step.shown) << int(step.battery.percent);
}

TEST(SystemStats, CpuLoadFromTheTimesBetweenTwoSamples) {
    SystemStats stats;
    add_cpu_times(stats, 1000, 3000, 1000);
    EXPECT_EQ(stats.cpu_percent, 0) << "the first sample only primes";
    add_cpu_times(stats, 1000 + 7'500'000, 3000 + 6'000'000, 1000 + 4'000'000);
    EXPECT_FLOAT_EQ(stats.cpu_percent, 25);
    add_cpu_times(stats, 1000 + 7'500'000, 3000 + 6'000'000, 1000 + 4'000'000);
    EXPECT_FLOAT_EQ(stats.cpu_percent, 25) << "no elapsed time keeps the load";
    add_cpu_times(stats, stats.prev_idle + 50, stats.prev_total + 10, 0); // more idle than time: clamped
    EXPECT_FLOAT_EQ(stats.cpu_percent, 0);
}

TEST(SystemStats, BatteryFromThePowerStatus) {
    struct Case {
        uint8_t ac, flag, percent;
        BatteryState expected;
    };
    const Case cases[] = {
        {1, 128, 100, {}},                      // a desktop: no system battery
        {0, 128, 50, {}},
        {1, 8, 100, {Kind::Charging, 100}},
        {255, 0, 40, {Kind::OnBattery, 40}},
        {0, 0, 255, {}},                         // percent unknown
    };
    for (const Case& c : cases)
        EXPECT_EQ(battery_from_power_status(c.ac, c.flag, c.percent), c.expected) << int(c.ac) << int(c.flag);
}

TEST(SystemStats, TwentyFourHourFormats) {
    EXPECT_TRUE(time_format_uses_24_hours(u"HH:mm:ss"));
    EXPECT_TRUE(time_format_uses_24_hours(u"H:mm"));
    EXPECT_FALSE(time_format_uses_24_hours(u"h:mm:ss tt"));
}

} // namespace
} // namespace orlu

#include "island/device_warnings.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(DeviceWarnings, WarnOnceBelowTwentyOneAndArmAgainAtThirtyOne) {
    std::vector<std::string> warned;
    auto at = [&](std::optional<uint8_t> battery) {
        return device_battery_warnings(warned, {{"Buds", battery}, {"Mouse", std::nullopt}});
    };
    EXPECT_EQ(at(20), (std::vector<DeviceWarning>{{"Buds", 20}}));
    EXPECT_TRUE(at(25).empty());
    EXPECT_TRUE(at(5).empty());
    EXPECT_TRUE(at(30).empty());
    EXPECT_TRUE(at(std::nullopt).empty());
    EXPECT_TRUE(at(31).empty()); // armed again
    EXPECT_TRUE(warned.empty());
    EXPECT_EQ(at(20), (std::vector<DeviceWarning>{{"Buds", 20}}));
    EXPECT_TRUE(at(21).empty());
}

} // namespace
} // namespace orlu

#include "agents/usage_limits.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

Json usage(const char* text) { return *parse_json(text); }

TEST(UsageLimits, WarnsOncePerResetAndThreshold) {
    UsageLimits limits{};
    std::vector<LimitWarning> warnings;
    auto apply = [&](const char* event, int64_t now, uint8_t threshold = 80) {
        return apply_usage_event(limits, warnings, usage(event), threshold, now);
    };
    auto hud = apply(R"({"e":"Usage","ag":"claude","five":{"used":82,"resets":5000},"week":{"used":10,"resets":null}})", 1000);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->percent, 82);
    EXPECT_FLOAT_EQ(hud->level, 0.82f);
    EXPECT_FALSE(apply(R"({"e":"Usage","ag":"claude","five":{"used":83,"resets":5000}})", 1000));
    // A report with "five" but no "week" keeps the weekly window.
    EXPECT_FLOAT_EQ(limits[0].week->used, 10);
    // After the reset the use counts as 0.
    EXPECT_FALSE(apply(R"({"e":"Usage","ag":"claude","five":{"used":95,"resets":5000}})", 5000));
    // A new window warns again.
    EXPECT_TRUE(apply(R"({"e":"Usage","ag":"claude","five":{"used":85,"resets":9000}})", 6000));
    // A higher threshold after the list was emptied warns again for the same reset.
    warnings.clear();
    EXPECT_TRUE(apply(R"({"e":"Usage","ag":"claude","five":{"used":92,"resets":9000}})", 6000, 90));
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(UsageLimits, PerAgentAndWithoutResetTime) {
    UsageLimits limits{};
    std::vector<LimitWarning> warnings;
    ASSERT_TRUE(apply_usage_event(limits, warnings, usage(R"({"ag":"claude","five":{"used":90}})"), 70, 0));
    ASSERT_TRUE(apply_usage_event(limits, warnings, usage(R"({"ag":"codex","five":{"used":150,"resets":null}})"), 70, 0));
    EXPECT_EQ(warnings.size(), 2u); // a Codex warning removes no Claude one
    EXPECT_FLOAT_EQ(limits[1].five->used, 100);
    EXPECT_FALSE(apply_usage_event(limits, warnings, usage(R"({"ag":"claude","five":{"used":91}})"), 70, 0));
    // A window that does not parse leaves the stored one; warnings off give nothing.
    EXPECT_FALSE(apply_usage_event(limits, warnings, usage(R"({"ag":"claude","five":{"used":"x"}})"), std::nullopt, 0));
    EXPECT_FLOAT_EQ(limits[0].five->used, 91);
}

TEST(UsageLimits, ThresholdOptions) {
    EXPECT_EQ(warning_threshold(0), 70);
    EXPECT_EQ(warning_threshold(1), 80);
    EXPECT_EQ(warning_threshold(2), 90);
    EXPECT_FALSE(warning_threshold(3));
}

} // namespace
} // namespace orlu

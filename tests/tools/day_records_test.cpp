#include "tools/day_records.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

using namespace std::chrono_literals;

const Instant T0 = Instant{} + 100000s;

DayClockInput input_at(Instant now, std::string today = "2026-03-01") {
    DayClockInput input;
    input.today = std::move(today);
    input.now = now;
    input.goal = WaterGoal::Ml2000;
    input.remind = WaterRemind::Every60;
    input.island_resting = true;
    return input;
}

TEST(DayClock, MidnightZeroesTheRoundsAndRewritesTheWaterDay) {
    FocusTimer focus{.date = "2026-02-28", .rounds_done = 3};
    WaterDay water{.date = "2026-02-28", .remind_from = T0, .ml = 1250};
    bool due = false;
    DayClockEffects effects = run_day_clock(focus, water, due, input_at(T0 + 1s));
    EXPECT_EQ(focus.date, "2026-03-01");
    EXPECT_EQ(focus.rounds_done, 0u);
    EXPECT_FALSE(effects.write_focus) << "the focus file waits for the next finished round";
    EXPECT_TRUE(effects.write_water);
    EXPECT_EQ(water_file_text(water), "date=2026-03-01\nml=0\n");

    DayClockEffects same_day = run_day_clock(focus, water, due, input_at(T0 + 2s));
    EXPECT_FALSE(same_day.write_water);
}

TEST(DayClock, FocusRoundsEndInShortBreaksAndEveryFourthInALongOne) {
    struct Case {
        uint32_t done_before;
        FocusMode mode;
        double remaining;
    };
    const Case cases[] = {{0, FocusMode::ShortBreak, 300}, {2, FocusMode::ShortBreak, 300},
                          {3, FocusMode::LongBreak, 900}, {4, FocusMode::ShortBreak, 300}};
    for (const Case& c : cases) {
        FocusTimer focus{.date = "2026-03-01", .deadline = T0, .rounds_done = c.done_before};
        WaterDay water{.date = "2026-03-01", .remind_from = T0};
        bool due = false;
        DayClockEffects effects = run_day_clock(focus, water, due, input_at(T0));
        EXPECT_EQ(focus.rounds_done, c.done_before + 1);
        EXPECT_EQ(focus.mode, c.mode);
        EXPECT_EQ(focus.remaining.count(), c.remaining);
        ASSERT_TRUE(focus.deadline.has_value()) << "a break runs at once";
        EXPECT_EQ(seconds_between(T0, *focus.deadline), c.remaining);
        EXPECT_TRUE(effects.write_focus && effects.focus_sound && effects.attention);
        EXPECT_EQ(focus_file_text(focus), "date=2026-03-01\ndone=" + std::to_string(c.done_before + 1) + "\n");
    }

    FocusTimer on_break{.date = "2026-03-01", .remaining = Seconds(300), .deadline = T0, .mode = FocusMode::ShortBreak};
    WaterDay water{.date = "2026-03-01", .remind_from = T0};
    bool due = false;
    DayClockInput open = input_at(T0 + 1s);
    open.island_resting = false;
    DayClockEffects effects = run_day_clock(on_break, water, due, open);
    EXPECT_EQ(on_break.mode, FocusMode::Focus);
    EXPECT_FALSE(on_break.deadline.has_value());
    EXPECT_EQ(on_break.remaining.count(), 1500);
    EXPECT_TRUE(effects.focus_sound);
    EXPECT_FALSE(effects.attention || effects.write_focus);
}

TEST(DayClock, TheWaterReminderComesOnceUntilSeenAndNeverPastTheGoal) {
    FocusTimer focus{.date = "2026-03-01"};
    WaterDay water{.date = "2026-03-01", .remind_from = T0, .ml = 500};
    bool due = false;
    EXPECT_FALSE(run_day_clock(focus, water, due, input_at(T0 + 3599s)).water_sound);
    EXPECT_TRUE(run_day_clock(focus, water, due, input_at(T0 + 3600s)).water_sound);
    EXPECT_TRUE(due);
    EXPECT_FALSE(run_day_clock(focus, water, due, input_at(T0 + 3601s)).water_sound) << "once";

    DayClockInput seen = input_at(T0 + 3700s);
    seen.water_page_open = true;
    (void)run_day_clock(focus, water, due, seen);
    EXPECT_FALSE(due);
    EXPECT_EQ(water.remind_from, T0 + 3700s);

    WaterDay full{.date = "2026-03-01", .remind_from = T0, .ml = 2000};
    bool full_due = false;
    EXPECT_FALSE(run_day_clock(focus, full, full_due, input_at(T0 + 99999s)).water_sound);
    WaterDay future{.date = "2026-03-01", .remind_from = T0 + 10000s};
    EXPECT_FALSE(run_day_clock(focus, future, full_due, input_at(T0)).water_sound) << "a future reference is 0 s";
}

TEST(DayRecords, CountsReadOnlyPlainDecimalNumbers) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    const Case cases[] = {{"750", 750}, {" +750 ", 750}, {"-5", 0}, {"12a", 0}, {"+", 0},
                          {"", 0}, {"4294967295", 4294967295u}, {"4294967296", 0}};
    for (const Case& c : cases) EXPECT_EQ(parse_day_count(c.text), c.value) << c.text;
}

} // namespace
} // namespace orlu

#include "tools/tool_pages.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

using namespace std::chrono_literals;
const Instant T0 = Instant{} + 100000s;

struct Records {
    FocusTimer focus{.date = "2026-03-01"};
    WaterDay water{.date = "2026-03-01", .remind_from = T0};
    bool water_due = false;
    std::vector<TodoItem> todos;
    std::optional<std::string> todo_input;
    Settings settings;
    Spring todo_scroll{};
    ToolRecords view() { return {focus, water, water_due, todos, todo_input, settings, todo_scroll}; }
    ToolActionEffects click(HitTag tag, Instant now, uint64_t index = 0) {
        return apply_tool_page_action(view(), tag, index, now);
    }
};

TEST(FormatLitres, TwoDecimalsWithoutTrailingZeros) {
    struct Case {
        uint32_t ml;
        const char* text;
    };
    const Case CASES[] = {{0, "0"},       {250, "0.25"}, {1500, "1.5"},          {2000, "2"},
                          {1005, "1"},    {2750, "2.75"}, {4, "0"},               {5, "0"} /* 0.005 lies just below as a float */, {6, "0.01"},
                          {UINT32_MAX, "4294967.5"}};
    for (const Case& c : CASES) EXPECT_EQ(format_litres(c.ml), c.text) << c.ml;
}

TEST(FocusActions, StartPauseCountsDownAndKeepsTheRest) {
    Records r;
    r.focus.remaining = Seconds(600);
    r.click(HitTag::FocusStartPause, T0);
    ASSERT_TRUE(r.focus.deadline);
    EXPECT_DOUBLE_EQ(focus_remaining_seconds(r.focus, T0 + 30s), 570);
    r.click(HitTag::FocusStartPause, T0 + 120s);
    EXPECT_FALSE(r.focus.deadline);
    EXPECT_DOUBLE_EQ(r.focus.remaining.count(), 480) << "ten minutes, two run: eight remain, paused";

    r.click(HitTag::FocusStartPause, T0 + 200s);
    r.click(HitTag::FocusStartPause, T0 + 2000s);
    EXPECT_DOUBLE_EQ(r.focus.remaining.count(), 0) << "a pause after the deadline keeps 0";

    r.click(HitTag::FocusReset, T0 + 2001s);
    EXPECT_DOUBLE_EQ(r.focus.remaining.count(), 1500);
}

TEST(FocusActions, SwitchAndPresets) {
    Records r;
    r.click(HitTag::FocusSwitch, T0);
    EXPECT_EQ(r.focus.mode, FocusMode::ShortBreak);
    ASSERT_TRUE(r.focus.deadline) << "the break runs at once";
    EXPECT_DOUBLE_EQ(focus_remaining_seconds(r.focus, T0), 300);
    r.click(HitTag::FocusSwitch, T0 + 10s);
    EXPECT_EQ(r.focus.mode, FocusMode::Focus);
    EXPECT_FALSE(r.focus.deadline);
    EXPECT_DOUBLE_EQ(r.focus.remaining.count(), 1500);

    r.click(HitTag::FocusStartPause, T0 + 20s);
    r.click(HitTag::FocusPreset, T0 + 30s, 2);
    EXPECT_TRUE(r.focus.deadline) << "a focus cell during focus changes nothing, running or not";
    r.click(HitTag::FocusPreset, T0 + 40s, 4);
    EXPECT_EQ(r.focus.mode, FocusMode::LongBreak);
    EXPECT_FALSE(r.focus.deadline);
    EXPECT_DOUBLE_EQ(r.focus.remaining.count(), 900);
    r.click(HitTag::FocusPreset, T0 + 50s, 0);
    EXPECT_EQ(r.focus.mode, FocusMode::Focus);
    EXPECT_DOUBLE_EQ(r.focus.remaining.count(), 1500);
}

TEST(FocusActions, ACappedRoundEndsThroughTheDayClock) {
    Records r;
    apply_tool_page_action(r.view(), HitTag::FocusStartPause, 0, T0, 3);
    DayClockInput input{.today = "2026-03-01", .now = T0 + 3s};
    bool due = false;
    DayClockEffects effects = run_day_clock(r.focus, r.water, due, input);
    EXPECT_TRUE(effects.write_focus);
    EXPECT_EQ(r.focus.rounds_done, 1u);
    EXPECT_EQ(r.focus.mode, FocusMode::ShortBreak);
}

TEST(WaterActions, AddRemoveAndTheReminderButton) {
    Records r;
    r.water_due = true;
    ToolActionEffects add = r.click(HitTag::WaterAdd, T0 + 5s);
    EXPECT_TRUE(add.write_water);
    EXPECT_EQ(r.water.ml, 250u);
    EXPECT_FALSE(r.water_due);
    EXPECT_EQ(r.water.remind_from, T0 + 5s);
    ASSERT_TRUE(r.water.last_added);

    r.water.ml = 100;
    EXPECT_TRUE(r.click(HitTag::WaterRemove, T0).write_water);
    EXPECT_EQ(r.water.ml, 0u) << "below 250 goes to 0";
    r.click(HitTag::WaterRemove, T0);
    EXPECT_EQ(r.water.ml, 0u);

    r.water.ml = UINT32_MAX - 100;
    r.click(HitTag::WaterAdd, T0);
    EXPECT_EQ(r.water.ml, UINT32_MAX) << "millilitres saturate instead of wrapping";

    r.settings.water_remind = WaterRemind::Every30;
    EXPECT_TRUE(r.click(HitTag::WaterReminder, T0 + 9s).save_settings);
    EXPECT_EQ(r.settings.water_remind, WaterRemind::Off);
    r.click(HitTag::WaterReminder, T0 + 10s);
    EXPECT_EQ(r.settings.water_remind, WaterRemind::Every60) << "back on at one hour";
    EXPECT_EQ(r.water.remind_from, T0 + 10s);
}

TEST(TodoActions, ToggleDeleteAndOpenTheEntry) {
    Records r;
    for (int i = 0; i < 5; ++i) r.todos.push_back({"item " + std::to_string(i), false});
    EXPECT_TRUE(r.click(HitTag::TodoCheck, T0, 1).save_todos);
    EXPECT_TRUE(r.todos[1].done);
    r.click(HitTag::TodoRow, T0, 1);
    EXPECT_FALSE(r.todos[1].done);
    ToolActionEffects out_of_range = r.click(HitTag::TodoRow, T0, 9);
    EXPECT_TRUE(out_of_range.handled);
    EXPECT_FALSE(out_of_range.save_todos);

    r.todo_scroll.target = 1; // five open items scrolled to the bottom
    ToolActionEffects removed = r.click(HitTag::TodoDelete, T0, 0);
    EXPECT_TRUE(removed.clear_spring_map);
    EXPECT_EQ(r.todos.size(), 4u);
    EXPECT_EQ(r.todo_scroll.target, 0);

    r.todo_scroll.target = 3;
    EXPECT_TRUE(r.click(HitTag::TodoAdd, T0).take_keyboard);
    EXPECT_EQ(r.todo_input, std::string());
    EXPECT_EQ(r.todo_scroll.target, 0);
    r.todo_input = "typing";
    EXPECT_FALSE(r.click(HitTag::TodoAdd, T0).take_keyboard) << "an open entry stays as it is";
    EXPECT_EQ(r.todo_input, "typing");

    EXPECT_FALSE(r.click(HitTag::ShelfTab, T0).handled);
}

TEST(TodoRows, OpenFirstThenDoneWithinTheWindow) {
    std::vector<TodoItem> todos{{"a", true}, {"b", false}, {"c", true}, {"d", false}, {"e", false}, {"f", false}};
    auto rows = todo_visible_rows(todos, true, 0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].input);
    EXPECT_EQ(rows[1].index, 1u);
    EXPECT_EQ(rows[2].index, 3u);
    EXPECT_EQ(rows[3].index, 4u);

    rows = todo_visible_rows(todos, false, 2.5f);
    // Order b d e f a c: numbers 0..5, offsets -2.5 .. 2.5; e, f, a, c show.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FLOAT_EQ(rows[0].offset, -0.5f);
    EXPECT_EQ(rows[0].index, 4u);
    EXPECT_EQ(rows[3].index, 2u);
}

TEST(TodoRows, OnlyWholeRowsInTheBandGetAreasAndFloatingIsEightLower) {
    std::vector<TodoItem> todos{{"a", false}, {"b", false}, {"c", false}, {"d", false}, {"e", false}};
    auto attached = tool_page_hit_regions(ToolPage::Todo, IslandStyle::Attached, todos, false, 0.5f);
    // The Add button, then three areas for each of the rows at offsets 0.5, 1.5, 2.5 (the
    // half rows at -0.5 and 3.5 get none).
    ASSERT_EQ(attached.size(), 1u + 3 * 3);
    EXPECT_EQ(attached[1].target.tag, HitTag::TodoRow);
    EXPECT_FLOAT_EQ(attached[1].top, 42 + 12);
    EXPECT_EQ(attached[1].target.index, 1u);
    EXPECT_EQ(attached[2].target.tag, HitTag::TodoDelete);
    EXPECT_EQ(attached[3].target.tag, HitTag::TodoCheck);

    for (ToolPage page : {ToolPage::Focus, ToolPage::Water, ToolPage::Todo}) {
        auto a = tool_page_hit_regions(page, IslandStyle::Attached, todos, false, 0);
        auto f = tool_page_hit_regions(page, IslandStyle::Floating, todos, false, 0);
        ASSERT_EQ(a.size(), f.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_FLOAT_EQ(f[i].top, a[i].top + 8);
            EXPECT_FLOAT_EQ(f[i].left, a[i].left);
            EXPECT_TRUE(hit_target_eq(f[i].target, a[i].target));
        }
    }
    auto focus = tool_page_hit_regions(ToolPage::Focus, IslandStyle::Attached, todos, false, 0);
    ASSERT_EQ(focus.size(), 8u);
    EXPECT_EQ(find_hot_area(focus, 300, 50).tag, HitTag::FocusStartPause);
    EXPECT_EQ(find_hot_area(focus, 420, 100).index, 4u);
    auto water = tool_page_hit_regions(ToolPage::Water, IslandStyle::Attached, todos, false, 0);
    EXPECT_EQ(find_hot_area(water, 120, 137).tag, HitTag::WaterAdd);
    EXPECT_EQ(find_hot_area(water, 226, 137).tag, HitTag::WaterReminder);
    EXPECT_TRUE(tool_page_hit_regions(ToolPage::Other, IslandStyle::Attached, todos, false, 0).empty());
}

TEST(TodoTyping, LimitsPasteEnterAndEscape) {
    std::vector<TodoItem> todos;
    std::string input;
    std::optional<char16_t> pending;
    auto no_paste = [] { return std::optional<std::string>(); };
    for (int i = 0; i < 130; ++i) type_todo_unit(todos, input, u'a', pending, no_paste);
    EXPECT_EQ(input.size(), 120u);
    auto paste = [] { return std::optional<std::string>("  " + std::string(300, 'p') + "  \r\nsecond line"); };
    type_todo_unit(todos, input, 22, pending, paste);
    EXPECT_EQ(input.size(), 420u) << "a paste appends its first line whole, trimmed";
    std::string kept = input;
    for (int i = 0; i < 20; ++i) type_todo_unit(todos, input, 22, pending, paste);
    EXPECT_EQ(input.size(), TODO_TEXT_LIMIT) << "but pastes stop at the item's limit";
    input = kept;

    EXPECT_EQ(type_todo_unit(todos, input, 13, pending, no_paste), TodoTyping::Added);
    ASSERT_EQ(todos.size(), 1u);
    EXPECT_TRUE(input.empty());

    input = "   ";
    EXPECT_EQ(type_todo_unit(todos, input, 13, pending, no_paste), TodoTyping::Close);
    EXPECT_EQ(todos.size(), 1u) << "Enter on blanks closes without an item";
    EXPECT_EQ(type_todo_unit(todos, input, 27, pending, no_paste), TodoTyping::Close);

    input.clear();
    type_todo_unit(todos, input, 0xD83D, pending, no_paste);
    type_todo_unit(todos, input, 0xDE00, pending, no_paste);
    EXPECT_EQ(input, "\xF0\x9F\x98\x80");
    type_todo_unit(todos, input, 8, pending, no_paste);
    EXPECT_EQ(input, "") << "Backspace removes the whole emoji";
    type_todo_unit(todos, input, 7, pending, no_paste);
    EXPECT_EQ(input, "");
}

TEST(TodoTyping, ClosingCommitsTrimmedText) {
    std::vector<TodoItem> todos;
    std::optional<std::string> input = "  call home ";
    EXPECT_TRUE(close_todo_input(todos, input, true));
    EXPECT_FALSE(input);
    ASSERT_EQ(todos.size(), 1u);
    EXPECT_EQ(todos[0].text, "call home");
    input = "dropped";
    EXPECT_FALSE(close_todo_input(todos, input, false));
    input = " ";
    EXPECT_FALSE(close_todo_input(todos, input, true));
    EXPECT_FALSE(close_todo_input(todos, input, true)) << "already closed";
}

TEST(TodoWheel, ScrollsOnlyBeyondFourRows) {
    EXPECT_FALSE(todo_wheel_target(0, 4, -120));
    EXPECT_EQ(todo_wheel_target(0, 6, -120), 1.0f);
    EXPECT_EQ(todo_wheel_target(2, 6, -120), 2.0f) << "stops at rows - 4";
    EXPECT_EQ(todo_wheel_target(1, 6, 240), 0.0f);
    EXPECT_EQ(todo_wheel_target(0, 6, -60), 0.5f);
}

} // namespace
} // namespace orlu

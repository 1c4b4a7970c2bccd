#include "agents/activity_log.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "../support/temp_dir.h"

namespace orlu {
namespace {

ActivityRecord record(std::string date, bool ok = true) {
    return ActivityRecord{std::move(date), "09:05", "demo", "Add it", 42, 2, 3, AgentKind::Claude, ok};
}

TEST(ActivityLog, LineFormatAndKeyOrder) {
    EXPECT_EQ(dump_compact(activity_record_json(record("2025-03-07"))),
              R"({"a":"claude","d":"2025-03-07","t":"09:05","p":"demo","q":"Add it","ok":true,"s":42,"f":2,"c":3})");
    auto back = parse_activity_line(dump_compact(activity_record_json(record("2025-03-07"))));
    EXPECT_EQ(back, record("2025-03-07"));
}

TEST(ActivityLog, LenientLines) {
    struct Case {
        const char* line;
        std::optional<ActivityRecord> expected;
    };
    ActivityRecord bare{"2025-01-01", "", "", "", 0, 0, 0, AgentKind::Claude, true};
    ActivityRecord codex_caps = bare;
    ActivityRecord low_bits = bare;
    low_bits.seconds = 1; // 4294967297 keeps its low 32 bits
    const Case cases[] = {
        {R"({"d":"2025-01-01"})", bare},
        {R"({"a":"Codex","d":"2025-01-01"})", codex_caps},
        {R"({"d":"2025-01-01","s":4294967297,"f":-3,"c":1.5,"ok":"yes"})", low_bits},
        {R"({"t":"09:00"})", std::nullopt},
        {R"([1])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_activity_line(c.line), c.expected) << c.line;
    // A bad byte costs only its own line.
    std::string text = "{\"d\":\"2025-01-01\"}\r\n{\"d\":\"\xff\"\n\nbad\n{\"d\":\"2025-01-02\"}";
    auto records = parse_activity_text(text);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].date, "2025-01-02");
}

TEST(ActivityLog, AppendsUntil450ThenKeeps400) {
    TempDir dir;
    auto path = dir.path() / "Orlu" / "activity.txt";
    for (int i = 0; i < 449; ++i) append_activity(path, record("2025-01-01"));
    std::string bad_line = "garbage\n";
    ASSERT_TRUE(append_to_file(path, bad_line)); // not counted
    append_activity(path, record("2025-01-02"));
    EXPECT_EQ(read_activity(path).size(), 450u);
    append_activity(path, record("2025-01-03"));
    auto records = read_activity(path);
    ASSERT_EQ(records.size(), 400u);
    EXPECT_EQ(records.back().date, "2025-01-03");
    EXPECT_EQ(records[398].date, "2025-01-02");
    auto text = read_text_file(path);
    EXPECT_EQ(text->find("garbage"), std::string::npos); // gone with the rewrite
}

// A log whose last line lost its line feed (a crash during an append, an editor) keeps that
// record and the next turn on lines of their own; a torn last line costs only itself.
TEST(ActivityLog, AppendAfterALastLineWithoutItsFeed) {
    TempDir dir;
    auto path = dir.path() / "Orlu" / "activity.txt";
    const std::string whole = dump_compact(activity_record_json(record("2025-01-01")));
    struct Case {
        std::string text;
        size_t kept; // records read back, the new one included
    };
    const Case cases[] = {
        {whole, 2},
        {whole + "\r", 2},
        {whole + "\n" + whole.substr(0, 20), 2}, // torn in the middle of the last record
        {whole + "\n", 2},
        {"", 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write_file_atomic(path, c.text));
        append_activity(path, record("2025-01-02"));
        auto records = read_activity(path);
        ASSERT_EQ(records.size(), c.kept) << c.text << " => " << read_text_file(path).value_or("?");
        EXPECT_EQ(records.back(), record("2025-01-02")) << c.text;
        if (c.kept == 2) {
            EXPECT_EQ(records.front(), record("2025-01-01")) << c.text;
        }
        EXPECT_TRUE(read_text_file(path)->ends_with("\n"));
    }
}

TEST(ActivityLog, DayNumbers) {
    EXPECT_EQ(date_to_day_number("1970-01-01"), 0);
    EXPECT_EQ(date_to_day_number("2026-12-14"), 20801);
    EXPECT_EQ(date_to_day_number("2025-02-30"), date_to_day_number("2025-03-02"));
    EXPECT_EQ(date_to_day_number("+2025-03-01"), date_to_day_number("2025-03-01"));
    EXPECT_EQ(date_to_day_number("2025-03-01-x"), date_to_day_number("2025-03-01"));
    EXPECT_FALSE(date_to_day_number("2025--01"));
    EXPECT_FALSE(date_to_day_number("2025-03"));
    EXPECT_FALSE(date_to_day_number("2025-3a-01"));
    // Huge pieces do not overflow into a wrong day: they have no day number.
    EXPECT_FALSE(date_to_day_number("9223372036854775807-12-31"));
    EXPECT_FALSE(date_to_day_number("2025-01-9223372036854775807"));
    EXPECT_FALSE(date_to_day_number("1-9223372036854775807-1"));
}

TEST(ActivityLog, Streaks) {
    struct Case {
        std::vector<ActivityRecord> records;
        ActivityStats stats;
    };
    const Case cases[] = {
        {{record("2025-03-05"), record("2025-03-06"), record("2025-03-07")}, {3, 1, 3}},
        {{record("2025-03-05"), record("2025-03-06")}, {2, 0, 2}},
        {{record("2025-03-05")}, {1, 0, 0}},
        {{record("2025-03-07", false)}, {0, 0, 0}},
        {{record("2025-03-06"), record("2025-03-07"), record("2025-03-07")}, {3, 2, 2}},
        // A future day is passed over; the run ends yesterday.
        {{record("2025-03-06"), record("2025-03-13")}, {2, 0, 1}},
        // A line whose date has no day number counts as done and leaves the run alone.
        {{record("2025-03-07"), record("1-9223372036854775807-1")}, {2, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(activity_day_streak(c.records, "2025-03-07"), c.stats);
}

} // namespace
} // namespace orlu

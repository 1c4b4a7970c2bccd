#include "agents/usage.h"

#include "core/files.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace orlu {
namespace {

Json parse(std::string_view text) {
    return parse_json(text).value();
}

TEST(LimitWindow, ParsesBothFormsWithClampingAndMilliseconds) {
    struct Case {
        const char* value;
        std::optional<LimitWindow> expected;
    };
    const Case cases[] = {
        {R"({"used":42.5,"resets":1700000000})", LimitWindow{42.5f, 1700000000}},
        {R"({"used_percentage":42.5,"resets_at":1700000000000})", LimitWindow{42.5f, 1700000000}},
        {R"({"used_percentage":42.5,"resets_at":1700000000999})", LimitWindow{42.5f, 1700000000}},
        {R"({"used":130})", LimitWindow{100.0f, std::nullopt}},
        {R"({"used":-5,"resets":"soon"})", LimitWindow{0.0f, std::nullopt}},
        {R"({"used":10,"resets":-3.9})", LimitWindow{10.0f, -3}},
        {R"({"used":10,"resets":1e300})", LimitWindow{10.0f, INT64_MAX}},
        {R"({"used":10,"resets":null,"resets_at":5})", LimitWindow{10.0f, std::nullopt}},
        {R"({"used":null,"used_percentage":50})", std::nullopt},
        {R"({"resets":5})", std::nullopt},
        {R"([50])", std::nullopt},
    };
    for (const auto& c : cases) {
        Json value = parse(c.value);
        EXPECT_EQ(parse_limit_window(&value), c.expected) << c.value;
    }
    EXPECT_EQ(parse_limit_window(nullptr), std::nullopt);
}

TEST(LimitWindow, StatusLineWindowWidensTheSharedFloat) {
    Json limits =
        parse(R"({"five_hour":{"used_percentage":33.4,"resets_at":1700000000000},"seven_day":"bad"})");
    EXPECT_EQ(dump_compact(status_line_window(&limits, "five_hour")),
              R"({"used":33.400001525878906,"resets":1700000000})");
    EXPECT_TRUE(status_line_window(&limits, "seven_day").is_null());
    EXPECT_TRUE(status_line_window(&limits, "other").is_null());
    EXPECT_TRUE(status_line_window(nullptr, "five_hour").is_null());
}

TEST(LimitWindow, CodexWindowKeepsItsNumbersUnclamped) {
    Json limits =
        parse(R"({"primary":{"used_percent":150,"resets_at":1700000000},"secondary":{"used_percent":"x"}})");
    EXPECT_EQ(dump_compact(codex_limit_window(limits, "primary")), R"({"used":150.0,"resets":1700000000.0})");
    EXPECT_TRUE(codex_limit_window(limits, "secondary").is_null());
    Json event = codex_usage_from_text(R"({"a":1,"rate_limits":{"primary":{"used_percent":7}}})").value();
    EXPECT_EQ(dump_compact(event),
              R"({"e":"Usage","ag":"codex","five":{"used":7.0,"resets":null},"week":null})");
    Json parsed_back = event["five"];
    EXPECT_EQ(parse_limit_window(&parsed_back), (LimitWindow{7.0f, std::nullopt}));
}

TEST(CodexUsage, ReadsTheLastReportInTheTail) {
    TempDir dir;
    auto report = [](int used) {
        return R"({"type":"token_count","rate_limits": {"primary":{"used_percent":)" + std::to_string(used) +
               R"(,"resets_at":100},"secondary":null}} trailing text)" + "\n";
    };
    std::string filler(CODEX_TRANSCRIPT_TAIL, 'x');

    auto two_reports = dir.path() / "two.jsonl";
    ASSERT_TRUE(write_file_atomic(two_reports, report(10) + "\xE2\x80" + report(20)));
    EXPECT_EQ(dump_compact(read_codex_usage(two_reports).value()),
              R"({"e":"Usage","ag":"codex","five":{"used":20.0,"resets":100.0},"week":null})");

    // The report lies before the last 512 KiB: not read.
    auto old_report = dir.path() / "old.jsonl";
    ASSERT_TRUE(write_file_atomic(old_report, report(30) + filler));
    EXPECT_EQ(read_codex_usage(old_report), std::nullopt);

    // A long file is read from its tail, where the newest report is.
    auto long_file = dir.path() / "long.jsonl";
    ASSERT_TRUE(write_file_atomic(long_file, filler + report(40) + filler.substr(0, 1000)));
    EXPECT_EQ(read_codex_usage(long_file).value()["five"]["used"], 40.0);

    auto broken = dir.path() / "broken.jsonl";
    ASSERT_TRUE(write_file_atomic(broken, R"({"rate_limits": {"primary": )"));
    EXPECT_EQ(read_codex_usage(broken), std::nullopt);
    EXPECT_EQ(read_codex_usage(dir.path() / "missing.jsonl"), std::nullopt);
}

TEST(StatusLine, EventAndOwnLine) {
    struct Case {
        const char* input;
        const char* event;
        const char* line;
    };
    const Case cases[] = {
        {"null", R"({"e":"Usage","ag":"claude","sid":"","five":null,"week":null,"ctx":null,"model":""})",
         "Orlu\n"},
        {R"({"session_id":"s","rate_limits":{"five_hour":{"used_percentage":12.5}},"context_window":{"used_percentage":33.4},
            "model":{"id":"claude-x","display_name":"Opus"}})",
         R"({"e":"Usage","ag":"claude","sid":"s","five":{"used":12.5,"resets":null},"week":null,"ctx":33.4,"model":"Opus"})",
         "Orlu \xC2\xB7 5h 13% \xC2\xB7 context 33%\n"},
        {R"({"session_id":4,"rate_limits":{"five_hour":{"used":2.5},"seven_day":{"used":97.5,"resets":9}},
            "context_window":{"used_percentage":7},"model":{"display_name":null,"id":"claude-x"}})",
         R"({"e":"Usage","ag":"claude","sid":"","five":{"used":2.5,"resets":null},"week":{"used":97.5,"resets":9},"ctx":7.0,"model":""})",
         "Orlu \xC2\xB7 5h 3% \xC2\xB7 week 98% \xC2\xB7 context 7%\n"},
        // The first input of a session: no use measured yet, and no limits with an API key.
        {R"({"session_id":"9b2f","model":{"id":"claude-sonnet-4-5","display_name":"Sonnet 4.5"},"version":"2.1.348",
            "context_window":{"total_input_tokens":0,"context_window_size":200000,"used_percentage":null,"remaining_percentage":null}})",
         R"({"e":"Usage","ag":"claude","sid":"9b2f","five":null,"week":null,"ctx":null,"model":"Sonnet 4.5"})",
         "Orlu\n"},
        // A subscription sign-in: whole numbers, reset times in seconds.
        {R"({"session_id":"9b2f","model":{"display_name":"Opus"},"context_window":{"used_percentage":12},
            "rate_limits":{"five_hour":{"used_percentage":23,"resets_at":1767225600},"seven_day":{"used_percentage":4,"resets_at":1767744000}}})",
         R"({"e":"Usage","ag":"claude","sid":"9b2f","five":{"used":23.0,"resets":1767225600},"week":{"used":4.0,"resets":1767744000},"ctx":12.0,"model":"Opus"})",
         "Orlu \xC2\xB7 5h 23% \xC2\xB7 week 4% \xC2\xB7 context 12%\n"},
        {R"({"model":{"id":"claude-x"},"context_window":{"used_percentage":"9"}})",
         R"({"e":"Usage","ag":"claude","sid":"","five":null,"week":null,"ctx":null,"model":"claude-x"})",
         "Orlu\n"},
    };
    for (const auto& c : cases) {
        Json event = status_line_event(parse(c.input));
        EXPECT_EQ(dump_compact(event), c.event) << c.input;
        EXPECT_EQ(status_line_text(event), c.line) << c.input;
    }
}

} // namespace
} // namespace orlu

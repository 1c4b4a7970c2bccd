#pragma once
// The finished agent turns as the settings window shows them: one entry per line of the
// activity log, and the three figures counted over them (done, today, days in a row).
// Pure; any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlu {

struct ActivityEntry {
    std::string date; // "YYYY-MM-DD" as stored
    std::string time; // "HH:MM" as stored
    std::string project;
    std::string prompt;
    uint64_t seconds = 0;
    uint64_t files = 0;    // files edited
    uint64_t commands = 0; // commands run
    uint8_t agent = 0;     // 0 Claude Code, 1 Codex
    bool ok = true;
    bool operator==(const ActivityEntry&) const = default;
};

struct ActivityFigures {
    uint64_t done = 0;   // ok turns in the whole list
    uint64_t today = 0;  // ok turns dated today
    uint64_t streak = 0; // days in a row, ending today or yesterday, with an ok turn
    bool operator==(const ActivityFigures&) const = default;
};

// The day number of a "YYYY-MM-DD" text (days since 1970-01-01), or nothing.
std::optional<int64_t> activity_day_number(std::string_view date);
ActivityFigures activity_figures(std::span<const ActivityEntry> entries, std::string_view today);

// One step over the pieces of a date split at "-": the next piece that is a signed 32-bit
// decimal number (an optional leading "+"); other pieces are skipped.
std::optional<int32_t> next_date_field(std::string_view& rest);

} // namespace orlu

namespace orlu {

// The readable lines of activity.txt, in file order: JSON objects with "d" a string; "a"
// "codex" is Codex, anything else Claude Code; missing texts are empty, a missing "ok" is
// true, counts that are not non-negative integers are 0.
std::vector<ActivityEntry> parse_activity_entries(std::string_view text);

} // namespace orlu

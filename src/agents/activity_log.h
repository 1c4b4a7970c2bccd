#pragma once
// activity.txt: one JSON line per finished agent turn, oldest first. Lines are appended
// until the file holds 450 readable records; the turn after that rewrites it (atomically)
// with the newest 400. Reading is lenient: bad bytes become U+FFFD, bad lines are skipped.
// UI thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agents/agent_sessions.h"
#include "core/json.h"

namespace orlu {

inline constexpr size_t ACTIVITY_REWRITE_AT = 450;
inline constexpr size_t ACTIVITY_KEEP = 400;

struct ActivityRecord {
    std::string date; // "YYYY-MM-DD", local
    std::string time; // "HH:MM", local
    std::string project;
    std::string prompt;
    uint32_t seconds = 0;
    uint32_t files = 0;
    uint32_t commands = 0;
    AgentKind agent = AgentKind::Claude;
    bool ok = true;
    bool operator==(const ActivityRecord&) const = default;
};

struct ActivityStats {
    uint32_t done = 0;
    uint32_t today = 0;
    uint32_t streak = 0;
    bool operator==(const ActivityStats&) const = default;
};

std::filesystem::path activity_path();
// Keys "a", "d", "t", "p", "q", "ok", "s", "f", "c", in this order.
Json activity_record_json(const ActivityRecord& record);
std::optional<ActivityRecord> parse_activity_line(std::string_view line);
// Every readable record of a log's text, in order.
std::vector<ActivityRecord> parse_activity_text(std::string_view text);
std::vector<ActivityRecord> read_activity(const std::filesystem::path& path);
std::vector<ActivityRecord> read_activity();
// Appends one record (or rewrites the newest 400 once 450 are there). Failures are ignored.
void append_activity(const std::filesystem::path& path, const ActivityRecord& record);
void append_activity(const ActivityRecord& record);
void delete_activity();

// The turn record of a session with the local date and time of its end.
ActivityRecord activity_record_of(const TurnRecord& turn, std::string date, std::string time);

// Days since 1970-01-01 of "Y-M-D" (days-from-civil, no range checks); none when a piece
// is not a decimal integer or the arithmetic would overflow.
std::optional<int64_t> date_to_day_number(std::string_view text);
ActivityStats activity_day_streak(std::span<const ActivityRecord> records, std::string_view today);

} // namespace orlu

#pragma once
// The agents' usage windows (five hours and a week): how the status-line bridge and the
// Codex hook child write them into Usage events, and how the island reads them back.
#include "core/json.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orlu {

inline constexpr size_t CODEX_TRANSCRIPT_TAIL = 524288;
inline constexpr double MILLISECOND_RESET_ABOVE = 1e12;

struct LimitWindow {
    float used = 0;                // percent, 0..100
    std::optional<int64_t> resets; // Unix seconds
    bool operator==(const LimitWindow&) const = default;
};

// A Usage event's window, or the agents' own form ("used_percentage", "resets_at").
std::optional<LimitWindow> parse_limit_window(const Json* value);

// {"used", "resets"} of the named window of Claude Code's "rate_limits", or null.
Json status_line_window(const Json* rate_limits, std::string_view name);
// {"used", "resets"} of the named window of Codex's "rate_limits", or null.
Json codex_limit_window(const Json& rate_limits, std::string_view name);

// The Codex Usage event from the last "rate_limits" in a transcript's text.
std::optional<Json> codex_usage_from_text(std::string_view text);
// The same from the last 512 KiB of the transcript file.
std::optional<Json> read_codex_usage(const std::filesystem::path& transcript);

// The status-line bridge's Usage event from Claude Code's status input (null when it did
// not parse).
Json status_line_event(const Json& input);
// "Orlu · 5h N% · week N% · context N%" with the parts the event holds, and a line feed.
std::string status_line_text(const Json& event);

} // namespace orlu

/*
 * Parses the activity log into entries and counts figures over them. Dates stay as text in the
 * entries; they become day numbers only while the streak is counted, so an unreadable date does
 * not cost the entry its place in the list.
 */
#include "settings_window/settings_activity.h"

#include "agents/activity_log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace orlu {

std::optional<int32_t> next_date_field(std::string_view& rest) {
    // A null data pointer, not an empty view, marks the end, because "12-" still leaves an empty
    // last piece to look at. Successive calls on "2024-x-05" give 2024, then 5, then nothing.
    while (rest.data() != nullptr) {
        size_t dash = rest.find('-');
        std::string_view piece = rest.substr(0, dash);
        if (dash == std::string_view::npos) rest = std::string_view{};
        else rest.remove_prefix(dash + 1);
        // from_chars does not accept a leading plus, so it is taken off first.
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        int32_t value = 0;
        if (!piece.empty()) {
            auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
            // The whole piece must be used up: "12a" is skipped, as is a number too large for 32
            // bits.
            if (error == std::errc{} && end == piece.data() + piece.size()) return value;
        }
    }
    return std::nullopt;
}

// The log's own day arithmetic: pieces too large for it give no day, never a wrapped one.
std::optional<int64_t> activity_day_number(std::string_view date) { return date_to_day_number(date); }

ActivityFigures activity_figures(std::span<const ActivityEntry> entries, std::string_view today) {
    ActivityFigures figures;
    std::vector<int64_t> days;
    for (const ActivityEntry& entry : entries) {
        if (!entry.ok) continue;
        ++figures.done;
        if (entry.date == today) ++figures.today;
        // A turn without a readable date still counts as done but adds no day to the streak.
        if (auto day = activity_day_number(entry.date)) days.push_back(*day);
    }
    if (days.empty()) return figures;
    std::sort(days.begin(), days.end());
    // Several turns on one day must count once; unique drops only neighbours, hence the sort
    // before it.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    int64_t t = activity_day_number(today).value_or(0);
    if (days.back() != t) t -= 1; // the run may end yesterday
    // Walks back from the newest day while t names the next day expected. With today = 100 and
    // days 95, 98 and 99, t starts at 99, the streak reaches 2, and 95 < 97 ends it.
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        if (*day > t) continue; // a date in the future
        if (*day < t) break;
        ++figures.streak;
        --t;
    }
    return figures;
}

} // namespace orlu

#include "core/json.h"

namespace orlu {
namespace {

// Keeps the low 32 bits of a count, so 4294967297 reads as 1; a negative, fractional or absent
// value reads as 0.
uint64_t count_field(const Json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number_unsigned()) return it->get<uint64_t>() & 0xFFFFFFFFu;
    if (it->is_number_integer()) {
        int64_t value = it->get<int64_t>();
        return value < 0 ? 0 : static_cast<uint64_t>(value) & 0xFFFFFFFFu;
    }
    return 0;
}

} // namespace

std::vector<ActivityEntry> parse_activity_entries(std::string_view text) {
    std::vector<ActivityEntry> entries;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::optional<Json> value = parse_json(line);
        // A broken line is dropped alone, and reading goes on with the next.
        if (!value || !value->is_object()) continue;
        std::optional<std::string> date = json_string(*value, "d");
        if (!date) continue;
        ActivityEntry entry;
        entry.date = *date;
        entry.time = json_string(*value, "t").value_or("");
        entry.project = json_string(*value, "p").value_or("");
        entry.prompt = json_string(*value, "q").value_or("");
        entry.agent = json_string(*value, "a").value_or("") == "codex" ? 1 : 0;
        entry.ok = json_bool(*value, "ok").value_or(true);
        entry.seconds = count_field(*value, "s");
        entry.files = count_field(*value, "f");
        entry.commands = count_field(*value, "c");
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace orlu

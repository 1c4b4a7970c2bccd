#include "agents/activity_log.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace orlu {
namespace {

uint32_t low_bits_of(const Json& object, std::string_view key) {
    auto it = object.find(std::string(key));
    if (it == object.end()) return 0;
    if (it->is_number_unsigned()) return static_cast<uint32_t>(it->get<uint64_t>());
    if (it->is_number_integer()) {
        int64_t value = it->get<int64_t>();
        return value < 0 ? 0 : static_cast<uint32_t>(value);
    }
    return 0; // fractional, text or missing
}

std::optional<int64_t> decimal_piece(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    for (char c : piece)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

bool checked_mul(int64_t a, int64_t b, int64_t& out) { return !__builtin_mul_overflow(a, b, &out); }
bool checked_add(int64_t a, int64_t b, int64_t& out) { return !__builtin_add_overflow(a, b, &out); }

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

std::string lines_of(const std::vector<ActivityRecord>& records) {
    std::string text;
    for (const ActivityRecord& record : records) text += dump_compact(activity_record_json(record)) + "\n";
    return text;
}

} // namespace

std::filesystem::path activity_path() { return data_dir() / "activity.txt"; }

Json activity_record_json(const ActivityRecord& record) {
    Json object = Json::object();
    object["a"] = record.agent == AgentKind::Codex ? "codex" : "claude";
    object["d"] = record.date;
    object["t"] = record.time;
    object["p"] = record.project;
    object["q"] = record.prompt;
    object["ok"] = record.ok;
    object["s"] = record.seconds;
    object["f"] = record.files;
    object["c"] = record.commands;
    return object;
}

std::optional<ActivityRecord> parse_activity_line(std::string_view line) {
    auto value = parse_json(line);
    if (!value || !value->is_object()) return std::nullopt;
    auto date = json_string(*value, "d");
    if (!date) return std::nullopt;
    ActivityRecord record;
    record.agent = json_string(*value, "a") == "codex" ? AgentKind::Codex : AgentKind::Claude;
    record.date = *date;
    record.time = json_string(*value, "t").value_or("");
    record.project = json_string(*value, "p").value_or("");
    record.prompt = json_string(*value, "q").value_or("");
    record.ok = json_bool(*value, "ok").value_or(true);
    record.seconds = low_bits_of(*value, "s");
    record.files = low_bits_of(*value, "f");
    record.commands = low_bits_of(*value, "c");
    return record;
}

std::vector<ActivityRecord> parse_activity_text(std::string_view text) {
    std::vector<ActivityRecord> records;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (auto record = parse_activity_line(line)) records.push_back(std::move(*record));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return records;
}

std::vector<ActivityRecord> read_activity(const std::filesystem::path& path) {
    // Lenient: a bad byte turns into U+FFFD and costs at most its own line.
    auto text = read_text_file(path);
    if (!text) return {};
    return parse_activity_text(*text);
}

std::vector<ActivityRecord> read_activity() { return read_activity(activity_path()); }

void append_activity(const std::filesystem::path& path, const ActivityRecord& record) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::optional<std::string> text = read_text_file(path);
    std::vector<ActivityRecord> records = text ? parse_activity_text(*text) : std::vector<ActivityRecord>{};
    if (records.size() < ACTIVITY_REWRITE_AT) {
        // A last line without its line feed (a crash during an append, an editor) gets one
        // first: appended to it, the new record would spoil both lines.
        std::string line = text && !text->empty() && !text->ends_with('\n') ? "\n" : "";
        (void)append_to_file(path, line + dump_compact(activity_record_json(record)) + "\n");
        return;
    }
    records.push_back(record);
    records.erase(records.begin(), records.end() - static_cast<ptrdiff_t>(ACTIVITY_KEEP));
    (void)write_file_atomic(path, lines_of(records));
}

void append_activity(const ActivityRecord& record) { append_activity(activity_path(), record); }

void delete_activity() {
    std::error_code ignored;
    std::filesystem::remove(activity_path(), ignored);
}

ActivityRecord activity_record_of(const TurnRecord& turn, std::string date, std::string time) {
    return ActivityRecord{std::move(date), std::move(time), turn.project, turn.prompt, turn.seconds,
                          turn.files,      turn.commands,   turn.agent,   turn.ok};
}

std::optional<int64_t> date_to_day_number(std::string_view text) {
    int64_t parts[3];
    for (int i = 0; i < 3; ++i) {
        size_t dash = text.find('-');
        if (i < 2 && dash == std::string_view::npos) return std::nullopt;
        auto value = decimal_piece(text.substr(0, dash));
        if (!value) return std::nullopt;
        parts[i] = *value;
        text = dash == std::string_view::npos ? std::string_view() : text.substr(dash + 1);
    }
    int64_t y = parts[0], m = parts[1], d = parts[2];
    if (m <= 2) y -= 1; // a year of 0 - 1 cannot overflow: pieces are never negative
    int64_t era = floor_div(y, 400);
    int64_t yoe = y - 400 * era;
    int64_t month_part = 0, doy = 0, doe = 0, days = 0;
    if (!checked_mul(153, m > 2 ? m - 3 : m + 9, month_part)) return std::nullopt;
    if (!checked_add(month_part, 2, month_part)) return std::nullopt;
    if (!checked_add(month_part / 5, d, doy) || !checked_add(doy, -1, doy)) return std::nullopt;
    doe = 365 * yoe + yoe / 4 - yoe / 100;
    if (!checked_add(doe, doy, doe)) return std::nullopt;
    if (!checked_mul(146097, era, days) || !checked_add(days, doe, days) || !checked_add(days, -719468, days))
        return std::nullopt;
    return days;
}

ActivityStats activity_day_streak(std::span<const ActivityRecord> records, std::string_view today) {
    ActivityStats stats;
    std::vector<int64_t> days;
    for (const ActivityRecord& record : records) {
        if (!record.ok) continue;
        ++stats.done;
        if (record.date == today) ++stats.today;
        if (auto day = date_to_day_number(record.date)) days.push_back(*day);
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if (days.empty()) return stats;
    int64_t t = date_to_day_number(today).value_or(0);
    if (days.back() != t) t -= 1;
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        if (*it > t) continue;
        if (*it < t) break;
        ++stats.streak;
        t -= 1;
    }
    return stats;
}

} // namespace orlu

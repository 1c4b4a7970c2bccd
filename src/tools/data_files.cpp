#include "tools/data_files.h"

#include <cstdio>

#include "core/clock.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace orlu {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// The file's text, empty when it cannot be read. Invalid bytes become U+FFFD rather than
// emptying the whole file: a tool that then saved its list would otherwise overwrite
// every good entry because of one bad byte.
std::string read_or_empty(std::string_view name) { return read_text_file(data_file_path(name)).value_or(""); }

} // namespace

std::filesystem::path data_file_path(std::string_view name) { return data_dir() / path_from_utf8(name); }

std::optional<std::string_view> LineCursor::next_line() {
    if (rest_.empty()) return std::nullopt;
    size_t end = rest_.find('\n');
    std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::optional<Json> next_json_line(LineCursor& lines) {
    while (auto line = lines.next_line()) {
        // A line that starts with a byte-order mark is not JSON; the general parser would
        // skip the mark, so it is refused here.
        if (line->starts_with(BYTE_ORDER_MARK)) continue;
        if (auto value = parse_json(*line)) return value;
    }
    return std::nullopt;
}

std::vector<Json> load_json_lines(std::string_view name) {
    std::string text = read_or_empty(name);
    std::vector<Json> values;
    LineCursor lines(text);
    while (auto value = next_json_line(lines)) values.push_back(std::move(*value));
    return values;
}

std::string read_data_file(std::string_view name) {
    std::string text = read_or_empty(name);
    size_t start = 0;
    while (std::string_view(text).substr(start).starts_with(BYTE_ORDER_MARK)) start += BYTE_ORDER_MARK.size();
    text.erase(0, start);
    return text;
}

bool write_data_file(std::string_view name, std::string_view bytes) {
    // Through a temporary file moved over the old one: a crash or a full disk never
    // leaves a to-do list or a day's record half written.
    return write_file_atomic(data_file_path(name), bytes);
}

std::optional<std::string> find_key_value(std::string_view text, std::string_view key) {
    LineCursor lines(text);
    while (auto line = lines.next_line()) {
        size_t equals = line->find('=');
        if (equals == std::string_view::npos) continue;
        if (trim(line->substr(0, equals)) == key) return std::string(trim(line->substr(equals + 1)));
    }
    return std::nullopt;
}

std::string today_iso_date() {
    LocalTime now = current_clock().local_now();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.year, now.month, now.day);
    return text;
}

} // namespace orlu

#pragma once
// The everyday tools' small files in the data folder (shelf, clipboard history, note,
// to-do list, the day's water and focus records): named, read whole and written whole.
// UI thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace orlu {

// The file `name` in the data folder (%APPDATA%\Orlu, or .\Orlu when APPDATA is unset).
std::filesystem::path data_file_path(std::string_view name);

// The lines of a text: cut at every "\n" (a "\r" before it goes with it); the piece after
// the last "\n" is a line when it is not empty.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : rest_(text) {}
    std::optional<std::string_view> next_line();

private:
    std::string_view rest_;
};

// The next line that parses as one whole JSON value, or nothing at the end.
std::optional<Json> next_json_line(LineCursor& lines);

// Every line of the file that parses as JSON, in file order; lines that do not parse are
// skipped. A missing or unreadable file gives the empty list.
std::vector<Json> load_json_lines(std::string_view name);

// The file's text without its leading byte-order marks; empty when missing. Invalid UTF-8
// becomes U+FFFD and the rest of the file still counts.
std::string read_data_file(std::string_view name);

// Replaces the file's whole content atomically (creating the folder); a failure leaves the
// old file whole and is not reported beyond the result.
bool write_data_file(std::string_view name, std::string_view bytes);

// The trimmed value of the first "key=value" line whose trimmed key is exactly `key`.
std::optional<std::string> find_key_value(std::string_view text, std::string_view key);

// Today's local date from the clock in force, "YYYY-MM-DD" (the year at least four digits).
std::string today_iso_date();

} // namespace orlu

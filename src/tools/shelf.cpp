/*
 * Turns stored JSON lines into shelf and clipboard items and back, puts new entries at the front
 * of their lists and judges paths. Loading runs a cursor over the parsed values through the reader
 * for that kind; saving renders the whole list again for write_data_file. record_clip and
 * add_dropped_paths change only the vector they are given, so a change reaches the disk when the
 * caller saves it. The path checks work on the text alone and never touch the file system.
 */
#include "tools/shelf.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/text.h"
#include "tools/data_files.h"

namespace orlu {
namespace {

int64_t time_of(const Json& object) {
    auto found = object.find("t");
    if (found == object.end()) return 0;
    // Unsigned values pass this test too, hence the range check inside; a fraction such as 1.5 or
    // a string ends as 0.
    if (found->is_number_integer()) {
        // An unsigned value beyond the signed range reads 0, like any other misfit.
        if (found->is_number_unsigned() && found->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return 0;
        return found->get<int64_t>();
    }
    return 0;
}

// Consumes values up to and including the first usable one, so the next call goes on after it; an
// empty result means that the cursor has run out.
std::optional<std::pair<std::string, int64_t>> next_record(JsonCursor& values, const char* key) {
    while (const Json* value = values.next()) {
        if (!value->is_object()) continue;
        auto found = value->find(key);
        if (found == value->end() || !found->is_string()) continue;
        return std::pair{found->get<std::string>(), time_of(*value)};
    }
    return std::nullopt;
}

// Folding ASCII letters never changes the length, so the size test can come first; other bytes
// must match exactly, so "É" and "é" differ.
bool equal_ascii_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Every item of a data file that `next` reads, in file order.
template <typename Item>
std::vector<Item> load_items(std::string_view name, std::optional<Item> (*next)(JsonCursor&)) {
    // The cursor only views this vector, which therefore has to live until the loop ends; the
    // items own their strings.
    std::vector<Json> values = load_json_lines(name);
    JsonCursor cursor(values);
    std::vector<Item> items;
    while (auto item = next(cursor)) items.push_back(std::move(*item));
    return items;
}

template <typename Item> std::string lines_of(std::span<const Item> items, Json (*to_json)(const Item&)) {
    std::string text;
    for (const Item& item : items) {
        text += dump_compact(to_json(item));
        text += '\n';
    }
    return text;
}

} // namespace

size_t clip_keep_count(ClipKeep keep) {
    switch (keep) {
    case ClipKeep::Keep10: return 10;
    case ClipKeep::Keep25: return 25;
    case ClipKeep::Keep50: return 50;
    }
    return 25;
}

const Json* JsonCursor::next() { return index_ < values_.size() ? &values_[index_++] : nullptr; }

std::optional<ShelfItem> next_shelf_item(JsonCursor& values) {
    // Loops because a path over the limit is passed over for the next record; the clipboard reader
    // cuts its text instead and needs no loop.
    while (auto record = next_record(values, "p")) {
        if (utf16_unit_count(record->first) > SHELF_PATH_LIMIT) continue;
        return ShelfItem{std::move(record->first), record->second};
    }
    return std::nullopt;
}

std::optional<ClipItem> next_clipboard_item(JsonCursor& values) {
    auto record = next_record(values, "x");
    if (!record) return std::nullopt;
    // The prefix starts at the text's first byte, so its byte length is where the cut falls,
    // between two characters.
    record->first.resize(utf8_prefix_chars(record->first, CLIP_TEXT_LIMIT).size());
    return ClipItem{std::move(record->first), record->second};
}

Json shelf_item_json(const ShelfItem& item) {
    Json object = Json::object();
    object["p"] = item.path;
    object["t"] = item.t;
    return object;
}

Json clipboard_item_json(const ClipItem& item) {
    Json object = Json::object();
    object["x"] = item.text;
    object["t"] = item.t;
    return object;
}

std::string shelf_file_text(std::span<const ShelfItem> items) { return lines_of(items, shelf_item_json); }
std::string clipboard_file_text(std::span<const ClipItem> items) { return lines_of(items, clipboard_item_json); }

std::vector<ShelfItem> load_shelf() { return load_items("shelf.txt", next_shelf_item); }
std::vector<ClipItem> load_clipboard_history() { return load_items("clipboard.txt", next_clipboard_item); }

void save_shelf(std::span<const ShelfItem> items) { (void)write_data_file("shelf.txt", shelf_file_text(items)); }

void save_clipboard_history(std::span<const ClipItem> items, bool persist) {
    if (persist) {
        (void)write_data_file("clipboard.txt", clipboard_file_text(items));
        return;
    }
    // With an error code remove does not throw, and a file that is already gone is no error.
    std::error_code ignored;
    std::filesystem::remove(data_file_path("clipboard.txt"), ignored);
}

std::string load_note() {
    // The note keeps a byte-order mark it starts with, as it was typed or pasted.
    return read_text_file(data_file_path("note.txt")).value_or("");
}

void save_note(std::string_view note) { (void)write_data_file("note.txt", note); }

bool record_clip(std::vector<ClipItem>& history, std::string text, int64_t now, size_t keep) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    if (trim(text).empty() || utf8_char_count(text) > CLIP_TEXT_LIMIT) return false;
    // Has to come before the insert, which moves `text` away and adds an entry equal to it.
    // Copying "a" again with [b, a] leaves [b], then [a, b].
    std::erase_if(history, [&](const ClipItem& item) { return item.text == text; });
    history.insert(history.begin(), ClipItem{std::move(text), now});
    if (history.size() > keep) history.resize(keep);
    return true;
}

size_t add_dropped_paths(std::vector<ShelfItem>& shelf, std::span<const std::string> paths, int64_t now) {
    size_t added = 0;
    // Each new path goes in at the front, so walking the drop backwards keeps its order: A and B
    // dropped on [C] give [B, C], then [A, B, C]. A known path keeps its place and time, and a
    // repeat within one drop is caught because the shelf already holds it.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        bool known = std::any_of(shelf.begin(), shelf.end(),
                                 [&](const ShelfItem& item) { return equal_ascii_ci(item.path, *path); });
        if (known) continue;
        shelf.insert(shelf.begin(), ShelfItem{*path, now});
        ++added;
    }
    if (shelf.size() > SHELF_LIMIT) shelf.resize(SHELF_LIMIT);
    return added;
}

std::string_view path_file_name(std::string_view path) {
    std::string_view trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.remove_suffix(1);
    size_t slash = trimmed.find_last_of("\\/");
    // For "C:\" the trimming leaves "C:", which has no separator, so the path comes back whole;
    // "C:\a\b\" gives "b".
    if (slash == std::string_view::npos || slash + 1 >= trimmed.size()) return path;
    return trimmed.substr(slash + 1);
}

bool is_unc_path(std::string_view path) {
    auto slash = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() < 2 || !slash(path[0]) || !slash(path[1])) return false;
    // "\\?\C:\…" and "\\.\…" are local; "\\?\UNC\server\…" is not.
    if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && slash(path[3]))
        return starts_with_ascii_ci(path.substr(4), "UNC\\") || starts_with_ascii_ci(path.substr(4), "UNC/");
    return true;
}

namespace {

// A component names a device when its part before the first "." or ":", without trailing
// spaces, is a reserved name ("nul.txt", "CON ", "aux:x" and "COM¹" included).
bool reserved_device_name(std::string_view component) {
    std::string_view base = component.substr(0, component.find_first_of(".:"));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    static constexpr std::string_view NAMES[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view name : NAMES)
        if (base.size() == name.size() && starts_with_ascii_ci(base, name)) return true;
    if (base.size() < 4 || !(starts_with_ascii_ci(base, "COM") || starts_with_ascii_ci(base, "LPT"))) return false;
    // "COM10" leaves "10", which matches neither test, so it is an ordinary name. A superscript
    // digit takes two bytes in UTF-8 and needs the comparison below.
    std::string_view digit = base.substr(3);
    if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
    return digit == "\u00B9" || digit == "\u00B2" || digit == "\u00B3"; // superscript one, two, three
}

} // namespace

// Strips the prefix to tell local from network, then tests each component that is left:
// "\\?\UNC\srv\a" leaves "srv\a" as a network path, while "\\?\C:\a" leaves "C:\a", which must
// still pass the drive test.
ShelfPathCheck shelf_path_check(std::string_view path) {
    auto slash = [](char c) { return c == '\\' || c == '/'; };
    std::string_view rest = path;
    bool network = false;
    if (path.size() >= 4 && slash(path[0]) && slash(path[1]) && (path[2] == '?' || path[2] == '.') && slash(path[3])) {
        if (path[2] == '.') return ShelfPathCheck::Refuse; // the device namespace
        rest.remove_prefix(4);
        if (starts_with_ascii_ci(rest, "UNC") && rest.size() > 3 && slash(rest[3])) {
            network = true;
            rest.remove_prefix(4);
        }
    } else if (path.size() > 2 && slash(path[0]) && slash(path[1])) {
        network = true;
        rest.remove_prefix(2);
    }
    if (!network) {
        // Setting bit 0x20 makes "A" to "Z" lower case and brings no other sign into that range;
        // "C:a" fails because no separator follows the colon.
        bool drive = rest.size() >= 3 && ((rest[0] | 0x20) >= 'a' && (rest[0] | 0x20) <= 'z') && rest[1] == ':' && slash(rest[2]);
        if (!drive) return ShelfPathCheck::Refuse; // relative, or in another namespace
        rest.remove_prefix(3);
    }
    while (!rest.empty()) {
        size_t end = 0;
        while (end < rest.size() && !slash(rest[end])) ++end;
        if (reserved_device_name(rest.substr(0, end))) return ShelfPathCheck::Refuse;
        // The last component has no separator after it, and removing one byte more would run past
        // the end of the view.
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
    }
    return network ? ShelfPathCheck::TakeAsItIs : ShelfPathCheck::TakeIfFound;
}

} // namespace orlu

#pragma once
// The shelf's three keeps: the files dropped on the island ("shelf.txt"), the history of
// copied texts ("clipboard.txt", only while it is kept across restarts) and the note
// ("note.txt"); their records, their files and the rules by which drops and clipboard
// changes enter the lists.
// UI thread only (pure but for the file reads and writes, which go through data_files).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/setting_options.h"

namespace orlu {

struct ShelfItem {
    std::string path;
    int64_t t = 0; // Unix seconds when it was put on the shelf
};

struct ClipItem {
    std::string text; // without its trailing CR and LF
    int64_t t = 0;    // Unix seconds when it was captured
};

inline constexpr size_t SHELF_LIMIT = 60;
inline constexpr size_t SHELF_PATH_LIMIT = 32767; // UTF-16 units: the longest path Windows opens
inline constexpr size_t CLIP_TEXT_LIMIT = 20000;  // characters
inline constexpr size_t NOTE_TYPING_LIMIT = 4000; // characters: typing stops here
inline constexpr size_t NOTE_LIMIT = 40000;       // characters: so do pastes

size_t clip_keep_count(ClipKeep keep);

// Readers over the values of load_json_lines: objects with a string "p" (or "x") and an
// optional integer "t" (anything else there reads 0); every other value is skipped. What
// they keep is held to what the island itself could have written: a path longer than
// SHELF_PATH_LIMIT is skipped (no file has it, and a cut one would name another file); a
// clipboard text is cut to CLIP_TEXT_LIMIT characters.
class JsonCursor {
public:
    explicit JsonCursor(std::span<const Json> values) : values_(values) {}
    const Json* next();

private:
    std::span<const Json> values_;
    size_t index_ = 0;
};
std::optional<ShelfItem> next_shelf_item(JsonCursor& values);
std::optional<ClipItem> next_clipboard_item(JsonCursor& values);

Json shelf_item_json(const ShelfItem& item);
Json clipboard_item_json(const ClipItem& item);
// The files' text: one compact JSON object a line, each ended by "\n".
std::string shelf_file_text(std::span<const ShelfItem> items);
std::string clipboard_file_text(std::span<const ClipItem> items);

std::vector<ShelfItem> load_shelf();
std::vector<ClipItem> load_clipboard_history();
void save_shelf(std::span<const ShelfItem> items);
// With `persist` the history is written; without it the file is deleted.
void save_clipboard_history(std::span<const ClipItem> items, bool persist);
// The note, whole: a longer one than the island lets a paste make (written by hand) is kept
// as it is through every save; only what the box draws of it is bounded.
std::string load_note();
void save_note(std::string_view note);

// A clipboard change: the text loses its trailing CR and LF; a blank text or one of more
// than 20,000 characters is not recorded; an equal entry moves to the top with the new
// time; the list keeps `keep` entries. True when the history changed.
bool record_clip(std::vector<ClipItem>& history, std::string text, int64_t now, size_t keep);

// Dropped paths: the new ones (compared ignoring the case of ASCII letters) go to the top
// in drop order; the shelf keeps 60. The number added.
size_t add_dropped_paths(std::vector<ShelfItem>& shelf, std::span<const std::string> paths, int64_t now);

// The last component of a path ("\" or "/" separated), the whole path when it has none.
std::string_view path_file_name(std::string_view path);
// "\\server\share\…" and "//server/…": opening or picturing them contacts the network.
bool is_unc_path(std::string_view path);

// What the island does with a path that another program names for the shelf.
enum class ShelfPathCheck : uint8_t {
    Refuse,      // not a file: a reserved device name (CON, NUL, COM1, LPT1, CONIN$…) in some
                 // component, the device namespace ("\\.\…"), or not a full path
    TakeAsItIs,  // a network path: looking it up could hold the UI thread for seconds, so it
                 // is taken unchecked and looked at only when clicked
    TakeIfFound, // a local path: taken when it exists
};
ShelfPathCheck shelf_path_check(std::string_view path);

} // namespace orlu

// The shelf, the clipboard history, the note and the to-do list as a crash or another
// program may have left their files. The input is the damaged content and, after a "--"
// line, the lines of records written in good form between two copies of that damage.
// Whatever the damage, every text read is valid UTF-8 and within its entry's limit, what is
// saved reads back the same, no record in good form is lost, and no line of the to-do list
// that is no item leaves the file.
#include "core/text.h"
#include "fuzz/fuzz_support.h"
#include "tools/data_files.h"
#include "tools/shelf.h"
#include "tools/todo.h"

namespace {

using namespace orlu;

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    LineCursor cursor(text);
    while (auto line = cursor.next_line()) lines.push_back(sanitize_utf8(*line));
    return lines;
}

bool same(const ShelfItem& a, const ShelfItem& b) { return a.path == b.path && a.t == b.t; }
bool same(const ClipItem& a, const ClipItem& b) { return a.text == b.text && a.t == b.t; }
bool same(const TodoItem& a, const TodoItem& b) { return a.text == b.text && a.done == b.done; }

template <typename Item> bool same_list(const std::vector<Item>& a, const std::vector<Item>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

// `good` read from the file stands at `from` in `loaded`, whole and in order.
template <typename Item> void require_kept(const std::vector<Item>& loaded, size_t from, const std::vector<Item>& good) {
    fuzz::require(loaded.size() >= from + good.size());
    for (size_t i = 0; i < good.size(); ++i) fuzz::require(same(loaded[from + i], good[i]));
}

// A to-do text that its line gives back as it is: not blank, no line feed, no white space
// at its end (the reader trims it).
bool todo_text_in_good_form(std::string_view text) {
    std::string_view kept = trim(text);
    return !kept.empty() && kept.data() + kept.size() == text.data() + text.size();
}

// The lines of a to-do file that are no item, each without the carriage returns at its end
// (a line's last one goes with its line feed when it is read).
std::vector<std::string> todo_other_lines(std::string_view file) {
    std::vector<std::string> others;
    LineCursor cursor(file);
    while (auto line = cursor.next_line()) {
        if (!parse_todos(*line).empty()) continue;
        std::string_view text = *line;
        while (text.ends_with('\r')) text.remove_suffix(1);
        others.emplace_back(text);
    }
    return others;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::data_folder();
    auto pieces = fuzz::parts(fuzz::text_of(data, size), 2);
    std::string damage(pieces[0]);

    // The damaged files read as text, and what is saved from them reads back the same.
    for (const char* name : {"shelf.txt", "clipboard.txt", "note.txt", "todo.txt"})
        fuzz::require(write_data_file(name, damage));
    std::vector<ShelfItem> shelf = load_shelf();
    std::vector<ClipItem> clips = load_clipboard_history();
    std::string note = load_note();
    std::vector<TodoItem> todos = load_todos();
    for (const auto& item : shelf)
        fuzz::require(is_valid_utf8(item.path) && utf16_unit_count(item.path) <= SHELF_PATH_LIMIT);
    for (const auto& item : clips)
        fuzz::require(is_valid_utf8(item.text) && utf8_char_count(item.text) <= CLIP_TEXT_LIMIT);
    for (const auto& item : todos) fuzz::require(is_valid_utf8(item.text) && todo_text_in_good_form(item.text));
    fuzz::require(is_valid_utf8(note));

    std::vector<std::string> todo_others = todo_other_lines(read_data_file("todo.txt"));
    save_shelf(shelf);
    save_clipboard_history(clips, true);
    save_note(note);
    save_todos(todos);
    fuzz::require(todo_other_lines(read_data_file("todo.txt")) == todo_others);
    fuzz::require(same_list(load_shelf(), shelf));
    fuzz::require(same_list(load_clipboard_history(), clips));
    fuzz::require(load_note() == note);
    fuzz::require(same_list(load_todos(), todos));

    // Records in good form between two copies of the damage: none lost, none changed.
    std::vector<ShelfItem> good_shelf;
    std::vector<ClipItem> good_clips;
    std::vector<TodoItem> good_todos;
    uint64_t bits = 0xFFFFFFFFFFFFFFFDu; // times over the whole signed range, -3 first
    for (const std::string& line : lines_of(pieces[1])) {
        auto t = static_cast<int64_t>(bits);
        if (utf16_unit_count(line) <= SHELF_PATH_LIMIT) good_shelf.push_back({line, t});
        if (utf8_char_count(line) <= CLIP_TEXT_LIMIT) good_clips.push_back({line, static_cast<int64_t>(bits * 977)});
        if (todo_text_in_good_form(line)) good_todos.push_back({line, (t & 1) != 0});
        bits = bits * 31 + 7;
    }
    std::string before = damage + "\n";
    fuzz::require(write_data_file("shelf.txt", before));
    fuzz::require(write_data_file("clipboard.txt", before));
    fuzz::require(write_data_file("todo.txt", before));
    size_t shelf_from = load_shelf().size();
    size_t clips_from = load_clipboard_history().size();
    size_t todos_from = load_todos().size();
    fuzz::require(write_data_file("shelf.txt", before + shelf_file_text(good_shelf) + damage));
    fuzz::require(write_data_file("clipboard.txt", before + clipboard_file_text(good_clips) + damage));
    fuzz::require(write_data_file("todo.txt", before + todos_file_text(good_todos) + damage));
    require_kept(load_shelf(), shelf_from, good_shelf);
    require_kept(load_clipboard_history(), clips_from, good_clips);
    require_kept(load_todos(), todos_from, good_todos);

    // The list rules keep their limits whatever enters them.
    std::vector<std::string> paths;
    for (const auto& item : good_shelf) paths.push_back(item.path);
    add_dropped_paths(shelf, paths, 1);
    fuzz::require(shelf.size() <= SHELF_LIMIT);
    for (const auto& item : good_clips) record_clip(clips, item.text, 2, 10);
    fuzz::require(clips.size() <= std::max<size_t>(10, load_clipboard_history().size()));
    return 0;
}

#pragma once
// The to-do list and its file "todo.txt": one line per item, "[x] " or "[ ] " and the text.
// Lines the island does not read as items (written by hand, or by another program) stay in
// the file through every save.
// UI thread only.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/data_files.h"

namespace orlu {

struct TodoItem {
    std::string text;
    bool done = false;
};

inline constexpr size_t TODO_TYPING_LIMIT = 120; // characters: typing stops here
inline constexpr size_t TODO_TEXT_LIMIT = 4096;  // characters: so do pastes
inline constexpr size_t TODO_DRAWN_LIMIT = 256;  // characters: the most of an item a row draws

// The next line that is an item: at its start (after blanks or tabs) "[x]", "[X]" or "[ ]",
// then one blank when there is one, then the text, whole however long; white space at the
// end of the line is dropped, and a text of nothing but white space makes no item. Every
// other line is passed over.
std::optional<TodoItem> next_todo_item(LineCursor& lines);
std::vector<TodoItem> parse_todos(std::string_view text);
std::vector<TodoItem> load_todos();
// The item's line; a line break in the text becomes a blank.
std::string todo_line(const TodoItem& item);
std::string todos_file_text(std::span<const TodoItem> items);
// The same, keeping every line of `previous` (the file as it was) that is no item, as it
// is and in its place: each item of the list takes the place of its own line in `previous`
// (the next item line there with its text), and the items that `previous` lacks follow at
// the end.
std::string todos_file_text(std::span<const TodoItem> items, std::string_view previous);
// Rewrites "todo.txt" with the items and the lines of it that are no item.
void save_todos(std::span<const TodoItem> items);

} // namespace orlu

#pragma once
// The to-do list and its file "todo.txt": one line per item, "[x] " or "[ ] " and the text.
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

inline constexpr size_t TODO_TYPING_LIMIT = 120;

// The next line that is an item: exactly "[x] " or "[ ] " at its start (trailing white
// space ignored) and a text that is not only white space.
std::optional<TodoItem> next_todo_item(LineCursor& lines);
std::vector<TodoItem> parse_todos(std::string_view text);
std::vector<TodoItem> load_todos();
// The item's line; a line break in the text becomes a blank.
std::string todo_line(const TodoItem& item);
std::string todos_file_text(std::span<const TodoItem> items);
void save_todos(std::span<const TodoItem> items);

} // namespace orlu

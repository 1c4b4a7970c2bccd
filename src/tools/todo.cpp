#include "tools/todo.h"

#include "core/text.h"
#include "core/unicode_tables.h"

namespace orlu {
namespace {

std::string_view trim_end(std::string_view text) {
    // Trailing white space, Unicode's: step back one character at a time.
    while (!text.empty()) {
        size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        size_t index = start;
        if (!is_white_space(decode_utf8(text, index))) break;
        text = text.substr(0, start);
    }
    return text;
}

} // namespace

std::optional<TodoItem> next_todo_item(LineCursor& lines) {
    while (auto line = lines.next_line()) {
        std::string_view rest = trim_end(*line);
        bool done = rest.starts_with("[x] ");
        if (!done && !rest.starts_with("[ ] ")) continue;
        rest.remove_prefix(4);
        if (trim(rest).empty()) continue;
        return TodoItem{std::string(rest), done};
    }
    return std::nullopt;
}

std::vector<TodoItem> parse_todos(std::string_view text) {
    LineCursor lines(text);
    std::vector<TodoItem> items;
    while (auto item = next_todo_item(lines)) items.push_back(std::move(*item));
    return items;
}

std::vector<TodoItem> load_todos() { return parse_todos(read_data_file("todo.txt")); }

std::string todo_line(const TodoItem& item) {
    std::string text = item.text;
    for (char& c : text)
        if (c == '\n') c = ' ';
    return (item.done ? "[x] " : "[ ] ") + text + "\n";
}

std::string todos_file_text(std::span<const TodoItem> items) {
    std::string text;
    for (const TodoItem& item : items) text += todo_line(item);
    return text;
}

void save_todos(std::span<const TodoItem> items) { (void)write_data_file("todo.txt", todos_file_text(items)); }

} // namespace orlu

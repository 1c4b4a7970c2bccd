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

// The item a line holds, if it holds one. The island writes "[x] " and "[ ] "; a hand
// typing the list may write "[X]", indent the mark or leave out the blank, and means the
// same item.
std::optional<TodoItem> item_of_line(std::string_view line) {
    std::string_view rest = trim_end(line);
    while (rest.starts_with(' ') || rest.starts_with('\t')) rest.remove_prefix(1);
    if (rest.size() < 3 || rest[0] != '[' || rest[2] != ']') return std::nullopt;
    char mark = rest[1];
    if (mark != 'x' && mark != 'X' && mark != ' ') return std::nullopt;
    rest.remove_prefix(3);
    if (rest.starts_with(' ')) rest.remove_prefix(1);
    // Leading blanks are the text's own. The text is kept whole, however long a hand made
    // it: the next save writes it back, and only what is drawn is cut.
    std::string_view text = rest;
    if (text.empty()) return std::nullopt;
    return TodoItem{std::string(text), mark != ' '};
}

} // namespace

std::optional<TodoItem> next_todo_item(LineCursor& lines) {
    while (auto line = lines.next_line())
        if (auto item = item_of_line(*line)) return item;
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

std::string todos_file_text(std::span<const TodoItem> items) { return todos_file_text(items, ""); }

std::string todos_file_text(std::span<const TodoItem> items, std::string_view previous) {
    // The list only ever loses items, gains them at its end and ticks them, so an item of
    // the list stands where the next item line of the old file with its text stood; an old
    // item line that is not next in the list has been deleted since.
    std::string text;
    size_t written = 0;
    LineCursor lines(previous);
    while (auto line = lines.next_line()) {
        if (auto old = item_of_line(*line)) {
            if (written < items.size() && items[written].text == old->text) text += todo_line(items[written++]);
            continue;
        }
        text += *line;
        text += '\n';
    }
    for (; written < items.size(); ++written) text += todo_line(items[written]);
    return text;
}

void save_todos(std::span<const TodoItem> items) {
    // The file is read again rather than remembered from the start: a line that is no item,
    // written into it by hand while the island runs, is kept as well.
    (void)write_data_file("todo.txt", todos_file_text(items, read_data_file("todo.txt")));
}

} // namespace orlu

#pragma once
// What the everyday tools keep in the App: the shelf, the clipboard history, the note, the
// to-do list and their inputs and scroll positions. (The day's focus and water records sit
// beside it in the App.)
// UI thread only.
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "tools/shelf.h"
#include "tools/shelf_ui.h"
#include "tools/todo.h"

namespace orlu {

// A press on a shelf file that becomes a drag-out once the pointer moves far enough.
struct ShelfPress {
    bool pressed = false;
    size_t index = 0;
    float x = 0; // island units
    float y = 0;
};

struct ToolsState {
    std::vector<ShelfItem> shelf;             // newest first, at most 60
    std::vector<ClipItem> clipboard_history;  // newest first, at most clip_keep
    std::string note;
    std::vector<TodoItem> todos;
    std::optional<std::string> todo_input;    // present while the to-do entry is open
    ShelfTab shelf_tab = ShelfTab::Files;
    float shelf_files_scroll = 0;             // scroll targets, island units
    float clipboard_scroll = 0;
    std::optional<Instant> clipboard_copied_at;
    size_t copied_clip = 0;
    ShelfPress shelf_press;
    std::optional<char16_t> pending_surrogate; // of the note and the to-do entry
};

} // namespace orlu

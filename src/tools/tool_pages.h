#pragma once
// The Focus, Water and To-do pages' logic: where their active areas lie, what a click on
// each does, which to-do rows show at the scroll position, how millilitres read as litres,
// the to-do entry's typing and the wheel over the list. The pages draw what these give.
// Pure; UI thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/settings.h"
#include "core/springs.h"
#include "render/hit_target.h"
#include "tools/day_records.h"
#include "tools/todo.h"

namespace orlu {

enum class ToolPage : uint8_t { Focus, Water, Todo, Other };

// One row the To-do page shows: its place relative to the scroll position (-1 < offset < 4),
// whether it is the entry row, and the item's index in the list.
struct TodoRowView {
    float offset = 0;
    bool input = false;
    size_t index = 0;
};
// Open items first, then done ones, each in list order; the entry row heads them.
std::vector<TodoRowView> todo_visible_rows(const std::vector<TodoItem>& todos, bool input_open, float scroll);

// The areas of the page, in hit-test order (empty for other pages).
std::vector<HotArea> tool_page_hit_regions(ToolPage page, IslandStyle style, const std::vector<TodoItem>& todos,
                                           bool input_open, float scroll);

// 250 gives "0.25", 1500 "1.5", 2000 "2", 0 "0".
std::string format_litres(uint32_t ml);

// What a click changes, with the records it changes.
struct ToolRecords {
    FocusTimer& focus;
    WaterDay& water;
    bool& water_due;
    std::vector<TodoItem>& todos;
    std::optional<std::string>& todo_input;
    Settings& settings;
    Spring& todo_scroll;
};

struct ToolActionEffects {
    bool handled = false;
    bool write_water = false;
    bool save_todos = false;
    bool save_settings = false;
    bool take_keyboard = false;   // the to-do entry opened: the island takes the keyboard
    bool clear_spring_map = false; // rows moved: no row keeps a removed one's hover
};

// Clicks on targets 13 to 23; anything else is not handled. `focus_round_cap`, when above
// 0, shortens a focus round that starts (a test seam for the round's end).
ToolActionEffects apply_tool_page_action(ToolRecords records, HitTag tag, uint64_t index, Instant now,
                                         double focus_round_cap = 0);

// Typing into the to-do entry (open). Enter with text adds an item and keeps the entry
// open; Esc, or Enter on a blank text, closes it without adding. Typing stops at
// TODO_TYPING_LIMIT characters, a paste (its first line, trimmed) at TODO_TEXT_LIMIT.
enum class TodoTyping : uint8_t { Redraw, Added, Close };
TodoTyping type_todo_unit(std::vector<TodoItem>& todos, std::string& input, char16_t unit,
                          std::optional<char16_t>& pending, const std::function<std::optional<std::string>()>& paste);
// The entry closes: with `commit` a text that is not blank becomes an item. True when one was added.
bool close_todo_input(std::vector<TodoItem>& todos, std::optional<std::string>& input, bool commit);

// The wheel over the to-do list: with more than four rows, one row per notch (a notch
// toward the user scrolls down), kept within the rows; nothing when the list does not scroll.
std::optional<float> todo_wheel_target(float target, size_t rows, float delta);

// The remaining time of the focus round now (a running round counts down to its deadline).
double focus_remaining_seconds(const FocusTimer& focus, Instant now);
double focus_mode_seconds(FocusMode mode);

} // namespace orlu

#include "tools/tool_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/text.h"
#include "tools/text_input.h"

namespace orlu {
namespace {

constexpr float ROW_HEIGHT = 24;
constexpr uint32_t DRINK_ML = 250;

HotArea area(float left, float top, float right, float bottom, HitTag tag, uint64_t index = 0) {
    return HotArea{left, top, right, bottom, HitTarget{tag, index}};
}

Instant after(Instant now, double seconds) {
    return now + std::chrono::duration_cast<MonoClock::duration>(Seconds(seconds));
}

void pause_focus(FocusTimer& focus, Instant now) {
    focus.remaining = Seconds(focus_remaining_seconds(focus, now));
    focus.deadline.reset();
}

void set_paused(FocusTimer& focus, FocusMode mode) {
    focus.mode = mode;
    focus.remaining = Seconds(focus_mode_seconds(mode));
    focus.deadline.reset();
}

float lower_scroll_to_items(const std::vector<TodoItem>& todos, float target) {
    float most = std::max(0.0f, static_cast<float>(todos.size()) - 4.0f);
    return std::min(target, most);
}

} // namespace

double focus_mode_seconds(FocusMode mode) {
    switch (mode) {
    case FocusMode::Focus: return FOCUS_SECONDS;
    case FocusMode::ShortBreak: return SHORT_BREAK_SECONDS;
    case FocusMode::LongBreak: return LONG_BREAK_SECONDS;
    }
    return FOCUS_SECONDS;
}

double focus_remaining_seconds(const FocusTimer& focus, Instant now) {
    if (focus.deadline) return seconds_between(now, *focus.deadline);
    return std::max(0.0, focus.remaining.count());
}

std::vector<TodoRowView> todo_visible_rows(const std::vector<TodoItem>& todos, bool input_open, float scroll) {
    std::vector<TodoRowView> order;
    if (input_open) order.push_back({0, true, 0});
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < todos.size(); ++i)
            if (todos[i].done == (pass == 1)) order.push_back({0, false, i});
    std::vector<TodoRowView> rows;
    for (size_t number = 0; number < order.size(); ++number) {
        TodoRowView row = order[number];
        row.offset = static_cast<float>(number) - scroll;
        if (row.offset > -1 && row.offset < 4) rows.push_back(row);
    }
    return rows;
}

std::vector<HotArea> tool_page_hit_regions(ToolPage page, IslandStyle style, const std::vector<TodoItem>& todos,
                                           bool input_open, float scroll) {
    float b = style == IslandStyle::Floating ? 8.0f : 0.0f;
    std::vector<HotArea> areas;
    switch (page) {
    case ToolPage::Water:
        areas.push_back(area(98, 126 + b, 178, 148 + b, HitTag::WaterAdd));
        areas.push_back(area(183, 124 + b, 209, 150 + b, HitTag::WaterRemove));
        areas.push_back(area(213, 124 + b, 239, 150 + b, HitTag::WaterReminder));
        break;
    case ToolPage::Focus: {
        constexpr float CELLS[5][2] = {{282, 308.5f}, {313.5f, 340}, {345, 371.5f}, {376.5f, 403}, {408, 442}};
        for (uint64_t i = 0; i < 5; ++i)
            areas.push_back(area(CELLS[i][0], 79.5f + b, CELLS[i][1], 113.5f + b, HitTag::FocusPreset, i));
        areas.push_back(area(282, 39 + b, 364, 61 + b, HitTag::FocusStartPause));
        areas.push_back(area(416, 37 + b, 442, 63 + b, HitTag::FocusReset));
        areas.push_back(area(416, 115 + b, 442, 141 + b, HitTag::FocusSwitch));
        break;
    }
    case ToolPage::Todo: {
        areas.push_back(area(98, 126 + b, 194, 148 + b, HitTag::TodoAdd));
        float t = 42 + b;
        for (const TodoRowView& row : todo_visible_rows(todos, input_open, scroll)) {
            if (row.input) continue;
            float y = t + ROW_HEIGHT * row.offset;
            if (y < t - 2 || y + ROW_HEIGHT > t + 98) continue;
            areas.push_back(area(250, y, 274, y + ROW_HEIGHT, HitTag::TodoRow, row.index));
            areas.push_back(area(418, y, 442, y + ROW_HEIGHT, HitTag::TodoDelete, row.index));
            areas.push_back(area(274, y, 418, y + ROW_HEIGHT, HitTag::TodoCheck, row.index));
        }
        break;
    }
    case ToolPage::Other: break;
    }
    return areas;
}

std::string format_litres(uint32_t ml) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(static_cast<float>(ml) / 1000.0f));
    std::string litres = text;
    while (!litres.empty() && litres.back() == '0') litres.pop_back();
    while (!litres.empty() && litres.back() == '.') litres.pop_back();
    return litres.empty() ? "0" : litres;
}

ToolActionEffects apply_tool_page_action(ToolRecords r, HitTag tag, uint64_t index, Instant now,
                                         double focus_round_cap) {
    ToolActionEffects effects;
    effects.handled = true;
    FocusTimer& focus = r.focus;
    switch (tag) {
    case HitTag::FocusStartPause:
        if (focus.deadline) {
            pause_focus(focus, now);
        } else {
            double remaining = focus.remaining.count();
            if (focus_round_cap > 0 && focus.mode == FocusMode::Focus) remaining = std::min(remaining, focus_round_cap);
            focus.deadline = after(now, remaining);
        }
        break;
    case HitTag::FocusReset:
        focus.deadline.reset();
        focus.remaining = Seconds(focus_mode_seconds(focus.mode));
        break;
    case HitTag::FocusSwitch:
        if (focus.mode != FocusMode::Focus) {
            set_paused(focus, FocusMode::Focus);
        } else {
            focus.mode = FocusMode::ShortBreak;
            focus.remaining = Seconds(SHORT_BREAK_SECONDS);
            focus.deadline = after(now, SHORT_BREAK_SECONDS);
        }
        break;
    case HitTag::FocusPreset: {
        FocusMode wanted = index == 4 ? FocusMode::LongBreak : FocusMode::Focus;
        if (wanted != focus.mode) set_paused(focus, wanted);
        break;
    }
    case HitTag::WaterAdd:
        // Saturates: a day's count never wraps round to a small number.
        r.water.ml = r.water.ml > UINT32_MAX - DRINK_ML ? UINT32_MAX : r.water.ml + DRINK_ML;
        r.water.remind_from = now;
        r.water.last_added = now;
        r.water_due = false;
        effects.write_water = true;
        break;
    case HitTag::WaterRemove:
        r.water.ml = r.water.ml < DRINK_ML ? 0 : r.water.ml - DRINK_ML;
        effects.write_water = true;
        break;
    case HitTag::TodoRow:
    case HitTag::TodoCheck:
        if (index < r.todos.size()) {
            r.todos[index].done = !r.todos[index].done;
            effects.save_todos = true;
        }
        break;
    case HitTag::TodoDelete:
        if (index < r.todos.size()) {
            r.todos.erase(r.todos.begin() + static_cast<std::ptrdiff_t>(index));
            effects.save_todos = true;
            effects.clear_spring_map = true;
            r.todo_scroll.target = lower_scroll_to_items(r.todos, r.todo_scroll.target);
        }
        break;
    case HitTag::TodoAdd:
        if (!r.todo_input) {
            r.todo_input = std::string();
            r.todo_scroll.target = 0;
            effects.take_keyboard = true;
        }
        break;
    case HitTag::WaterReminder:
        r.settings.water_remind = r.settings.water_remind == WaterRemind::Off ? WaterRemind::Every60 : WaterRemind::Off;
        r.water.remind_from = now;
        r.water_due = false;
        effects.save_settings = true;
        break;
    default: effects.handled = false; break;
    }
    return effects;
}

bool close_todo_input(std::vector<TodoItem>& todos, std::optional<std::string>& input, bool commit) {
    if (!input) return false;
    std::string text(trim(*input));
    input.reset();
    if (!commit || text.empty()) return false;
    todos.push_back(TodoItem{std::move(text), false});
    return true;
}

TodoTyping type_todo_unit(std::vector<TodoItem>& todos, std::string& input, char16_t unit,
                          std::optional<char16_t>& pending, const std::function<std::optional<std::string>()>& paste) {
    switch (classify_input_unit(unit)) {
    case InputKey::Backspace: remove_last_char(input); return TodoTyping::Redraw;
    case InputKey::Enter: {
        std::string text(trim(input));
        if (text.empty()) return TodoTyping::Close;
        todos.push_back(TodoItem{std::move(text), false});
        input.clear();
        return TodoTyping::Added;
    }
    case InputKey::Escape: return TodoTyping::Close;
    case InputKey::Paste:
        if (auto pasted = paste ? paste() : std::nullopt) {
            std::string_view first = *pasted;
            first = first.substr(0, first.find('\n'));
            if (first.ends_with('\r')) first.remove_suffix(1);
            // A paste is not held to the typing limit, only to the item's.
            size_t room = TODO_TEXT_LIMIT - std::min(TODO_TEXT_LIMIT, utf8_char_count(input));
            input += utf8_prefix_chars(trim(first), room);
        }
        return TodoTyping::Redraw;
    case InputKey::Ignored: return TodoTyping::Redraw;
    case InputKey::Text: type_input_unit(input, unit, pending, TODO_TYPING_LIMIT); return TodoTyping::Redraw;
    }
    return TodoTyping::Redraw;
}

std::optional<float> todo_wheel_target(float target, size_t rows, float delta) {
    if (rows <= 4) return std::nullopt;
    return std::clamp(target - delta / 120.0f, 0.0f, static_cast<float>(rows) - 4.0f);
}

} // namespace orlu

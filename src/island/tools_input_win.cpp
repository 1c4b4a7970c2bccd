// The everyday tools' side of the island's handlers: loading and saving their records,
// clicks, presses, the wheel, typing, the clipboard history, drops and drag-out.
// UI thread only.
#include "island/tools_win.h"

#include <shellapi.h>

#include <cmath>
#include <cstdlib>

#include "core/env.h"
#include "core/log.h"
#include "island/island_actions.h"
#include "island/island_timers.h"
#include "island/island_window.h"
#include "platform/clipboard_win.h"
#include "platform/win_strings.h"
#include "tools/drop_target_win.h"
#include "tools/data_files.h"
#include "tools/tool_pages.h"

namespace orlu {
namespace {

int64_t unix_now() {
    // The system's precise file time: 100 ns ticks since 1601; 0 before 1970.
    FILETIME file{};
    GetSystemTimePreciseAsFileTime(&file);
    uint64_t ticks = (static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
    constexpr uint64_t EPOCH_TICKS = 116444736000000000ull;
    return ticks < EPOCH_TICKS ? 0 : static_cast<int64_t>((ticks - EPOCH_TICKS) / 10000000ull);
}

void save_history(const App& app) {
    save_clipboard_history(app.tools.clipboard_history, app.settings.clip_persist);
}

// A shorter focus round for the end-to-end checks (ORLU_FOCUS_SECONDS); 0 when unset.
double focus_round_cap() {
    static const double cap = [] {
        auto value = env_var("ORLU_FOCUS_SECONDS");
        if (!value) return 0.0;
        double seconds = std::atof(value->c_str());
        return seconds > 0 ? seconds : 0.0;
    }();
    return cap;
}

bool handle_shelf_click(App& app, const HitTarget& target) {
    ToolsState& tools = app.tools;
    auto i = static_cast<size_t>(target.index);
    switch (target.tag) {
    case HitTag::ShelfTab:
        if (i > 2) return true;
        if (i != 2) finish_note_editing(app, HandBack::Yes);
        tools.shelf_tab = static_cast<ShelfTab>(i);
        return true;
    case HitTag::ShelfFile:
        // Opening happens only here, on the user's click.
        if (i < tools.shelf.size())
            ShellExecuteW(nullptr, L"open", to_wide(tools.shelf[i].path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return true;
    case HitTag::ShelfRemove:
        if (i >= tools.shelf.size()) return true;
        app.shelf_thumbnails.erase(tools.shelf[i].path);
        tools.shelf.erase(tools.shelf.begin() + static_cast<std::ptrdiff_t>(i));
        save_shelf(tools.shelf);
        app.spring_map.clear();
        return true;
    case HitTag::ShelfClear:
        if (tools.shelf_tab == ShelfTab::Files) {
            tools.shelf.clear();
            app.shelf_thumbnails.clear();
            save_shelf(tools.shelf);
        } else {
            tools.clipboard_history.clear();
            save_history(app);
        }
        app.spring_map.clear();
        return true;
    case HitTag::ClipboardCopy:
        if (i < tools.clipboard_history.size() && set_clipboard_text(app.hwnd, tools.clipboard_history[i].text)) {
            // The clipboard change that follows moves the text to the top: row 0 flashes.
            tools.copied_clip = 0;
            tools.clipboard_copied_at = MonoClock::now();
        }
        return true;
    case HitTag::ClipboardDelete:
        if (i >= tools.clipboard_history.size()) return true;
        tools.clipboard_history.erase(tools.clipboard_history.begin() + static_cast<std::ptrdiff_t>(i));
        save_history(app);
        app.spring_map.clear();
        return true;
    case HitTag::NoteBox:
        if (!app.typing_note) {
            app.typing_note = true;
            take_keyboard_focus(app);
        }
        return true;
    default: return false;
    }
}

} // namespace

void load_tools(App& app) {
    if (!app.settings.shelf_clear_start) app.tools.shelf = load_shelf();
    if (app.settings.clip_persist) app.tools.clipboard_history = load_clipboard_history();
    app.tools.note = load_note();
    app.tools.todos = load_todos();
}

void save_tools_at_exit(App& app) {
    // The note is written when its input ends; ending the island ends it too.
    if (app.typing_note) save_note(app.tools.note);
}

void finish_note_editing(App& app, HandBack hand_back) {
    if (!app.typing_note) return;
    app.typing_note = false;
    save_note(app.tools.note);
    write_event_log("note box left");
    release_keyboard(app, hand_back);
    redraw(app);
}

void finish_todo_typing(App& app, bool commit, HandBack hand_back) {
    if (!app.tools.todo_input) return;
    write_event_log(commit ? "todo entry closed, committed" : "todo entry closed");
    if (close_todo_input(app.tools.todos, app.tools.todo_input, commit)) save_todos(app.tools.todos);
    release_keyboard(app, hand_back);
    redraw(app);
}

void end_tool_inputs(App& app, HandBack hand_back) {
    finish_todo_typing(app, true, hand_back);
    finish_note_editing(app, hand_back);
}

void end_tool_inputs_for_click(App& app, const HitTarget& target) {
    if (target.tag != HitTag::TodoAdd) finish_todo_typing(app, true, HandBack::Yes);
    if (target.tag != HitTag::NoteBox) finish_note_editing(app, HandBack::Yes);
    app.tools.shelf_press.pressed = false;
}

bool handle_tools_click(App& app, const HitTarget& target) {
    write_event_log("tool click " + std::to_string(static_cast<int>(target.tag)) + " " + std::to_string(target.index));
    if (handle_shelf_click(app, target)) {
        start_frames(app);
        redraw(app);
        return true;
    }
    ToolRecords records{app.focus,        app.water,          app.water_due,
                        app.tools.todos,  app.tools.todo_input, app.settings,
                        app.springs[SPRING_TODO_SCROLL]};
    ToolActionEffects effects =
        apply_tool_page_action(records, target.tag, target.index, MonoClock::now(), focus_round_cap());
    if (!effects.handled) return false;
    if (effects.write_water) (void)write_data_file("water.txt", water_file_text(app.water));
    if (effects.save_todos) save_todos(app.tools.todos);
    if (effects.save_settings) save_settings(app.settings);
    if (effects.clear_spring_map) app.spring_map.clear();
    if (effects.take_keyboard) take_keyboard_focus(app);
    start_frames(app);
    redraw(app);
    return true;
}

void note_shelf_press(App& app, const HitTarget& target, float x, float y) {
    bool on_file = target.tag == HitTag::ShelfFile && current_page_kind(app) == PageKind::Shelf;
    app.tools.shelf_press = {on_file, static_cast<size_t>(target.index), x, y};
}

void track_shelf_press(App& app, float x, float y) {
    ShelfPress& press = app.tools.shelf_press;
    if (!press.pressed || std::abs(x - press.x) + std::abs(y - press.y) <= 6) return;
    press.pressed = false;
    PostMessageW(app.hwnd, MSG_SHELF_DRAG_OUT, press.index, 0);
}

bool tools_wheel(App& app, float y, int delta) {
    float b = app.settings.style == IslandStyle::Floating ? 8.0f : 0.0f;
    PageKind page = current_page_kind(app);
    if (page == PageKind::Shelf && y > 64 + b) {
        ToolsState& tools = app.tools;
        bool clips = tools.shelf_tab == ShelfTab::Clipboard;
        float& target = clips ? tools.clipboard_scroll : tools.shelf_files_scroll;
        size_t count = clips ? tools.clipboard_history.size() : tools.shelf.size();
        auto next = shelf_wheel_target(tools.shelf_tab, count, target, static_cast<float>(delta));
        if (!next) return false;
        target = *next;
        spring_target(app.spring_map, clips ? CLIPBOARD_SCROLL_KEY : SHELF_FILES_SCROLL_KEY, target, 420, 1);
        start_frames(app);
        return true;
    }
    if (page == PageKind::Todo && y > 50 + b) {
        size_t rows = app.tools.todos.size() + (app.tools.todo_input ? 1 : 0);
        Spring& scroll = app.springs[SPRING_TODO_SCROLL];
        auto next = todo_wheel_target(scroll.target, rows, static_cast<float>(delta));
        if (!next) return false;
        scroll.target = *next;
        start_frames(app);
        return true;
    }
    return false;
}

void follow_tools_command(App& app, const DecodedCommand& command) {
    using Kind = DecodedCommand::Kind;
    if (command.kind == Kind::Group && command.group == CommandGroup::ClipKeep) {
        size_t keep = clip_keep_count(app.settings.clip_keep);
        if (app.tools.clipboard_history.size() > keep) app.tools.clipboard_history.resize(keep);
        save_history(app);
        return;
    }
    if (command.kind != Kind::Single) return;
    switch (command.single) {
    case Command::ToggleClipPersist: save_history(app); return;
    case Command::ClearClipboard:
        app.tools.clipboard_history.clear();
        save_history(app);
        redraw(app);
        return;
    case Command::ClearShelf:
        app.tools.shelf.clear();
        app.shelf_thumbnails.clear();
        save_shelf(app.tools.shelf);
        redraw(app);
        return;
    default: return;
    }
}

std::optional<float> running_focus_seconds(const App& app) {
    if (!app.focus.deadline) return std::nullopt;
    return static_cast<float>(focus_remaining_seconds(app.focus, MonoClock::now()));
}

// ---- entry points that borrow the App themselves (island_window.h) ----

bool note_input_active() {
    return with_app([](App& app) { return app.typing_note; }, false);
}

void handle_note_char(wchar_t unit) {
    with_app([unit](App& app) {
        if (!app.typing_note) return;
        HWND window = app.hwnd;
        auto paste = [window] { return read_clipboard_for_history(window); };
        if (type_note_unit(app.tools.note, static_cast<char16_t>(unit), app.tools.pending_surrogate, paste) ==
            NoteTyping::Finish) {
            finish_note_editing(app, HandBack::Yes);
            return;
        }
        redraw(app);
    });
}

bool todo_input_active() {
    return with_app([](App& app) { return app.tools.todo_input.has_value(); }, false);
}

void handle_todo_char(wchar_t unit) {
    with_app([unit](App& app) {
        if (!app.tools.todo_input) return;
        HWND window = app.hwnd;
        auto paste = [window] { return read_clipboard_text(window); };
        TodoTyping typed = type_todo_unit(app.tools.todos, *app.tools.todo_input, static_cast<char16_t>(unit),
                                          app.tools.pending_surrogate, paste);
        if (typed == TodoTyping::Close) {
            finish_todo_typing(app, false, HandBack::Yes);
            return;
        }
        if (typed == TodoTyping::Added) {
            save_todos(app.tools.todos);
            app.springs[SPRING_TODO_SCROLL].target = 0;
            start_frames(app);
        }
        redraw(app);
    });
}

void on_clipboard_update() {
    if (!clipboard_changed()) return; // a forged update: the text there was seen already
    with_app([](App& app) {
        if (!app.settings.clip_history) return;
        std::optional<std::string> text = read_clipboard_for_history(app.hwnd);
        if (!text) return;
        // The text itself is never logged: it may be anything the user copied.
        if (!record_clip(app.tools.clipboard_history, std::move(*text), unix_now(),
                         clip_keep_count(app.settings.clip_keep)))
            return;
        save_history(app);
        write_event_log("clipboard captured");
        if (island_open(app) && current_page_kind(app) == PageKind::Shelf) redraw(app);
    });
}

namespace {

void set_drag_hover(App& app, bool entered) {
    app.drag_hovering = entered;
    if (entered) {
        if (app.tucked) set_tucked(app, false);
        if (auto shelf = find_page(app, PageKind::Shelf)) go_to_page(app, *shelf);
        app.tools.shelf_tab = ShelfTab::Files;
        app.auto_collapse_at.reset();
        open_island(app);
    } else if (!app.pointer.inside) {
        app.auto_collapse_at = MonoClock::now() + std::chrono::milliseconds(COLLAPSE_AFTER_DRAG_LEAVE_MS);
        SetTimer(app.hwnd, TIMER_COLLAPSE, COLLAPSE_AFTER_DRAG_LEAVE_MS, nullptr);
    }
    start_frames(app);
}

} // namespace

// Any program can post this message: it counts only when the drop target's own calls say the
// same (a drag is over the island, or none is).
void on_drag_hover(WPARAM entered) {
    with_app([entered](App& app) {
        if ((entered != 0) != file_drag_in_progress()) {
            write_event_log("drag hover from outside ignored");
            return;
        }
        set_drag_hover(app, entered != 0);
    });
}

void end_stale_drag_hover(App& app) {
    if (app.drag_hovering && !file_drag_in_progress()) set_drag_hover(app, false);
}

void on_files_dropped() {
    with_app([](App& app) {
        std::vector<std::string> paths = take_pending_drops();
        app.drag_hovering = false;
        size_t added = add_dropped_paths(app.tools.shelf, paths, unix_now());
        write_event_log("shelf drop " + std::to_string(paths.size()) + " added " + std::to_string(added));
        if (added > 0) {
            save_shelf(app.tools.shelf);
            app.tools.shelf_files_scroll = 0;
        }
        if (!app.pointer.inside) {
            app.auto_collapse_at = MonoClock::now() + std::chrono::milliseconds(COLLAPSE_AFTER_DROP_MS);
            SetTimer(app.hwnd, TIMER_COLLAPSE, COLLAPSE_AFTER_DROP_MS, nullptr);
        }
        start_frames(app);
    });
}

void on_shelf_drag_out(WPARAM index) {
    std::optional<std::string> path;
    with_app([&](App& app) {
        if (index < app.tools.shelf.size()) path = app.tools.shelf[index].path;
    });
    // The drag runs its own message loop; the App is free meanwhile.
    if (path) drag_file_out(*path);
}

} // namespace orlu

// The island's window procedure: a routing table, one line per message.
// UI thread only. Every handler borrows the App for the length of its message; a message
// that finds the App borrowed (inside the tray menu's modal loop) is dropped.
#include "island/island_window.h"
#include "island/rest_frames.h"

#include <windowsx.h>

#include "core/env.h"
#include "island/agent_island.h"
#include "island/app.h"
#include "core/log.h"
#include "island/commands_win.h"
#include "island/copydata.h"
#include "island/hit_test_win.h"
#include "island/island_actions.h"
#include "island/island_services.h"
#include "island/island_timers.h"
#include "island/launch_mode.h"
#include "island/tools_win.h"
#include "island/notices_win.h"
#include "island/status_handlers_win.h"
#include "island/tray.h"
#include "platform/message_memory_win.h"
#include "platform/user_input_win.h"

namespace orlu {
namespace {

// {8FFEE2C6-2D01-46BE-ADB9-398ADDC5B4FF}
constexpr GUID MONITOR_BRIGHTNESS = {0x8ffee2c6, 0x2d01, 0x46be, {0xad, 0xb9, 0x39, 0x8a, 0xdd, 0xc5, 0xb4, 0xff}};

void on_destroy() {
    if (auto app = take_app()) drop_app(std::move(app));
    PostQuitMessage(0);
}

// Quit and WM_CLOSE: the window is destroyed only while no handler holds the App, so that
// WM_DESTROY can take it and drop it whole.
void on_close(HWND window) {
    if (app_cell().borrowed()) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    // The tray menu, for one, leaves the island active.
    with_app(give_up_activation);
    DestroyWindow(window);
}

// Another window has the keyboard: the inputs end without handing it anywhere.
void end_lost_inputs(App& app) {
    end_page_inputs(app, HandBack::No);
    leave_ask_input(app, GiveBackFocus::No);
}

void on_kill_focus(HWND to) {
    if (event_log_enabled()) {
        wchar_t name[64] = L"";
        if (to) GetClassNameW(to, name, 64);
        HWND fg = GetForegroundWindow();
        wchar_t fgname[64] = L"";
        if (fg) GetClassNameW(fg, fgname, 64);
        char buf[300];
        snprintf(buf, sizeof buf, "kill focus to %p %ls fg %p %ls", (void*)to, name, (void*)fg, fgname);
        write_event_log(buf);
    }
    with_app([to](App& app) {
        if (keyboard_lost_to_remapping(app, to)) {
            take_keyboard_back(app);
            PostMessageW(app.hwnd, MSG_RETAKE_KEYBOARD, 0, 0);
            return;
        }
        end_lost_inputs(app);
    });
}

void on_retake_keyboard() {
    with_app([](App& app) {
        if (!confirm_keyboard_taken_back(app)) end_lost_inputs(app);
    });
}

bool on_set_cursor() {
    return with_app(
        [](App& app) {
            if (!app.pointer.inside || island_hit_test(app, app.pointer.x, app.pointer.y).is_none()) return false;
            if (HCURSOR hand = LoadCursorW(nullptr, IDC_HAND)) SetCursor(hand);
            return true;
        },
        false);
}

LRESULT on_mouse_activate() {
    return with_app(
        [](App& app) -> LRESULT {
            bool typing = app.tools.todo_input.has_value() || app.typing_reply || app.typing_note || app.ask_focused;
            return typing ? MA_ACTIVATE : MA_NOACTIVATE;
        },
        static_cast<LRESULT>(MA_NOACTIVATE));
}

// Only the documented tags and sizes; the message filter is never relaxed for them.
std::optional<LRESULT> on_copy_data(HWND window, const COPYDATASTRUCT* data) {
    if (!data) return std::nullopt;
    CopyDataKind kind = classify_copydata(data->dwData, data->lpData, data->cbData);
    std::string_view payload(static_cast<const char*>(data->lpData), kind == CopyDataKind::Rejected ? 0 : data->cbData);
    switch (kind) {
    case CopyDataKind::Rejected: return std::nullopt;
    case CopyDataKind::HookEvent:
        return answer_hook_event(payload, [window](const Json& event) { return on_agent_message(window, event); })
                   ? TRUE
                   : FALSE;
    case CopyDataKind::ShelfPaths: drop_paths_on_shelf(window, split_shelf_paths(payload)); return TRUE;
    }
    return std::nullopt;
}

// One typed unit into whichever input is open; none for no input.
std::optional<LRESULT> type_unit(wchar_t code) {
    bool asked = with_app(
        [code](App& app) {
            if (!app.ask_focused) return false;
            handle_ask_char(app, code);
            return true;
        },
        false);
    if (asked) return 0;
    if (note_input_active()) return handle_note_char(code), 0;
    if (reply_input_active()) return on_reply_input_char(code), 0;
    if (todo_input_active()) return handle_todo_char(code), 0;
    return std::nullopt;
}

bool any_input_open() {
    bool asking = with_app([](App& app) { return app.ask_focused; }, false);
    return asking || note_input_active() || reply_input_active() || todo_input_active();
}

void on_key_down(WPARAM virtual_key, LPARAM key_data) {
    UINT key = key_of_message(virtual_key, key_data);
    KeyReading reading = read_key_down(key);
    with_app([&](App& app) { app.user_typing.key_down(key, reading); });
}

void on_key_up(WPARAM virtual_key, LPARAM key_data) {
    UINT key = key_of_message(virtual_key, key_data);
    KeyReading reading = read_key_up(key);
    with_app([&](App& app) { app.user_typing.key_up(key, reading); });
}

// Typed text reaches the inputs only while the island is the foreground window and has the
// keyboard, and only when a real key made it: any program can post characters, Backspaces and
// Enter while the user types, which is exactly when the island has the keyboard.
std::optional<LRESULT> on_char(HWND window, WPARAM unit, LPARAM key_data) {
    if (!window_has_keyboard(window)) return std::nullopt;
    auto code = static_cast<wchar_t>(unit);
    UINT key = key_of_typed_unit(key_data);
    KeyReading reading = read_typed_key(key);
    if (!with_app([&](App& app) { return app.user_typing.take(code, key, reading); }, false)) {
        if (any_input_open())
            write_event_log(std::string("typed unit refused, not the user's: key ") +
                            (reading.down_for_message ? "down" : "up") + " for the message, origin " +
                            std::to_string(static_cast<int>(reading.origin)));
        return 0;
    }
    return type_unit(code);
}

// An input method's composed text goes to the open input as the user's typing, read from the
// input context rather than taken as the WM_IME_CHAR and WM_CHAR messages that would follow
// (which anyone can post). Without an open input the system's handling goes on.
std::optional<LRESULT> on_ime_composition(HWND window, LPARAM changes) {
    constexpr LPARAM RESULT_STRING = 0x0800; // GCS_RESULTSTR
    if (!(changes & RESULT_STRING) || !window_has_keyboard(window) || !any_input_open()) return std::nullopt;
    std::optional<std::wstring> text = read_composition_result(window);
    if (!with_app([](App& app) { return app.user_typing.take_composition(); }, false)) {
        write_event_log("composition refused, not the user's");
        return 0;
    }
    if (text)
        for (wchar_t code : *text) type_unit(code);
    return 0;
}

void on_timer(HWND window, uintptr_t id) {
    // A one-shot timer is killed before its handler borrows the App.
    if (is_one_shot_timer(id)) KillTimer(window, id);
    switch (id) {
    case TIMER_TICK: second_tick(); return;
    case TIMER_COLLAPSE:
    case TIMER_HOVER_INTENT: on_collapse_timer(); return;
    case TIMER_UNTUCK_HOVER: on_untuck_hover_timer(); return;
    case TIMER_FRAME: on_frame_timer(); return;
    case TIMER_CARET: on_caret_timer(); return;
    case TIMER_BLINK: blink_face(window); return;
    case TIMER_HUD_HIDE: on_hud_hide_timer(); return;
    case TIMER_HUD_POLL: on_hud_poll_timer(); return;
    case TIMER_CARD_ARMING:
        if (!with_app(on_card_arming_timer)) SetTimer(window, id, *retry_delay_for_unserved_timer(id), nullptr);
        return;
    case TIMER_KEYS_SETTLE:
        // Only this timer re-arms the keyboard watch after a key: one the App was too busy
        // for comes back.
        if (!with_app(on_keys_settled)) SetTimer(window, id, *retry_delay_for_unserved_timer(id), nullptr);
        return;
    default: return;
    }
}

void on_hotkey(WPARAM id) {
    switch (id) {
    case HOTKEY_TOGGLE: on_toggle_hotkey(); return;
    case HOTKEY_TUCK: on_tuck_hotkey(); return;
    case HOTKEY_ASK: open_ask_with_focus(); return;
    case HOTKEY_OCR: start_ocr_capture(); return;
    default: return;
    }
}

// Any program can post or send this message with any lParam: the setting is read only from
// a sent message, through reads that cannot fault.
void on_power_broadcast(WPARAM event, LPARAM data) {
    if (event == PBT_APMPOWERSTATUSCHANGE) return on_power_status_change();
    if (event != PBT_POWERSETTINGCHANGE) return;
    auto setting = read_power_setting(data);
    if (!setting || setting->setting != MONITOR_BRIGHTNESS || setting->data.size() <= 3) return;
    uint32_t value = 0;
    std::memcpy(&value, setting->data.data(), sizeof(value));
    on_brightness_change(value);
}

// Any program can post WM_COMMAND with any code (toggling the agents' hooks, the autostart
// value, every setting), so the window takes none: the tray menu hands its choice back and
// the settings window calls run_command. ORLU_COMMAND_MESSAGES lets end-to-end tests drive
// commands this way.
void on_command_message(WPARAM wparam) {
    static const bool accepted = env_var("ORLU_COMMAND_MESSAGES").has_value();
    if (accepted) with_app([wparam](App& app) { run_command(app, LOWORD(wparam)); });
}

void on_tray_callback(LPARAM event) {
    UINT mouse = LOWORD(event);
    if (mouse == WM_LBUTTONUP || mouse == WM_RBUTTONUP) show_tray_menu();
}

void redraw_when_idle(App& app) {
    if (!app.animating) redraw(app);
}

// The private messages; false for an id this window does not serve.
bool on_private_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case MSG_TRAY_CALLBACK: on_tray_callback(lparam); return true;
    case MSG_MEDIA_CHANGED: with_app(redraw_when_idle); return true;
    case MSG_STATUS_CHANGED: on_status_changed(); return true;
    case MSG_OPEN_SETTINGS: on_open_settings(wparam); return true;
    case MSG_VOLUME_CHANGED: on_volume_changed(wparam, lparam); return true;
    case MSG_AUDIO_DEVICE_CHANGED: on_audio_device_changed(); return true;
    case MSG_SETTINGS_PREVIEW: on_settings_preview_message(wparam); return true;
    case MSG_DRAG_HOVER: on_drag_hover(wparam); return true;
    case MSG_FILES_DROPPED: on_files_dropped(); return true;
    case MSG_SHELF_DRAG_OUT: on_shelf_drag_out(wparam); return true;
    case MSG_NOTIFICATIONS_CHANGED: on_notifications_changed(); return true;
    case MSG_CALENDAR_READY:
        with_app([](App& app) {
            if (current_page_kind(app) == PageKind::Calendar) redraw_when_idle(app);
        });
        return true;
    case MSG_ASK_RESULT_READY:
        with_app([](App& app) {
            if (island_open(app) && current_page_kind(app) == PageKind::Ask) redraw(app);
        });
        return true;
    case MSG_OCR_RESULT_READY: on_ocr_result_ready(); return true;
    case MSG_OCR_ISLAND_BACK: with_app(redraw_whole); return true;
    case MSG_RETAKE_KEYBOARD: on_retake_keyboard(); return true;
    default: return false;
    }
}

// After Explorer restarts, the icon comes back with the same record.
bool on_registered_message(UINT message, WPARAM wparam) {
    return with_app(
        [message, wparam](App& app) {
            if (on_shell_hook_message(app, message, wparam)) return true;
            if (app.taskbar_created == 0 || app.taskbar_created != message) return false;
            Shell_NotifyIconW(NIM_ADD, &app.tray_icon);
            return true;
        },
        false);
}

std::optional<LRESULT> route(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY: on_destroy(); return 0;
    case WM_CLOSE: on_close(window); return 0;
    case WM_ENDSESSION: if (wparam) with_app(save_tools_at_exit); return 0;
    case WM_KILLFOCUS: on_kill_focus(reinterpret_cast<HWND>(wparam)); return std::nullopt;
    case WM_SETCURSOR: return on_set_cursor() ? std::optional<LRESULT>(TRUE) : std::nullopt;
    case WM_MOUSEACTIVATE: return on_mouse_activate();
    case WM_COPYDATA: return on_copy_data(window, reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED: with_app(relayout); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: on_key_down(wparam, lparam); return std::nullopt;
    case WM_KEYUP:
    case WM_SYSKEYUP: on_key_up(wparam, lparam); return std::nullopt;
    case WM_CHAR: return on_char(window, wparam, lparam);
    case WM_IME_COMPOSITION: return on_ime_composition(window, lparam);
    case WM_COMMAND: on_command_message(wparam); return 0;
    case WM_TIMER: on_timer(window, wparam); return 0;
    case WM_MOUSEMOVE: on_mouse_move(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); return 0;
    case WM_LBUTTONDOWN: on_left_button_down(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); return 0;
    case WM_LBUTTONUP: on_left_button_up(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); return 0;
    case WM_RBUTTONUP: on_right_button_up(); return 0;
    case WM_MOUSEWHEEL:
        on_mouse_wheel(window, GET_WHEEL_DELTA_WPARAM(wparam), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_MOUSELEAVE: on_mouse_leave(); return 0;
    case WM_POWERBROADCAST: on_power_broadcast(wparam, lparam); return TRUE;
    case WM_HOTKEY: on_hotkey(wparam); return 0;
    case WM_INPUT: with_app(on_keyboard_input); return std::nullopt; // the system frees the input
    case WM_CLIPBOARDUPDATE: on_clipboard_update(); return 0;
    case WM_MEASUREITEM: return measure_tray_item(reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)) ? std::optional<LRESULT>(TRUE) : std::nullopt;
    case WM_DRAWITEM: return draw_tray_item(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)) ? std::optional<LRESULT>(TRUE) : std::nullopt;
    default: break;
    }
    if (message > WM_APP && message <= WM_APP + 49) {
        if (on_private_message(message, wparam, lparam)) return 0;
        return std::nullopt;
    }
    if (message >= 0xC000 && message <= 0xFFFF && on_registered_message(message, wparam)) return 0;
    return std::nullopt;
}

} // namespace

LRESULT CALLBACK island_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    std::optional<LRESULT> answer = route(window, message, wparam, lparam);
    // A collapse that a hold kept back comes round once the message has ended the hold.
    if (message != WM_DESTROY) with_app([](App& app) { rearm_released_collapse(app); });
    if (answer) return *answer;
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace orlu

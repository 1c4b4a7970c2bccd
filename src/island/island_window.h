#pragma once
// The island window (class OrluNotchWindow) and its window procedure.
// UI thread only.
#include <windows.h>

#include <cstdint>

#include "tools/drop_target_win.h" // MSG_DRAG_HOVER, MSG_FILES_DROPPED, MSG_SHELF_DRAG_OUT
#include "tools/ocr_win.h"         // MSG_OCR_RESULT_READY

namespace orlu {

inline constexpr wchar_t ISLAND_WINDOW_CLASS[] = L"OrluNotchWindow";
inline constexpr wchar_t ISLAND_WINDOW_TITLE[] = L"Orlu";

// Private messages besides those app.h names for the workers.
inline constexpr UINT MSG_OPEN_SETTINGS = WM_APP + 3;
inline constexpr UINT MSG_VOLUME_CHANGED = WM_APP + 20;
inline constexpr UINT MSG_AUDIO_DEVICE_CHANGED = WM_APP + 21;
inline constexpr UINT MSG_SETTINGS_PREVIEW = WM_APP + 30;
inline constexpr UINT MSG_ASK_RESULT_READY = WM_APP + 48;
inline constexpr UINT MSG_RETAKE_KEYBOARD = WM_APP + 45;

LRESULT CALLBACK island_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- pointer input (island_input_win.cpp) ----
void on_mouse_move(int x, int y);
void on_left_button_down(int x, int y);
void on_left_button_up(int x, int y);
void on_right_button_up();
void on_mouse_wheel(HWND window, int delta, int screen_x, int screen_y);
void on_mouse_leave();

// ---- timers, hotkeys, power and previews (island_handlers_win.cpp) ----
void on_collapse_timer();
void on_untuck_hover_timer();
void on_hud_hide_timer();
void on_hud_poll_timer();
void on_toggle_hotkey();
void on_tuck_hotkey();
void open_ask_with_focus();
void on_brightness_change(uint32_t value);
void on_power_status_change();
bool reply_input_active();
// A preview of the settings window (its own call: the window lives in this process).
void show_settings_preview(uint32_t id);
// MSG_SETTINGS_PREVIEW, which only another program sends: ignored but for tests.
void on_settings_preview_message(WPARAM id);

// ---- data and system messages (island_handlers_win.cpp) ----
void on_clipboard_update();
void on_open_settings(WPARAM page);
void on_volume_changed(WPARAM volume, LPARAM muted);
void on_audio_device_changed();
void on_drag_hover(WPARAM entered);
void on_files_dropped();
void on_shelf_drag_out(WPARAM index);
void on_ocr_result_ready();

// ---- the one-second tick and the face's blink (second_tick_win.cpp) ----
void second_tick();
void blink_face(HWND window);

} // namespace orlu

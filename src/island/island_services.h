#pragma once
// Services the island's window procedure calls that other subsystems provide: the agent
// intake (agent_island_win.cpp), the text inputs (ask_input_win.cpp, tools_input_win.cpp,
// agent_island_win.cpp), the screen-text capture (ocr_capture_win.cpp) and the HUD
// (hud_win.cpp). island_services_win.cpp ends the page inputs together.
// UI thread only.
#include <windows.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "render/hud.h"
#include "tools/drop_target_win.h"

namespace orlu {

struct App;

// A parsed hook event; true when it was applied (borrows the App itself).
bool on_agent_message(HWND island, const Json& event);

// Paths that another process puts on the shelf: drop_paths_on_shelf (tools/drop_target_win.h).

// The text inputs of the pages, for WM_CHAR.
void handle_ask_char(App& app, wchar_t unit);
// A pointer over the island that no WM_MOUSEMOVE reported is taken as a move there
// (island_input_win.cpp).
void notice_unreported_pointer(App& app);
bool note_input_active();
void handle_note_char(wchar_t unit);
bool todo_input_active();
void handle_todo_char(wchar_t unit);
void on_reply_input_char(wchar_t unit);
// Ends the inputs that are open (WM_KILLFOCUS and clicks elsewhere).
enum class HandBack : uint8_t { No, Yes };
void end_page_inputs(App& app, HandBack hand_back);
// The to-do entry (committed) and the note (island/tools_win.h).
void end_tool_inputs(App& app, HandBack hand_back);

void start_ocr_capture();

// The HUD (hud_win.cpp): a request from any producer, shown when its setting allows and
// the island is collapsed; its timeout, served every frame and by TIMER_HUD_HIDE; the
// Caps Lock and keyboard-language poll, woken by the keyboard watch below and run every
// sixteenth frame.
void show_hud(App& app, const HudShow& hud);
void tick_hud(App& app);
void poll_keyboard_hud(App& app);
// While the Caps Lock and language HUDs are on, the poll runs when a key is struck anywhere
// (raw input), the foreground window changes or the shell tells of a new language; with
// them off nothing of it runs. On a key: on_keyboard_input, then TIMER_KEYS_SETTLE's
// on_keys_settled. on_shell_hook_message answers the shell hook window's message.
void watch_keyboard(App& app);
void on_keyboard_input(App& app);
void on_keys_settled(App& app);
bool on_shell_hook_message(App& app, UINT message, WPARAM code);

} // namespace orlu

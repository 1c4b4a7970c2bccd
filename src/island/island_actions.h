#pragma once
// The island's transitions on the App: each runs the portable transition of
// island_state.h and then does what its effects ask (the sound, the timers, the frames,
// the keyboard focus).
// UI thread only, with the App borrowed by the caller.
#include "island/app.h"
#include "island/island_services.h"

namespace orlu {

void apply_island_effects(App& app, const IslandEffects& effects);

void open_island(App& app);
void collapse_island(App& app);
void toggle_expanded(App& app);
void set_tucked(App& app, bool tucked);
void check_deadlines(App& app);
// After every message: a collapse that a hold kept back comes round once the hold ends.
void rearm_released_collapse(App& app);
// The to-do input and waiting agent prompts, which hold the auto-collapse too.
OuterHold outer_hold(const App& app);

void focus_ask_input(App& app);
void leave_ask_input(App& app, GiveBackFocus give_back);
// The reply box and the note take the keyboard focus the same way as the ask box.
void take_keyboard_focus(App& app);
// The island stops being the active window, when it is (as it goes, and once its inputs
// have closed): see release_keyboard.
void give_up_activation(App& app);
// An input of the island has closed: the island is no-activate again, and with hand_back the
// window the island took the keyboard from gets it back. When no input of the island is
// left open and the island is still the active window, it stops being active, even with no
// window to hand the keyboard to.
void release_keyboard(App& app, HandBack hand_back);
// Whether losing the keyboard to `to` (WM_KILLFOCUS) is the loss that Wine's X11 driver
// causes right after the island took it. The inputs then stay open, and the island takes the
// keyboard back at once (take_keyboard_back, inside WM_KILLFOCUS, so that the keys Wine hands
// on after the loss reach the island), and once more on MSG_RETAKE_KEYBOARD when Wine's own
// change of the foreground, which sent WM_KILLFOCUS, did not leave it with the island
// (confirm_keyboard_taken_back). The latter is false when another window has the keyboard
// by then: the inputs end as on WM_KILLFOCUS.
bool keyboard_lost_to_remapping(App& app, HWND to);
void take_keyboard_back(App& app);
bool confirm_keyboard_taken_back(App& app);

void rebuild_pages(App& app);
void go_to_page(App& app, size_t index);

// The pointer in island units from a client position.
PointerState island_point(const App& app, int client_x, int client_y);

} // namespace orlu

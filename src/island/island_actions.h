#pragma once
// The island's transitions on the App: each runs the portable transition of
// island_state.h and then does what its effects ask (the sound, the timers, the frames,
// the keyboard focus).
// UI thread only, with the App borrowed by the caller.
#include "island/app.h"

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

void rebuild_pages(App& app);
void go_to_page(App& app, size_t index);

// The pointer in island units from a client position.
PointerState island_point(const App& app, int client_x, int client_y);

} // namespace orlu

#pragma once
// The everyday tools on the island: their records loaded with the App and saved at the
// end, the clicks, wheel turns, presses and typing of the Shelf, Focus, Water and To-do
// pages, the clipboard history, drops and drag-out, and the commands that clear the lists.
// UI thread only, with the App borrowed by the caller (the entry points of
// island_window.h borrow it themselves).
#include "island/app.h"
#include "island/commands.h"
#include "island/island_services.h"

namespace orlu {

// build_app: the shelf (unless it starts empty), the history (when kept), the note and the
// to-do list.
void load_tools(App& app);
// The island ends (WM_DESTROY, or Windows logging off): a note being typed is saved.
void save_tools_at_exit(App& app);

void finish_note_editing(App& app, HandBack hand_back);
void finish_todo_typing(App& app, bool commit, HandBack hand_back);
// A click on `target` first ends the inputs it does not belong to.
void end_tool_inputs_for_click(App& app, const HitTarget& target);

// The Shelf page's and the tool pages' click actions; false for another target.
bool handle_tools_click(App& app, const HitTarget& target);
// A press on a shelf file may become a drag-out; the move that goes far enough starts it.
void note_shelf_press(App& app, const HitTarget& target, float x, float y);
void track_shelf_press(App& app, float x, float y);
// The wheel over the shelf's lists and the to-do list; false when it turns the page instead.
bool tools_wheel(App& app, float y, int delta);

// The one-second tick: a drop state that the drop target no longer backs (a drag whose end
// was never told) ends.
void end_stale_drag_hover(App& app);

// The commands that clear or cut the lists, or change whether the history is kept.
void follow_tools_command(App& app, const DecodedCommand& command);

// The focus ring of the collapsed island: the remaining seconds while a round runs.
std::optional<float> running_focus_seconds(const App& app);

} // namespace orlu

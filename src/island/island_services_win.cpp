// The least forms of the services of island_services.h.
// UI thread only.
#include "island/island_services.h"

#include "island/agent_island.h"
#include "island/app.h"
#include "core/log.h"

namespace orlu {

// No shelf yet: the paths are noted and dropped.
void drop_paths_on_shelf(HWND, std::vector<std::string> paths) {
    write_event_log("shelf paths " + std::to_string(paths.size()));
}

// No text inputs yet but the ask box (island/ask_input_win.cpp): none is ever open, so
// nothing takes a character.
bool note_input_active() { return false; }
void handle_note_char(wchar_t) {}
bool todo_input_active() { return false; }
void handle_todo_char(wchar_t) {}
void end_page_inputs(App& app, HandBack hand_back) {
    app.typing_note = false;
    leave_reply_input(app, ReplySubmit::No, hand_back == HandBack::Yes);
    app.todo_input_open = false;
}

void start_ocr_capture() { write_event_log("ocr capture"); }


} // namespace orlu

// The least forms of the services of island_services.h.
// UI thread only.
#include "island/island_services.h"

#include "island/app.h"
#include "core/log.h"

namespace orlu {

// No session model yet: an event is not applied, so a child that would wait is released.
bool on_agent_message(HWND, const Json&) {
    write_event_log("agent event");
    return false;
}

// No text inputs yet but the ask box (island/ask_input_win.cpp), the to-do entry and the
// note (island/tools_input_win.cpp).
void on_reply_input_char(wchar_t) {}
void end_page_inputs(App& app, HandBack hand_back) {
    end_tool_inputs(app, hand_back); // the to-do entry and the note (island/tools_input_win.cpp)
    app.typing_reply = false;
}

void start_ocr_capture() { write_event_log("ocr capture"); }


} // namespace orlu

// The least forms of the services of island_services.h.
// UI thread only.
#include "island/island_services.h"

#include "island/agent_island.h"
#include "island/app.h"
#include "core/log.h"

namespace orlu {

// No text inputs yet but the ask box (island/ask_input_win.cpp), the to-do entry and the
// note (island/tools_input_win.cpp) and the reply box.
void end_page_inputs(App& app, HandBack hand_back) {
    end_tool_inputs(app, hand_back); // the to-do entry and the note (island/tools_input_win.cpp)
    leave_reply_input(app, ReplySubmit::No, hand_back == HandBack::Yes);
}

// The screen-text capture: island/ocr_capture_win.cpp.


} // namespace orlu

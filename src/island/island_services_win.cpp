// The page inputs ended together; the other services of island_services.h live with their
// subsystems.
// UI thread only.
#include "island/island_services.h"

#include "island/agent_island.h"
#include "island/app.h"

namespace orlu {

// The to-do entry and the note, then the reply box (not sent). The ask box is left by
// leave_ask_input (island/island_actions.h), whose focus hand-back has rules of its own.
void end_page_inputs(App& app, HandBack hand_back) {
    end_tool_inputs(app, hand_back);
    leave_reply_input(app, ReplySubmit::No, hand_back == HandBack::Yes);
}

} // namespace orlu

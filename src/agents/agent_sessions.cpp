#include "agents/agent_sessions.h"

namespace orlu {

std::vector<intptr_t> waiting_child_windows(const std::vector<AgentSession>& sessions) {
    std::vector<intptr_t> windows;
    auto add = [&](intptr_t window) {
        if (window != 0 && window != DEMO_ANSWER_WINDOW) windows.push_back(window);
    };
    for (const auto& session : sessions) {
        if (session.prompt) add(session.prompt->answer_window);
        if (session.reply_window) add(*session.reply_window);
    }
    return windows;
}

HooksStatus codex_hooks_status() { return {}; }

} // namespace orlu

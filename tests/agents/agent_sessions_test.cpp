#include "agents/agent_sessions.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(AgentSessions, WaitingChildrenInSessionOrderWithoutPlaceholders) {
    std::vector<AgentSession> sessions(4);
    sessions[0].prompt = PendingPrompt{101};
    sessions[0].reply_window = 102;
    sessions[1].prompt = PendingPrompt{DEMO_ANSWER_WINDOW};
    sessions[2].reply_window = 0;
    sessions[3].reply_window = 301;
    EXPECT_EQ(waiting_child_windows(sessions), (std::vector<intptr_t>{101, 102, 301}));
}

} // namespace
} // namespace orlu

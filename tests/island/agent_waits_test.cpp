#include "island/agent_waits.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

// Codex shows its own approval prompt only after the child ends: a Codex card is taken only
// where the island brings it in front of the user. Claude Code asks in its own dialog at the
// same time, so its card may wait where the user finds it later.
TEST(AgentWaits, CodexIsTakenOnlyWhereItsCardComesInFront) {
    struct Case {
        const char* name;
        CardReach reach;
        bool claude;
        bool codex;
    };
    const Case cases[] = {
        {"the island can show it", {}, true, true},
        {"the agent pages off", {.agents_on = false}, false, false},
        {"open when asked off", {.open_when_asked = false}, true, false},
        {"tucked away", {.tucked = true}, true, false},
        {"hidden for a full-screen window", {.suspended = true}, true, false},
        {"the Claude Code page off", {.claude_page = false}, true, true},
        {"Codex's automatic reviewer answers", {.codex_reviews = true}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(takes_permission_wait(AgentKind::Claude, c.reach), c.claude) << c.name;
        EXPECT_EQ(takes_permission_wait(AgentKind::Codex, c.reach), c.codex) << c.name;
    }
}

TEST(AgentWaits, ReplyWaitsOnlyWhereTheReplyBoxCanShow) {
    struct Case {
        const char* name;
        CardReach reach;
        bool session_known;
        bool taken;
    };
    const Case cases[] = {
        {"a followed session", {}, true, true},
        {"tucked: the box shows once the island opens", {.tucked = true}, true, true},
        {"the agent pages off", {.agents_on = false}, true, false},
        {"the Claude Code page off", {.claude_page = false}, true, false},
        {"a session the island does not follow", {}, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(takes_reply_wait(c.reach, c.session_known), c.taken) << c.name;
}

} // namespace
} // namespace orlu

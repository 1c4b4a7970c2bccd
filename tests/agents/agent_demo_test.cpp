#include "agents/agent_demo.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(AgentDemo, StepsPlayThroughTheSessionModel) {
    struct Case {
        uint32_t id;
        SessionState state;
        bool prompt;
        AgentKind agent;
    };
    const Case cases[] = {
        {PREVIEW_AGENT_PERMISSION, SessionState::NeedsYou, true, AgentKind::Claude},
        {PREVIEW_AGENT_QUESTION, SessionState::NeedsYou, true, AgentKind::Claude},
        {PREVIEW_AGENT_PLAN, SessionState::NeedsYou, true, AgentKind::Claude},
        {PREVIEW_AGENT_REPLY, SessionState::Done, false, AgentKind::Claude},
        {PREVIEW_CODEX_PERMISSION, SessionState::NeedsYou, true, AgentKind::Codex},
        {37, SessionState::Done, false, AgentKind::Claude}, // any other id plays the reply step
    };
    for (const Case& c : cases) {
        std::vector<AgentSession> sessions;
        for (int twice = 0; twice < 2; ++twice) {
            remove_demo_sessions(sessions);
            for (const Json& event : demo_events(c.id)) (void)apply_hook_event(sessions, event, Instant{});
        }
        ASSERT_EQ(sessions.size(), 1u) << c.id; // twice leaves one demo session
        const AgentSession& s = sessions[0];
        EXPECT_EQ(s.id, "orlu-demo");
        EXPECT_EQ(s.project, "orlu-demo");
        EXPECT_EQ(s.state, c.state) << c.id;
        EXPECT_EQ(s.agent, c.agent) << c.id;
        EXPECT_EQ(s.pending.has_value(), c.prompt) << c.id;
        if (s.pending) {
            EXPECT_EQ(s.pending->child.window, DEMO_ANSWER_WINDOW);
        }
    }
    EXPECT_TRUE(demo_events(PREVIEW_USAGE_LIMIT).empty());
}

TEST(AgentDemo, PromptsAsTheTryButtonsShowThem) {
    std::vector<AgentSession> sessions;
    for (const Json& event : demo_events(PREVIEW_AGENT_QUESTION)) (void)apply_hook_event(sessions, event, Instant{});
    const PendingPrompt& questions = *sessions[0].pending;
    ASSERT_EQ(questions.questions.size(), 2u);
    EXPECT_EQ(questions.questions[0].opts, (std::vector<std::string>{"Dark", "Light", "Follow Windows"}));
    EXPECT_EQ(questions.questions[1].opts, (std::vector<std::string>{"Header", "Sidebar"}));
    sessions.clear();
    for (const Json& event : demo_events(PREVIEW_AGENT_PERMISSION)) (void)apply_hook_event(sessions, event, Instant{});
    EXPECT_TRUE(sessions[0].pending->always);
    EXPECT_EQ(sessions[0].pending->detail, "npm install --save-dev vitest");
    sessions.clear();
    for (const Json& event : demo_events(PREVIEW_AGENT_REPLY)) (void)apply_hook_event(sessions, event, Instant{});
    EXPECT_EQ(sessions[0].reply_window, (WaitingChild{DEMO_ANSWER_WINDOW, ""}));
    EXPECT_EQ(make_demo_event({{"sid", "a"}, {"e", "x"}}, "Stop", {{"sid", "b"}, {"k", 1}}).dump(),
              R"({"sid":"b","e":"Stop","k":1})");
}

} // namespace
} // namespace orlu

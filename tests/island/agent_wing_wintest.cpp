// The collapsed island's agent wings follow the session that raised the signal, whichever
// agent's page was the last one open.
#include <gtest/gtest.h>

#include "island/agent_island.h"
#include "island/app.h"

namespace orlu {
namespace {

TEST(AgentWing, ShowsTheWorkingSessionAfterTheOtherAgentsPageWasOpen) {
    auto owned = std::make_unique<App>(); // large: not on the stack
    App& app = *owned;
    Instant start = MonoClock::now();
    Json prompt = *parse_json(R"({"e":"UserPromptSubmit","sid":"s1","cwd":"C:\\w","ag":"claude"})");
    (void)apply_hook_event(app.sessions, prompt, start);
    app.pages = {PageKind::Home, PageKind::ClaudeCode, PageKind::Codex};
    for (size_t page : {size_t{0}, size_t{1}, size_t{2}}) { // Home, Claude Code's own, Codex's
        app.page = page;
        auto wing = agent_wing(app, start + std::chrono::seconds(75));
        ASSERT_TRUE(wing) << "last page " << page;
        EXPECT_EQ(wing->elapsed, "1:15") << "last page " << page;
    }
}

} // namespace
} // namespace orlu

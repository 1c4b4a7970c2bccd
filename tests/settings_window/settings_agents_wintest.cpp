// The agent cards' status as the settings window copies it out of the App: the agent's most
// urgent session and the usage windows the last report left; neutral while the App is
// absent or busy.
#include <gtest/gtest.h>

#include "island/app.h"
#include "settings_window/settings_agents_win.h"

namespace orlu {
namespace {

TEST(SettingsAgentCards, ShowTheUsageWindowsAndStateTheAppHolds) {
    auto app = std::make_unique<App>();
    app->usage_limits[static_cast<size_t>(AgentKind::Codex)].five = LimitWindow{42, 1700000000};
    app->usage_limits[static_cast<size_t>(AgentKind::Codex)].week = LimitWindow{10, std::nullopt};
    Json request = *parse_json(
        R"({"e":"PermissionRequest","sid":"s1","cwd":"C:\\w","tool":"Bash","detail":"ls","ag":"claude","rh":1})");
    (void)apply_hook_event(app->sessions, request, MonoClock::now());
    install_app(std::move(app));

    AgentCardStatus codex = agent_card_status(CardAgent::Codex);
    EXPECT_EQ(codex.state, 4); // no Codex session
    EXPECT_EQ(codex.five_hour, (LimitWindow{42, 1700000000}));
    EXPECT_EQ(codex.weekly, (LimitWindow{10, std::nullopt}));
    AgentCardStatus claude = agent_card_status(CardAgent::Claude);
    EXPECT_EQ(claude.state, 0); // needs you
    EXPECT_FALSE(claude.five_hour);
    EXPECT_FALSE(claude.weekly);
    with_app([](App&) { EXPECT_FALSE(agent_card_status(CardAgent::Codex).five_hour); }); // busy: neutral

    std::unique_ptr<App> taken = take_app();
    EXPECT_FALSE(agent_card_status(CardAgent::Codex).five_hour); // absent: neutral
}

} // namespace
} // namespace orlu

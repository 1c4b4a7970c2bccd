#include "agents/agent_demo.h"

namespace orlu {

Json make_demo_event(const Json& base, std::string_view name, const Json& extra) {
    Json event = base;
    event["e"] = name;
    for (auto it = extra.begin(); it != extra.end(); ++it) event[it.key()] = it.value();
    return event;
}

std::vector<Json> demo_events(uint32_t id) {
    if (id == PREVIEW_USAGE_LIMIT) return {};
    Json base = Json::object();
    base["sid"] = DEMO_SESSION;
    base["cwd"] = "C:/Projects/orlu-demo";
    base["ag"] = id == PREVIEW_CODEX_PERMISSION ? "codex" : "claude";
    std::vector<Json> events;
    events.push_back(make_demo_event(base, "UserPromptSubmit", {{"prompt", "Add dark mode to the settings page"}}));
    switch (id) {
    case PREVIEW_AGENT_PERMISSION:
        events.push_back(make_demo_event(base, "PermissionRequest",
                                         {{"tool", "Bash"},
                                          {"detail", "npm install --save-dev vitest"},
                                          {"always", true},
                                          {"rh", DEMO_ANSWER_WINDOW}}));
        break;
    case PREVIEW_AGENT_QUESTION: {
        Json ask = Json::array();
        ask.push_back({{"q", "Which theme should be the default?"},
                       {"h", "Theme"},
                       {"multi", false},
                       {"opts", {"Dark", "Light", "Follow Windows"}}});
        ask.push_back({{"q", "Where should the toggle go?"}, {"h", "Toggle"}, {"multi", false}, {"opts", {"Header", "Sidebar"}}});
        events.push_back(make_demo_event(
            base, "PermissionRequest", {{"tool", "AskUserQuestion"}, {"rh", DEMO_ANSWER_WINDOW}, {"ask", ask}}));
        break;
    }
    case PREVIEW_AGENT_PLAN:
        events.push_back(make_demo_event(base, "PermissionRequest",
                                         {{"tool", "ExitPlanMode"},
                                          {"rh", DEMO_ANSWER_WINDOW},
                                          {"plan",
                                           {"Add a Theme setting with dark and light",
                                            "Draw the sidebar and cards from a palette",
                                            "Toggle in the header, saved with the settings"}}}));
        break;
    case PREVIEW_CODEX_PERMISSION:
        events.push_back(make_demo_event(
            base, "PermissionRequest",
            {{"tool", "apply_patch"}, {"detail", "settings.rs"}, {"always", false}, {"rh", DEMO_ANSWER_WINDOW}}));
        break;
    default:
        events.push_back(make_demo_event(base, "PreToolUse", {{"tool", "Edit"}, {"detail", "settings.rs"}}));
        events.push_back(make_demo_event(base, "Stop", Json::object()));
        events.push_back(make_demo_event(base, "ReplyWait", {{"rh", DEMO_ANSWER_WINDOW}}));
        break;
    }
    return events;
}

void remove_demo_sessions(std::vector<AgentSession>& sessions) {
    std::erase_if(sessions, [](const AgentSession& s) { return s.id == DEMO_SESSION; });
}

} // namespace orlu

#pragma once
// The agent page's demonstration for the settings window's try buttons: a scripted session
// "orlu-demo" played through the real event path. Its answer window is the placeholder
// DEMO_ANSWER_WINDOW, so answering it sends nothing and removes it.
// UI thread only (pure).
#include <cstdint>
#include <vector>

#include "agents/agent_sessions.h"
#include "core/json.h"

namespace orlu {

inline constexpr uint32_t PREVIEW_AGENT_PERMISSION = 10;
inline constexpr uint32_t PREVIEW_AGENT_QUESTION = 11;
inline constexpr uint32_t PREVIEW_AGENT_PLAN = 12;
inline constexpr uint32_t PREVIEW_AGENT_REPLY = 13;
inline constexpr uint32_t PREVIEW_USAGE_LIMIT = 14;
inline constexpr uint32_t PREVIEW_CODEX_PERMISSION = 15;
inline constexpr std::string_view DEMO_SESSION = "orlu-demo";

// A copy of `base` with "e" set, then the extra keys in their order (an existing key keeps
// its place and takes the new value).
Json make_demo_event(const Json& base, std::string_view name, const Json& extra);

// The events of one preview step, in order (the last one's outcome is the step's); empty
// for the usage-limit preview. Any unknown id plays as the reply step.
std::vector<Json> demo_events(uint32_t id);

void remove_demo_sessions(std::vector<AgentSession>& sessions);

} // namespace orlu

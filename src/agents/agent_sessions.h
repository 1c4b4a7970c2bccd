#pragma once
// The coding agents' sessions as the island follows them, as far as the island's own life
// needs them: the hook children that wait for an answer must be released when the island
// goes away. The session model fills these in from hook events.
// UI thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlu {

enum class AgentKind : uint8_t { Claude = 0, Codex = 1 };
enum class SessionState : uint8_t { NeedsYou = 0, Working = 1, Done = 2, Ready = 3 };

// A waiting hook child's answer window (an HWND as an integer); the settings previews'
// demonstration session uses DEMO_ANSWER_WINDOW, which is never sent to.
inline constexpr intptr_t DEMO_ANSWER_WINDOW = -7;

struct PendingPrompt {
    intptr_t answer_window = 0;
};

struct AgentSession {
    std::string id;
    AgentKind agent = AgentKind::Claude;
    SessionState state = SessionState::Ready;
    std::optional<PendingPrompt> prompt;
    std::optional<intptr_t> reply_window;
};

// The windows of the children still waiting, session by session: the prompt's answer
// window, then the reply-wait window; 0 and the demonstration placeholder are skipped.
std::vector<intptr_t> waiting_child_windows(const std::vector<AgentSession>& sessions);

struct HooksStatus {
    bool present = false;  // some hook of this program is installed
    bool complete = false; // every event carries this program's hook
};

// Codex's hooks.json as this program sees it (read with the Codex integration; for now
// nothing is installed).
HooksStatus codex_hooks_status();

} // namespace orlu

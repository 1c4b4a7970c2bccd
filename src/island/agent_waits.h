#pragma once
// Which waiting hook children the island takes, and which it refuses so that the child
// exits at once and the agent asks on its own instead of waiting for a card nobody sees.
// Pure; UI thread.
#include "agents/agent_sessions.h"

namespace orlu {

// Where a card or the reply box would show, as the island stands when the event arrives.
struct CardReach {
    bool agents_on = true;       // the "claude" setting: the agent pages show sessions
    bool open_when_asked = true; // "claude_ask": a prompt brings the island open on its page
    bool tucked = false;
    bool suspended = false;   // hidden while a full-screen window is in front
    bool claude_page = true;  // the Claude Code page is in the page list (the reply box's page)
    bool codex_reviews = false; // Codex's config hands its approvals to its automatic reviewer
};

// A permission request. Claude Code asks in its own dialog at the same time, so its card
// may wait wherever the user can still find it. Codex holds its own approval prompt back
// until the child ends: its card is taken only where the island puts it in front of the
// user at once, and never while Codex's own reviewer answers its requests: the review starts
// only once the child has ended.
bool takes_permission_wait(AgentKind agent, const CardReach& reach);

// A reply wait: only where the reply box can show, for a session the island follows.
bool takes_reply_wait(const CardReach& reach, bool session_known);

} // namespace orlu

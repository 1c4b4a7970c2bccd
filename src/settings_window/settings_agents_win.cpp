// UI thread only.
#include "settings_window/settings_agents_win.h"

#include <algorithm>

#include "island/app.h"

namespace orlu {

AgentCardStatus agent_card_status(CardAgent agent) {
    return with_app(
        [agent](App& app) {
            AgentCardStatus status;
            AgentKind kind = agent == CardAgent::Codex ? AgentKind::Codex : AgentKind::Claude;
            // The most urgent session decides (NeedsYou first).
            for (const AgentSession& session : app.sessions)
                if (session.agent == kind) status.state = std::min(status.state, static_cast<uint8_t>(session.state));
            // The windows as the last usage report left them; a passed reset is the painter's to show.
            const AgentLimits& limits = app.usage_limits[static_cast<size_t>(kind)];
            status.five_hour = limits.five;
            status.weekly = limits.week;
            return status;
        },
        AgentCardStatus{});
}

} // namespace orlu

/*
 * Decides, from the arguments alone, whether a hook child may wait.
 */
#include "island/agent_waits.h"

namespace orlu {

bool takes_permission_wait(AgentKind agent, const CardReach& reach) {
    if (!reach.agents_on) return false;
    if (agent == AgentKind::Claude) return true;
    // Any agent but Claude ends here: a default CardReach accepts, tucked alone refuses.
    return reach.open_when_asked && !reach.tucked && !reach.suspended && !reach.codex_reviews;
}

bool takes_reply_wait(const CardReach& reach, bool session_known) {
    return reach.agents_on && reach.claude_page && session_known;
}

} // namespace orlu

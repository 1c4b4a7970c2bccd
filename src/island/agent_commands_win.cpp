// UI thread only.
#include "island/agent_commands_win.h"

#include "agents/integration_win.h"

namespace orlu {

std::optional<std::string> toggle_agent_integration(IntegratedAgent agent) {
    IntegrationContext context = current_integration_context();
    bool claude = agent == IntegratedAgent::Claude;
    // Read afresh on each call, so the choice follows the configuration as it is now and not what
    // an earlier toggle did.
    HooksStatus status = claude ? claude_hooks_status(context) : codex_hooks_status(context);
    bool remove = status.any && status.complete; // a partial installation is completed instead
    // One of four calls runs: for Claude with some hooks but not all, remove is false and
    // install_claude_hooks() runs.
    Result<void> done = claude ? (remove ? disconnect_claude(context) : install_claude_hooks(context))
                               : (remove ? disconnect_codex(context) : install_codex_hooks(context));
    if (done.is_error()) return done.error().describe();
    return std::nullopt;
}

} // namespace orlu

#pragma once
// What a waiting hook child prints for the agent once the island has answered a permission
// request, and the typed reply of a reply wait. Pure functions.
#include "agents/child_modes.h"
#include "core/json.h"

#include <optional>
#include <string>

namespace orlu {

inline constexpr size_t KEPT_SUGGESTION_LIMIT = 6;

// Whether a permission suggestion may go back to Claude Code with an "always" answer:
// allow rules, directories, and any mode change but to bypassing permissions.
bool keep_permission_suggestion(const Json& suggestion);
// The suggestions of a hook input that an "always" answer passes on: the first
// KEPT_SUGGESTION_LIMIT that keep_permission_suggestion keeps, in their order.
Json kept_permission_suggestions(const Json& input);

Json allow_decision(const Json& tool_input);
Json allow_decision_value();

// {"hookSpecificOutput": {"hookEventName": "PermissionRequest", "decision": …}}, or none for
// a decision the agent does not know.
std::optional<Json> build_hook_output(HookAgent agent, const Json& input, const Json& reply);

// The trimmed "reply" of a reply-wait answer.
std::optional<std::string> reply_text(const Json& answer);

} // namespace orlu

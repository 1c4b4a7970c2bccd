#pragma once
// The integration context of the running program: the agents' files from the environment
// and this executable's path (and its short form for Codex's unquoted command).
#include "agents/integration.h"

namespace orlu {

IntegrationContext current_integration_context();

} // namespace orlu

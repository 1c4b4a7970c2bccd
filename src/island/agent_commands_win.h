#pragma once
// Connecting and disconnecting the coding agents from a command (113 Claude Code, 121
// Codex): a complete installation is removed, anything else is (re)installed.
// UI thread only.
#include <optional>
#include <string>

namespace orlu {

enum class IntegratedAgent : uint8_t { Claude, Codex };

// Nothing on success, else the error's text for the balloon.
std::optional<std::string> toggle_agent_integration(IntegratedAgent agent);

} // namespace orlu

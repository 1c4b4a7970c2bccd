#pragma once
// The agents' usage windows as the island keeps them, and the usage-limit warning: one
// warning per agent, threshold and five-hour reset time.
// UI thread only (pure over its inputs).
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "agents/agent_sessions.h"
#include "agents/usage.h"
#include "core/json.h"

namespace orlu {

struct AgentLimits {
    std::optional<LimitWindow> five;
    std::optional<LimitWindow> week;
};
// Indexed by AgentKind.
using UsageLimits = std::array<AgentLimits, 2>;

struct LimitWarning {
    int64_t resets = 0; // the five-hour window's reset time; 0 when it had none
    AgentKind agent = AgentKind::Claude;
    uint8_t threshold = 0;
    bool operator==(const LimitWarning&) const = default;
};

// The "claude_warn" option's threshold: 70, 80, 90, or none (off).
std::optional<uint8_t> warning_threshold(uint8_t option);

// The Limit HUD to show for a new warning.
struct LimitHud {
    AgentKind agent = AgentKind::Claude;
    uint8_t percent = 0; // rounded, 0..255
    float level = 0;     // used / 100
};

// Stores the windows of a Usage event (a window that does not parse leaves the stored one)
// and gives the warning to show, when one is due.
std::optional<LimitHud> apply_usage_event(UsageLimits& limits, std::vector<LimitWarning>& warnings, const Json& event,
                                          std::optional<uint8_t> threshold, int64_t unix_now);

} // namespace orlu

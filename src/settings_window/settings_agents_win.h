#pragma once
// What an agent card shows about one coding agent, copied out of the App without holding it.
// UI thread only.
#include <cstdint>
#include <optional>

#include "settings_window/settings_layout.h"

namespace orlu {

struct AgentCardStatus {
    uint8_t state = 4; // NeedsYou 0, Working 1, Done 2, Ready 3, 4 without a session
    std::optional<LimitWindow> five_hour;
    std::optional<LimitWindow> weekly;
};

// The neutral status when the App is absent or busy.
AgentCardStatus agent_card_status(CardAgent agent);

} // namespace orlu

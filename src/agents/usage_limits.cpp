/*
 * Keeps the latest windows of each agent and decides when a five-hour share deserves a warning.
 * The caller owns both the limits and the list of warnings and must pass the same ones each time,
 * since the list is what stops repeats.
 */
#include "agents/usage_limits.h"

#include <algorithm>
#include <cmath>

namespace orlu {

std::optional<uint8_t> warning_threshold(uint8_t option) {
    switch (option) {
    case 0: return 70;
    case 1: return 80;
    case 2: return 90;
    default: return std::nullopt;
    }
}

std::optional<LimitHud> apply_usage_event(UsageLimits& limits, std::vector<LimitWarning>& warnings, const Json& event,
                                          std::optional<uint8_t> threshold, int64_t unix_now) {
    if (!event.is_object()) return std::nullopt;
    // Any agent name other than "codex", or none, counts as Claude.
    AgentKind agent = json_string(event, "ag") == "codex" ? AgentKind::Codex : AgentKind::Claude;
    AgentLimits& stored = limits[static_cast<size_t>(agent)];
    auto window = [&](std::string_view key) -> std::optional<LimitWindow> {
        auto it = event.find(std::string(key));
        return it == event.end() ? std::nullopt : parse_limit_window(&*it);
    };
    if (auto five = window("five")) stored.five = five;
    if (auto week = window("week")) stored.week = week;

    // The stored window is judged, so an event without a five-hour window can still warn from an
    // earlier one.
    if (!threshold || !stored.five) return std::nullopt;
    float used = stored.five->used;
    int64_t key = stored.five->resets.value_or(0);
    // Once the reset time has passed, the stored share belongs to a finished window and counts as
    // zero.
    if (stored.five->resets && *stored.five->resets <= unix_now) {
        used = 0;
        key = 0;
    }
    if (used < static_cast<float>(*threshold)) return std::nullopt;
    LimitWarning warning{key, agent, *threshold};
    if (std::find(warnings.begin(), warnings.end(), warning) != warnings.end()) return std::nullopt;
    // Only the agent's latest warning is kept. After a warning at 80 percent, a rise to 85 with
    // the same reset stays quiet, but a new reset time or another threshold can warn again.
    std::erase_if(warnings, [agent](const LimitWarning& w) { return w.agent == agent; });
    warnings.push_back(warning);
    double percent = std::clamp(std::round(static_cast<double>(used)), 0.0, 255.0);
    return LimitHud{agent, static_cast<uint8_t>(percent), used / 100.0f};
}

} // namespace orlu

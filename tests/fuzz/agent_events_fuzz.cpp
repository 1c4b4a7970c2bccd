// The island's following of the agents' sessions: the input is a burst of hook events, one
// JSON value a line, as any process may send them, applied a second apart. No waiting child
// is forgotten (each is still waiting or was released, exactly once), the sessions keep
// their limits, and the usage windows stay within 0..100.
#include "agents/agent_sessions.h"
#include "agents/usage_limits.h"
#include "fuzz/fuzz_support.h"
#include "tools/data_files.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using namespace orlu;

// Before the event is applied: a reply wait belongs to a session already followed.
bool takes_a_wait(const Json& event, const std::vector<AgentSession>& sessions) {
    if (!event.is_object()) return false;
    auto sid = json_string(event, "sid");
    auto name = json_string(event, "e");
    if (!sid || sid->empty() || !name || (*name != "PermissionRequest" && *name != "ReplyWait")) return false;
    bool known = std::any_of(sessions.begin(), sessions.end(), [&](const AgentSession& s) { return s.id == *sid; });
    if (*name == "ReplyWait" && !known) return false;
    return answer_window_of(event).has_value();
}

// The demonstration's placeholder window is never answered nor listed.
std::vector<WaitingChild> answerable(std::vector<WaitingChild> children) {
    std::erase_if(children, [](const WaitingChild& child) { return child.window == DEMO_ANSWER_WINDOW; });
    return children;
}

bool same_children(std::vector<WaitingChild> a, std::vector<WaitingChild> b) {
    auto order = [](const WaitingChild& x, const WaitingChild& y) {
        return x.window != y.window ? x.window < y.window : x.token < y.token;
    };
    std::sort(a.begin(), a.end(), order);
    std::sort(b.begin(), b.end(), order);
    return a == b;
}

void require_window(const std::optional<LimitWindow>& window) {
    if (window) fuzz::require(std::isfinite(window->used) && window->used >= 0 && window->used <= 100);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<AgentSession> sessions;
    std::vector<WaitingChild> waiting; // what this test knows to be waiting
    UsageLimits limits;
    std::vector<LimitWarning> warnings;
    Instant now{};
    LineCursor lines(fuzz::text_of(data, size));
    while (auto line = lines.next_line()) {
        auto event = parse_json(*line);
        if (!event) continue;
        now += std::chrono::seconds(1);
        if (takes_a_wait(*event, sessions)) waiting.push_back({*answer_window_of(*event), json_string(*event, "tk").value_or("")});
        EventOutcome outcome = apply_hook_event(sessions, *event, now);
        for (const WaitingChild& released : outcome.releases) {
            auto found = std::find(waiting.begin(), waiting.end(), released);
            fuzz::require(found != waiting.end()); // released once, and only what waited
            waiting.erase(found);
        }
        fuzz::require(same_children(waiting_children(sessions), answerable(waiting)));
        if (outcome.turn_record) fuzz::require(outcome.turn_record->seconds <= seconds_between(Instant{}, now));

        for (const AgentSession& session : sessions) {
            fuzz::require(!session.id.empty() && session.history.size() <= HISTORY_LIMIT);
            if (session.todo) fuzz::require(session.todo->total != 0);
            if (auto seconds = turn_duration(session, now)) fuzz::require(*seconds >= 0);
            fuzz::require(std::count_if(sessions.begin(), sessions.end(),
                                        [&](const AgentSession& other) { return other.id == session.id; }) == 1);
        }

        if (event->is_object() && json_string(*event, "e") == "Usage") {
            auto hud = apply_usage_event(limits, warnings, *event, 80, 1'770'000'000);
            if (hud) fuzz::require(std::isfinite(hud->level) && hud->level >= 0 && hud->level <= 1);
            for (const auto& agent : limits) {
                require_window(agent.five);
                require_window(agent.week);
            }
        }
    }
    (void)sorted_sessions(sessions);
    // Every wait goes when its window does.
    release_orphaned_waits(sessions, [](intptr_t) { return false; }, now);
    fuzz::require(waiting_children(sessions).empty());
    return 0;
}

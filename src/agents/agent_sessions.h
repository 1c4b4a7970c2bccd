#pragma once
// The coding agents' sessions as the island follows them: one record per agent
// conversation, fed by hook events (apply_hook_event), read by the agent pages, the
// collapsed island's status and the settings window's cards.
// UI thread only (pure over its inputs: the caller passes the instant).
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/json.h"

namespace orlu {

enum class AgentKind : uint8_t { Claude = 0, Codex = 1 };
// Lower is more urgent.
enum class SessionState : uint8_t { NeedsYou = 0, Working = 1, Done = 2, Ready = 3 };

// A waiting hook child's answer window (an HWND as an integer); the settings previews'
// demonstration session uses DEMO_ANSWER_WINDOW, which is never sent to nor checked.
inline constexpr intptr_t DEMO_ANSWER_WINDOW = -7;
inline constexpr size_t HISTORY_LIMIT = 30;

// How long a hook child waits for the island's answer to a permission request. Claude Code
// shows its own dialog meanwhile. Codex shows its approval prompt only once the child has
// ended, so its terminal is held for the whole wait: long enough to read the card and
// click, short enough that whoever answers in the terminal gets the prompt back soon.
// The installed hook time-outs lie 10 s above.
inline constexpr unsigned CLAUDE_PERMISSION_WAIT_SECONDS = 300;
inline constexpr unsigned CODEX_PERMISSION_WAIT_SECONDS = 30;

enum class ActivityKind : uint8_t {
    Idle,
    Thinking,
    Edit,
    Read,
    Run,
    Search,
    Browse,
    SubAgent,
    PlanUpdate,
    OtherTool,
    Waiting,
};
inline constexpr size_t ACTIVITY_KIND_COUNT = 11;

struct Activity {
    ActivityKind kind = ActivityKind::Idle;
    std::string text; // empty for Idle, Thinking and PlanUpdate
    bool operator==(const Activity&) const = default;
};

enum class ToolOutcome : uint8_t { Failed = 0, Succeeded = 1, Running = 2 };

struct ToolCallEntry {
    Activity activity;
    Instant at{};
    ToolOutcome outcome = ToolOutcome::Running;
};

struct TodoProgress {
    std::string now;
    uint32_t done = 0;
    uint32_t total = 0; // never 0 when set
    bool operator==(const TodoProgress&) const = default;
};

struct Question {
    std::string q;
    std::string h;
    std::vector<std::string> opts;
    bool multi = false;
};

enum class PromptKind : uint8_t { Permission = 0, Questions = 1, Plan = 2 };

// A waiting child: its answer window and the token it sent with the event, which every
// answer carries back.
struct WaitingChild {
    intptr_t window = 0;
    std::string token;
    bool operator==(const WaitingChild&) const = default;
};

struct PendingPrompt {
    PromptKind kind = PromptKind::Permission;
    std::vector<Question> questions; // Questions
    std::vector<std::string> plan;   // Plan
    std::string tool;
    std::string detail;
    std::vector<std::string> answers; // one per answered question, in order
    std::vector<uint32_t> chosen;     // ticked options of the current multi-select question
    std::string plan_file;            // Plan without lines: the plan file's name, if any
    Instant arrived_at{};
    WaitingChild child;
    bool always = false;
    bool always_session = false; // what "always" passes on lasts for the session only
    // The tool call the prompt asks for: its tool_use_id (from the one running PreToolUse of
    // the same call; "" when none or several match) and its tool_call_key.
    std::string call_id;
    std::string call;
    // The sub-agent that asks ("" for the session's main agent), and its kind.
    std::string agent_id;
    std::string agent_type;
};

// A tool call between its PreToolUse and its PostToolUse.
struct RunningCall {
    std::string id;   // tool_use_id, "" when the event gave none
    std::string call; // tool_call_key
    std::string agent_id;
};
inline constexpr size_t RUNNING_CALLS_LIMIT = 32;

struct AgentSession {
    std::string id;
    AgentKind agent = AgentKind::Claude;
    std::string project;
    std::string prompt; // the current turn's prompt
    SessionState state = SessionState::Ready;
    Instant state_changed_at{};
    Instant last_event_at{};
    Activity activity;
    std::vector<ToolCallEntry> history; // oldest first, at most HISTORY_LIMIT
    std::optional<TodoProgress> todo;
    std::optional<Instant> turn_started_at;
    std::optional<Instant> turn_ended_at;
    std::set<std::string> files;
    uint32_t commands = 0;
    bool failed = false;
    bool turn_logged = false; // the current turn's Stop made its record; a wake-up's Stop makes none
    std::optional<PendingPrompt> pending;
    std::optional<WaitingChild> reply_window; // a "--reply" child waiting for a typed reply
    std::vector<RunningCall> running_calls;   // oldest first, at most RUNNING_CALLS_LIMIT
};

struct TurnRecord {
    std::string project;
    std::string prompt;
    uint32_t seconds = 0;
    uint32_t files = 0;
    uint32_t commands = 0;
    AgentKind agent = AgentKind::Claude;
    bool ok = true;
};

struct EventOutcome {
    std::vector<WaitingChild> releases; // children to release with an empty answer, in order
    std::optional<TurnRecord> turn_record;
    bool prompt_arrived = false;
    std::optional<SessionState> attention; // NeedsYou or Done
};

// Applies one hook event at `now`; never fails (a value without a non-empty "sid" is ignored).
// A waiting prompt is released by the events of its own agent (the session's main agent, or
// the sub-agent that asks) that end the wait, a PostToolUse or PostToolUseFailure only when
// it is the end of the prompt's own tool call, and by SessionEnd; while it waits, the
// session stays NeedsYou whatever else the agents do.
EventOutcome apply_hook_event(std::vector<AgentSession>& sessions, const Json& event, Instant now);

// The answer window named by an event's "rh": an integer that fits 64 signed bits and is not 0.
std::optional<intptr_t> answer_window_of(const Json& event);

std::optional<double> turn_duration(const AgentSession& session, Instant now);
// State ascending, then the newest state change first; stable.
std::vector<AgentSession> sorted_sessions(const std::vector<AgentSession>& sessions);

// The short name of a tool: leading "mcp__" removed, then the part after the last "__".
std::string short_tool_name(std::string_view tool);

// The windows of the children still waiting, session by session: the prompt's answer
// window, then the reply-wait window; 0 and the demonstration placeholder are skipped.
std::vector<WaitingChild> waiting_children(const std::vector<AgentSession>& sessions);

unsigned permission_wait_seconds(AgentKind agent);

// The one-second tick's pruning: sessions silent for 10,800 s (NeedsYou, Working) or
// 1,800 s (Done, Ready) go, without releasing their children. True when any went.
inline constexpr double SESSION_ACTIVE_LIMIT = 10800;
inline constexpr double SESSION_IDLE_LIMIT = 1800;
bool prune_sessions(std::vector<AgentSession>& sessions, Instant now);

// Clears the prompts and reply waits whose window `alive` no longer finds (the demo's
// placeholder always counts as alive). A prompt whose child went before its wait was out
// was ended by the agent: answered or cancelled in the agent's own dialog, so nothing waits
// and nothing runs; a NeedsYou session is then Done (its turn's clock stopped), or Ready
// when no turn had started. A tool that does run sends PostToolUse and makes it Working.
// A child that gave up at the end of its wait leaves the agent's own prompt asking: the
// session stays NeedsYou. True when anything changed.
using WindowAlive = bool (*)(intptr_t window);
bool release_orphaned_waits(std::vector<AgentSession>& sessions, WindowAlive alive, Instant now);

// Codex prompts handed back to Codex's own terminal prompt (the island stopped showing
// their cards, or shows another card than theirs): the prompts are cleared but the one of
// the session `shown` names, the sessions still need the user, and the children to release
// with the empty answer are returned. The demonstration's prompt stays.
std::vector<WaitingChild> give_back_codex_prompts(std::vector<AgentSession>& sessions,
                                                  std::optional<std::string_view> shown = std::nullopt);

// The prompt to bring forward once the shown card is gone: one of a session of
// `page_agent` (any agent when none) before one of another agent, the longest waiting first.
struct WaitingPrompt {
    std::string session_id;
    AgentKind agent = AgentKind::Claude;
    bool operator==(const WaitingPrompt&) const = default;
};
std::optional<WaitingPrompt> next_waiting_prompt(const std::vector<AgentSession>& sessions,
                                                 std::optional<AgentKind> page_agent);

} // namespace orlu

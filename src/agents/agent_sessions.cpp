/*
 * Folds JSON hook events into a vector of session records that the caller owns, and answers
 * queries about it. apply_hook_event finds or creates the session, ends the waits the event
 * settles, updates the bookkeeping and only then decides whether the state changes; that order
 * matters, because a prompt still pending at the end holds the session at NeedsYou. Nothing here
 * sends an answer: children to release are handed back to the caller, each with its token. The
 * remaining functions age, sort or search the same records, and two of them clear waits outside
 * the event path.
 */
#include "agents/agent_sessions.h"

#include <algorithm>
#include <limits>

#include "agents/hook_event.h"
#include "core/text.h"

namespace orlu {
namespace {

// A missing field and an empty one look the same to callers. The matching code relies on it: an
// empty "aid" is the main agent, and an empty "tuid" or "call" means not known.
std::string str_of(const Json& event, std::string_view key) { return json_string(event, key).value_or(""); }

bool bool_of(const Json& event, std::string_view key) { return json_bool(event, key).value_or(false); }

// A non-negative JSON integer as its low 32 bits; anything else is 0.
std::optional<uint32_t> count_of(const Json& event, std::string_view key) {
    auto it = event.find(std::string(key));
    if (it == event.end()) return std::nullopt;
    // The cast keeps the low 32 bits, so 4294967297 reads as 1.
    if (it->is_number_unsigned()) return static_cast<uint32_t>(it->get<uint64_t>());
    if (it->is_number_integer() && it->get<int64_t>() >= 0) return static_cast<uint32_t>(it->get<int64_t>());
    return std::nullopt;
}

// Splits at both slash kinds and keeps the last piece that is not empty, so "C:\work\app\" gives
// "app". A path of separators alone has no such piece and comes back whole.
std::string last_component(std::string_view path) {
    std::string_view last;
    size_t start = 0;
    // After a trailing separator start equals the size; substr still accepts that and yields an
    // empty piece, which leaves `last` as it was.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        std::string_view piece = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (!piece.empty()) last = piece;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::string(last.empty() ? path : last);
}

std::string token_of(const Json& event) { return str_of(event, "tk"); }

enum class ToolClass : uint8_t { Empty, Edit, Read, Run, Search, Browse, SubAgent, Plan, Other };

// Names match exactly, case included. An empty name is kept apart from an unknown one: the first
// shows as Thinking, the second as OtherTool under its short name.
ToolClass classify_tool(std::string_view tool) {
    struct Row {
        std::string_view name;
        ToolClass kind;
    };
    static constexpr Row TOOLS[] = {
        {"Edit", ToolClass::Edit},       {"Write", ToolClass::Edit},          {"MultiEdit", ToolClass::Edit},
        {"NotebookEdit", ToolClass::Edit}, {"apply_patch", ToolClass::Edit},  {"Read", ToolClass::Read},
        {"Bash", ToolClass::Run},        {"shell", ToolClass::Run},           {"PowerShell", ToolClass::Run},
        {"local_shell", ToolClass::Run}, {"exec_command", ToolClass::Run},    {"unified_exec", ToolClass::Run},
        {"Grep", ToolClass::Search},     {"Glob", ToolClass::Search},         {"WebFetch", ToolClass::Browse},
        {"WebSearch", ToolClass::Browse}, {"web_search", ToolClass::Browse},  {"Task", ToolClass::SubAgent},
        {"Agent", ToolClass::SubAgent},  {"spawn_agent", ToolClass::SubAgent}, {"TodoWrite", ToolClass::Plan},
        {"update_plan", ToolClass::Plan},
    };
    if (tool.empty()) return ToolClass::Empty;
    for (const Row& row : TOOLS)
        if (row.name == tool) return row.kind;
    return ToolClass::Other;
}

// PreToolUse: the activity of the tool call, and what it adds to the turn.
Activity pre_tool_use(AgentSession& session, const Json& event, Instant now) {
    std::string tool = str_of(event, "tool");
    std::string detail = str_of(event, "detail");
    Activity activity;
    switch (classify_tool(tool)) {
    case ToolClass::Empty: activity = {ActivityKind::Thinking, ""}; break;
    case ToolClass::Edit:
        activity = {ActivityKind::Edit, detail};
        // A set, so a file edited three times in a turn counts once in the turn's record.
        if (!detail.empty()) session.files.insert(detail);
        break;
    case ToolClass::Read: activity = {ActivityKind::Read, detail}; break;
    case ToolClass::Run:
        activity = {ActivityKind::Run, detail};
        // Counted when the call starts, so a command that fails later still counts.
        ++session.commands;
        break;
    case ToolClass::Search: activity = {ActivityKind::Search, detail}; break;
    case ToolClass::Browse: activity = {ActivityKind::Browse, detail}; break;
    case ToolClass::SubAgent: activity = {ActivityKind::SubAgent, detail}; break;
    case ToolClass::Plan: {
        activity = {ActivityKind::PlanUpdate, ""};
        auto total = count_of(event, "todo_total");
        if (total && *total != 0)
            session.todo = TodoProgress{str_of(event, "todo_now"), count_of(event, "todo_done").value_or(0), *total};
        break;
    }
    case ToolClass::Other: activity = {ActivityKind::OtherTool, short_tool_name(tool)}; break;
    }
    // A turn that began without a prompt event gets its start from its first tool; a start already
    // set is kept.
    if (!session.turn_started_at) session.turn_started_at = now;
    // The entry stays Running until a PostToolUse or PostToolUseFailure in apply_hook_event gives
    // it an outcome.
    session.history.push_back({activity, now, ToolOutcome::Running});
    // Drops from the front, where the oldest entries are: the 31st call removes the first.
    if (session.history.size() > HISTORY_LIMIT)
        session.history.erase(session.history.begin(),
                              session.history.begin() + static_cast<ptrdiff_t>(session.history.size() - HISTORY_LIMIT));
    return activity;
}

// The first `limit` string elements, each clipped to `clip` characters.
std::vector<std::string> capped_strings(const Json& array, size_t limit, size_t clip) {
    std::vector<std::string> out;
    if (!array.is_array()) return out;
    for (const Json& item : array) {
        // Only kept strings count towards the limit: with a limit of 2, ["a", 5, "b"] gives both
        // "a" and "b".
        if (out.size() >= limit) break;
        if (item.is_string()) out.push_back(clip_text(item.get_ref<const std::string&>(), clip));
    }
    return out;
}

// The card keeps of a prompt what a hook child ever sends (the child's own limits): an event
// forged with thousands of options or megabytes of text costs the island no more than that.
PendingPrompt prompt_of(const Json& event, intptr_t window, Instant now) {
    PendingPrompt prompt;
    auto ask = event.find("ask");
    auto plan = event.find("plan");
    // Questions win over a plan when an event carries both. An empty "ask" falls through to the
    // plan check, and with neither the kind stays Permission.
    if (ask != event.end() && ask->is_array() && !ask->empty()) {
        prompt.kind = PromptKind::Questions;
        for (const Json& item : *ask) {
            if (prompt.questions.size() >= QUESTION_LIMIT) break;
            Question question;
            // An element that is not an object still takes its place as a blank question, so
            // positions keep matching the event's array, up to the limit.
            if (item.is_object()) {
                question.q = clip_text(str_of(item, "q"), QUESTION_CLIP);
                question.h = clip_text(str_of(item, "h"), HEADER_CLIP);
                question.multi = bool_of(item, "multi");
                if (auto opts = item.find("opts"); opts != item.end())
                    question.opts = capped_strings(*opts, OPTION_LIMIT, OPTION_CLIP);
            }
            prompt.questions.push_back(std::move(question));
        }
    } else if (plan != event.end() && plan->is_array()) {
        prompt.kind = PromptKind::Plan;
        prompt.plan = capped_strings(*plan, PLAN_LINES, PLAN_LINE_CLIP);
        // The file name is only the stand-by for a plan that gave no lines.
        if (prompt.plan.empty()) prompt.plan_file = clip_text(str_of(event, "plan_file"), SHORT_DETAIL_CLIP);
    }
    prompt.tool = str_of(event, "tool");
    prompt.detail = str_of(event, "detail");
    prompt.always = bool_of(event, "always");
    // Has a meaning only together with `always`, so it is forced to false without it.
    prompt.always_session = prompt.always && bool_of(event, "always_session");
    prompt.arrived_at = now;
    prompt.child = {window, token_of(event)};
    prompt.call = str_of(event, "call");
    // Often empty for a permission request; apply_hook_event then fills it through call_id_of.
    prompt.call_id = str_of(event, "tuid");
    prompt.agent_id = str_of(event, "aid");
    prompt.agent_type = str_of(event, "atype");
    return prompt;
}

// Whether a tool event is the end (or the start) of the running call or prompt given by its
// id and key: the ids when both are known, else the keys, else the tool names.
bool same_call(const Json& event, std::string_view id, std::string_view call, std::string_view tool) {
    std::string event_id = str_of(event, "tuid");
    std::string event_call = str_of(event, "call");
    // Two known ids settle it alone: if they differ, the calls differ even when their keys are
    // equal, as with the same command run twice.
    if (!event_id.empty() && !id.empty()) return event_id == id;
    if (!event_call.empty() && !call.empty()) return event_call == call;
    // Weakest test, reached when neither pair is complete. Two empty names count as equal.
    return str_of(event, "tool") == tool;
}

// A PermissionRequest carries no tool_use_id: it is that of the one running call of the
// same agent with the same tool and input, when exactly one is running.
std::string call_id_of(const AgentSession& session, const PendingPrompt& prompt) {
    // An id the event brought is kept. Without a key there is nothing to search by, so the empty
    // id is returned.
    if (!prompt.call_id.empty() || prompt.call.empty()) return prompt.call_id;
    const RunningCall* found = nullptr;
    for (const RunningCall& running : session.running_calls) {
        if (running.call != prompt.call || running.agent_id != prompt.agent_id) continue;
        // A second match makes the choice a guess. With an empty id, same_call goes on to compare
        // keys instead of trusting the wrong id.
        if (found) return {};
        found = &running;
    }
    return found ? found->id : std::string();
}

// Whether an event that ends a wait ends this prompt's.
bool releases_prompt(const PendingPrompt& prompt, const Json& event, std::string_view name) {
    if (name == "SessionEnd") return true;
    // The main agent's events do not end a sub-agent's wait, nor a sub-agent's the main one's.
    if (str_of(event, "aid") != prompt.agent_id) return false;
    // Tools can run side by side, so the end of another call must not take the card away while the
    // prompt's own call still waits.
    if (name == "PostToolUse" || name == "PostToolUseFailure") return same_call(event, prompt.call_id, prompt.call, prompt.tool);
    // Of the names the caller lets through, the rest end the wait of their own agent, among them
    // Stop, StopFailure and a UserPromptSubmit that is no wake-up.
    return true;
}

// Keeps the list call_id_of searches: PreToolUse adds a call, either Post event removes the first
// that matches, and other events leave it alone.
void note_running_call(AgentSession& session, const Json& event, std::string_view name) {
    auto& calls = session.running_calls;
    if (name == "PreToolUse") {
        calls.push_back({str_of(event, "tuid"), str_of(event, "call"), str_of(event, "aid")});
        // Bounds the list when end events never come; the oldest call is dropped first.
        if (calls.size() > RUNNING_CALLS_LIMIT) calls.erase(calls.begin());
        return;
    }
    if (name != "PostToolUse" && name != "PostToolUseFailure") return;
    std::string aid = str_of(event, "aid");
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        // The empty tool name keeps a call from being matched by name: with neither id nor key in
        // common, only an event that names no tool itself can match.
        if (it->agent_id != aid || !same_call(event, it->id, it->call, "")) continue;
        // Erasing invalidates the iterator, so the loop must not go on after it.
        calls.erase(it);
        return;
    }
}

// Either sign is enough: the notice type, or the phrase in the message in any letter case.
bool idle_notice(const Json& event) {
    return str_of(event, "ntype") == "idle_prompt" ||
           to_lower(str_of(event, "msg")).find("waiting for your input") != std::string::npos;
}

// What an event asks of the session. It is applied at the end of apply_hook_event, and dropped if
// a prompt still waits and the state is not NeedsYou.
struct Change {
    Activity activity;
    SessionState state;
};

} // namespace

std::optional<intptr_t> answer_window_of(const Json& event) {
    auto it = event.find("rh");
    if (it == event.end()) return std::nullopt;
    int64_t value = 0;
    // The JSON library also reports unsigned numbers as integers, so they are excluded here and
    // range-checked in the next branch. A value above the signed 64-bit maximum is refused, not
    // wrapped to a negative handle. Negative values pass, which DEMO_ANSWER_WINDOW (-7) needs.
    if (it->is_number_integer() && !it->is_number_unsigned())
        value = it->get<int64_t>();
    else if (it->is_number_unsigned() && it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        value = static_cast<int64_t>(it->get<uint64_t>());
    else
        return std::nullopt;
    if (value == 0) return std::nullopt;
    return static_cast<intptr_t>(value);
}

std::string short_tool_name(std::string_view tool) {
    while (tool.starts_with("mcp__")) tool.remove_prefix(5);
    // "mcp__files__read_text" becomes "files__read_text" after the loop and "read_text" here;
    // single underscores are kept.
    size_t last = tool.rfind("__");
    if (last != std::string_view::npos) tool.remove_prefix(last + 2);
    return std::string(tool);
}

EventOutcome apply_hook_event(std::vector<AgentSession>& sessions, const Json& event, Instant now) {
    EventOutcome outcome;
    if (!event.is_object()) return outcome;
    std::string sid = str_of(event, "sid");
    if (sid.empty()) return outcome;
    std::string name = str_of(event, "e");

    auto found = std::find_if(sessions.begin(), sessions.end(), [&](const AgentSession& s) { return s.id == sid; });
    if (found == sessions.end()) {
        // A reply wait belongs to a finished turn; without its session there is no reply box.
        if (name == "SessionEnd" || name == "ReplyWait") return outcome;
        // A fresh session is Ready by default, so a SessionStart as its first event sets only the
        // activity and raises no attention.
        AgentSession fresh;
        fresh.id = sid;
        fresh.state_changed_at = now;
        fresh.last_event_at = now;
        sessions.push_back(std::move(fresh));
        // push_back may move the whole vector, so the iterator is taken again afterwards.
        found = sessions.end() - 1;
    }
    AgentSession& session = *found;

    bool wake = name == "UserPromptSubmit" && bool_of(event, "wake");
    // The names listed here do not end a wait; a PermissionRequest with a window replaces the
    // prompt further down. This runs before the state is decided: once the prompt is cleared, the
    // same event can move the session on from NeedsYou.
    if (name != "PermissionRequest" && name != "ReplyWait" && name != "PreToolUse" && name != "Notification" && !wake &&
        session.pending && releases_prompt(*session.pending, event, name)) {
        outcome.releases.push_back(session.pending->child);
        session.pending.reset();
    }
    if (name == "ReplyWait") {
        // Only one reply wait is kept per session, so the older child is released when a new one
        // comes. The early return leaves last_event_at alone, so a reply wait does not put off
        // pruning.
        if (auto window = answer_window_of(event)) {
            if (session.reply_window) outcome.releases.push_back(*session.reply_window);
            session.reply_window = WaitingChild{*window, token_of(event)};
        }
        return outcome;
    }
    // A wake-up ends the reply wait too, although it leaves a pending prompt in place.
    if ((name == "UserPromptSubmit" || name == "SessionEnd") && session.reply_window) {
        outcome.releases.push_back(*session.reply_window);
        session.reply_window.reset();
    }
    if (name == "SessionEnd") {
        // `session` refers into this vector and is dead after the erase, hence the return. The
        // comparison uses the local copy `sid`, not the id being erased.
        std::erase_if(sessions, [&](const AgentSession& s) { return s.id == sid; });
        return outcome;
    }

    // An event without "cwd" keeps the project already known.
    if (std::string cwd = str_of(event, "cwd"); !cwd.empty()) session.project = last_component(cwd);
    if (std::string agent = str_of(event, "ag"); !agent.empty())
        session.agent = agent == "codex" ? AgentKind::Codex : AgentKind::Claude;
    session.last_event_at = now;
    note_running_call(session, event, name);

    std::optional<Change> change;
    if (name == "SessionStart") {
        change = Change{{ActivityKind::Idle, ""}, SessionState::Ready};
    } else if (wake) {
        // The client woke the session itself (a background task finished): no new turn, the
        // user's prompt stays, and a turn that had stopped goes on without a second record.
        if (session.turn_started_at) session.turn_ended_at.reset();
        change = Change{{ActivityKind::Thinking, ""}, SessionState::Working};
    } else if (name == "UserPromptSubmit") {
        // Starts the turn's figures afresh, so its record covers this turn only. running_calls is
        // left alone, since a sub-agent's call may outlast the turn.
        session.prompt = str_of(event, "prompt");
        session.turn_logged = false;
        session.turn_started_at = now;
        session.turn_ended_at.reset();
        session.history.clear();
        session.files.clear();
        session.commands = 0;
        session.failed = false;
        change = Change{{ActivityKind::Thinking, ""}, SessionState::Working};
    } else if (name == "PreToolUse") {
        // Looks at the state before this event changes it. A wake-up has already made it Working,
        // so tools run after one leave turn_logged set and its Stop adds no second record.
        if (session.state == SessionState::Done) session.turn_logged = false; // a turn begun without a prompt
        change = Change{pre_tool_use(session, event, now), SessionState::Working};
    } else if (name == "PostToolUse" || name == "PostToolUseFailure") {
        session.turn_ended_at.reset(); // a tool ran: the turn goes on (after a prompt answered in the terminal)
        // Searches from the newest entry back and closes the first one still Running.
        for (auto it = session.history.rbegin(); it != session.history.rend(); ++it) {
            if (it->outcome != ToolOutcome::Running) continue;
            it->outcome = name == "PostToolUse" ? ToolOutcome::Succeeded : ToolOutcome::Failed;
            break;
        }
        change = Change{{ActivityKind::Thinking, ""}, SessionState::Working};
    } else if (name == "Stop" || name == "StopFailure") {
        // The main agent's calls ended with its turn; a backgrounded sub-agent's may go on.
        std::erase_if(session.running_calls, [](const RunningCall& call) { return call.agent_id.empty(); });
        session.turn_ended_at = now;
        session.failed = name == "StopFailure";
        // One record per turn. The Done check reads the state before this event; turn_logged also
        // covers a second Stop while a sub-agent's prompt keeps the session at NeedsYou.
        if (session.turn_started_at && session.state != SessionState::Done && !session.turn_logged) {
            session.turn_logged = true;
            // turn_ended_at was just set to `now`, so this is the full length of the turn. The cap
            // below keeps the conversion to 32 bits in range, as a larger double would be
            // undefined behaviour.
            double seconds = turn_duration(session, now).value_or(0);
            outcome.turn_record = TurnRecord{session.project,
                                             session.prompt,
                                             static_cast<uint32_t>(std::min(seconds, 4294967295.0)),
                                             static_cast<uint32_t>(session.files.size()),
                                             session.commands,
                                             session.agent,
                                             !session.failed};
        }
        change = Change{{ActivityKind::Idle, ""}, SessionState::Done};
    } else if (name == "PermissionRequest") {
        // Without a usable window there is no card to answer, but the session still goes to
        // NeedsYou.
        if (auto window = answer_window_of(event)) {
            if (session.pending) outcome.releases.push_back(session.pending->child);
            session.pending = prompt_of(event, *window, now);
            // Needs the prompt's key and agent, so it runs after prompt_of has filled them in.
            session.pending->call_id = call_id_of(session, *session.pending);
            outcome.prompt_arrived = true;
        }
        // Trimming removes the space left over when the tool or the detail is empty.
        std::string text(trim(str_of(event, "tool") + " " + str_of(event, "detail")));
        change = Change{{ActivityKind::Waiting, text}, SessionState::NeedsYou};
    } else if (name == "Notification") {
        bool idle = idle_notice(event);
        // An idle notice after a finished turn or in a fresh session tells nothing new, so it does
        // not call the user; during Working it does. A pending prompt keeps its own activity text
        // in either case.
        bool resting = session.state == SessionState::Done || session.state == SessionState::Ready;
        if (!(idle && resting) && !session.pending)
            change = Change{{ActivityKind::Waiting, str_of(event, "msg")}, SessionState::NeedsYou};
    }
    if (!change) return outcome;
    // Another agent or tool went on while the prompt waits: the session still waits for the user.
    if (session.pending && change->state != SessionState::NeedsYou) return outcome;

    bool calls = change->state == SessionState::NeedsYou || change->state == SessionState::Done;
    // With the state unchanged, state_changed_at stays and the session keeps its place in
    // sorted_sessions. Attention is raised again only for a new prompt: a second PermissionRequest
    // calls the user, a repeated Notification does not.
    if (change->state == session.state) {
        session.activity = std::move(change->activity);
        if (outcome.prompt_arrived && calls) outcome.attention = change->state;
    } else {
        session.state_changed_at = now;
        session.state = change->state;
        session.activity = std::move(change->activity);
        if (calls) outcome.attention = change->state;
    }
    return outcome;
}

std::optional<double> turn_duration(const AgentSession& session, Instant now) {
    // No turn, no duration. Once the turn has ended its end replaces `now`, so the figure stops
    // growing.
    if (!session.turn_started_at) return std::nullopt;
    return seconds_between(*session.turn_started_at, session.turn_ended_at.value_or(now));
}

std::vector<AgentSession> sorted_sessions(const std::vector<AgentSession>& sessions) {
    std::vector<AgentSession> sorted = sessions;
    std::stable_sort(sorted.begin(), sorted.end(), [](const AgentSession& a, const AgentSession& b) {
        // The enum's numbers are the order, so NeedsYou (0) comes before Working (1). Times are
        // compared only within one state.
        if (a.state != b.state) return a.state < b.state;
        return a.state_changed_at > b.state_changed_at;
    });
    return sorted;
}

std::vector<WaitingChild> waiting_children(const std::vector<AgentSession>& sessions) {
    std::vector<WaitingChild> children;
    auto add = [&](const WaitingChild& child) {
        if (child.window != 0 && child.window != DEMO_ANSWER_WINDOW) children.push_back(child);
    };
    for (const auto& session : sessions) {
        // One session can add two children, its prompt's and its reply wait's.
        if (session.pending) add(session.pending->child);
        if (session.reply_window) add(*session.reply_window);
    }
    return children;
}

bool prune_sessions(std::vector<AgentSession>& sessions, Instant now) {
    size_t removed = std::erase_if(sessions, [now](const AgentSession& s) {
        // Counts from the last event, not the last state change. After 2,000 quiet seconds a Done
        // session goes, while a Working one stays until 10,800.
        double quiet = seconds_between(s.last_event_at, now);
        bool active = s.state == SessionState::NeedsYou || s.state == SessionState::Working;
        return quiet >= (active ? SESSION_ACTIVE_LIMIT : SESSION_IDLE_LIMIT);
    });
    return removed > 0;
}

unsigned permission_wait_seconds(AgentKind agent) {
    return agent == AgentKind::Codex ? CODEX_PERMISSION_WAIT_SECONDS : CLAUDE_PERMISSION_WAIT_SECONDS;
}

bool release_orphaned_waits(std::vector<AgentSession>& sessions, WindowAlive alive, Instant now) {
    // The placeholder is tested first, so `alive` is never called with it.
    auto gone = [alive](intptr_t window) { return window != DEMO_ANSWER_WINDOW && !alive(window); };
    bool changed = false;
    for (AgentSession& session : sessions) {
        if (session.pending && gone(session.pending->child.window)) {
            // The child's own limit starts after the island took the event: one that went
            // later gave up, one that went sooner was ended by the agent.
            double waited = seconds_between(session.pending->arrived_at, now);
            // The extra second allows for the child's clock and the island's not starting
            // together. With Codex's 30 s, a child gone after 29.5 s gave up (30.5 >= 30), while
            // one gone after 20 s was ended by the agent (21 < 30).
            bool gave_up = waited + 1 >= permission_wait_seconds(session.agent);
            session.pending.reset();
            if (session.state == SessionState::NeedsYou && !gave_up) {
                session.state_changed_at = now;
                if (session.turn_started_at) {
                    session.state = SessionState::Done;
                    // A Stop may have ended the turn already while the prompt was waiting; that
                    // earlier end is kept.
                    if (!session.turn_ended_at) session.turn_ended_at = now;
                } else {
                    session.state = SessionState::Ready;
                }
                session.activity = {ActivityKind::Idle, ""};
            }
            changed = true;
        }
        // Losing a reply wait only removes the reply box; state and activity stay.
        if (session.reply_window && gone(session.reply_window->window)) {
            session.reply_window.reset();
            changed = true;
        }
    }
    return changed;
}

std::vector<WaitingChild> give_back_codex_prompts(std::vector<AgentSession>& sessions,
                                                  std::optional<std::string_view> shown) {
    std::vector<WaitingChild> children;
    for (AgentSession& session : sessions) {
        // The settings window's demonstration has no terminal to hand its prompt to.
        if (session.agent != AgentKind::Codex || !session.pending || session.pending->child.window == DEMO_ANSWER_WINDOW)
            continue;
        if (shown && session.id == *shown) continue;
        // Copied out before the reset destroys the prompt that holds it. The state is not touched,
        // so the session stays at NeedsYou.
        children.push_back(session.pending->child);
        session.pending.reset();
    }
    return children;
}

std::optional<WaitingPrompt> next_waiting_prompt(const std::vector<AgentSession>& sessions,
                                                 std::optional<AgentKind> page_agent) {
    const AgentSession* best = nullptr;
    auto better = [&](const AgentSession& s) {
        if (!best) return true;
        // Without a page agent both sides count as here and only the waiting time decides. On the
        // Codex page, a Codex prompt 5 s old goes before a Claude prompt 60 s old.
        bool here = !page_agent || s.agent == *page_agent;
        bool best_here = !page_agent || best->agent == *page_agent;
        if (here != best_here) return here;
        // Strictly earlier, so of two equal arrival times the session first in the vector wins.
        return s.pending->arrived_at < best->pending->arrived_at;
    };
    // `better` reads the pending prompt unchecked, so the test for one has to come first.
    for (const AgentSession& session : sessions)
        if (session.pending && better(session)) best = &session;
    if (!best) return std::nullopt;
    return WaitingPrompt{best->id, best->agent};
}

} // namespace orlu

/*
 * Feeds hook events from Claude Code and Codex into a list of agent sessions and checks what each
 * event changes. Raw hook input goes through agent_hook_event, which gives a compact event;
 * apply_hook_event then updates the sessions vector in place and returns an EventOutcome with
 * attention, released children and a possible turn record. Some tests write the compact event, or
 * the session itself, by hand instead. Every test owns its vector and counts time from T0, so an
 * expected value depends on the events applied before it. Pruning, orphaned waits and the choice
 * of the next prompt are checked on the same session state.
 */
#include "agents/agent_sessions.h"

#include <gtest/gtest.h>

#include "agents/claude_ui.h"
#include "agents/hook_event.h"
#include "core/text.h"
#include "render/fake_measurer.h"

namespace orlu {
namespace {

using namespace std::chrono_literals;

// A fixed start time. Tests pass T0 plus an offset as the event's time, so durations such as 83 s
// come out exact and do not depend on how fast the test runs.
const Instant T0{};

// Real-shaped hook inputs (from the shared fixtures, transcript paths shortened), compacted
// as the hook child sends them.
Json claude(const char* input) { return agent_hook_event(HookAgent::Claude, *parse_json(input)); }
// Only the HookAgent argument tells the two helpers apart, so a test can send the same text as
// either agent. The input must be valid JSON, because the parse result is dereferenced unchecked.
Json codex(const char* input) { return agent_hook_event(HookAgent::Codex, *parse_json(input)); }

// The prompt has two lines, the second in a right-to-left script. The turn test expects only the
// first line in the session, so the line break in this text matters.
constexpr const char* CLAUDE_PROMPT = R"json({"session_id":"9b2f","transcript_path":"C:\\t.jsonl","cwd":"C:\\Users\\sara\\src\\orbit","permission_mode":"default","hook_event_name":"UserPromptSubmit","prompt":"Fix the failing test in src\\calc.cpp and run ctest.\nبعد از آن نتیجه را خلاصه کن."})json";
// Has both a command and a description. The activity text is expected to be the command.
constexpr const char* CLAUDE_BASH = R"json({"session_id":"9b2f","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PreToolUse","tool_name":"Bash","tool_input":{"command":"ctest --test-dir build --output-on-failure","description":"Run the test suite","timeout":120000},"tool_use_id":"toolu_01"})json";
constexpr const char* CLAUDE_EDIT = R"json({"session_id":"9b2f","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PreToolUse","tool_name":"Edit","tool_input":{"file_path":"C:\\Users\\sara\\src\\orbit\\src\\calc.cpp","old_string":"a","new_string":"b"}})json";
// The end of a Write on rates_test.cpp for which no PreToolUse is sent. The turn test relies on
// that: the file must not add to the count of edited files.
constexpr const char* CLAUDE_POST = R"json({"session_id":"9b2f","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PostToolUse","tool_name":"Write","tool_input":{"file_path":"C:\\Users\\sara\\src\\orbit\\tests\\rates_test.cpp"},"tool_response":{"success":true}})json";
constexpr const char* CLAUDE_STOP = R"json({"session_id":"9b2f","cwd":"C:\\Users\\sara\\src\\orbit","permission_mode":"default","hook_event_name":"Stop","stop_hook_active":false,"last_assistant_message":"All 42 tests pass."})json";
constexpr const char* CLAUDE_IDLE = R"json({"session_id":"9b2f","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"Notification","message":"Claude is waiting for your input","notification_type":"idle_prompt"})json";
// Carries a permission suggestion but no tool_use_id, so the request alone does not name the call
// it belongs to.
constexpr const char* CLAUDE_PERMISSION = R"json({"session_id":"9b2f","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"npm install --save-dev vitest","description":"Install vitest as a dev dependency"},"permission_suggestions":[{"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"npm install:*"}],"behavior":"allow","destination":"localSettings"}]})json";
// Repeats the tool, command and description of CLAUDE_PERMISSION. Keep the two in step: with no
// tool_use_id in either, these are what tie the result to the request.
constexpr const char* CLAUDE_PERMISSION_POST = R"json({"session_id":"9b2f","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PostToolUse","tool_name":"Bash","tool_input":{"command":"npm install --save-dev vitest","description":"Install vitest as a dev dependency"},"tool_response":{"stdout":"added 1 package","stderr":"","interrupted":false}})json";
// Uses another session id than the Claude inputs, so events of both agents in one vector make two
// sessions.
constexpr const char* CODEX_BASH = R"json({"session_id":"019cad3e","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PreToolUse","model":"gpt-5-codex","tool_name":"Bash","tool_input":{"command":"cmake --build build --target tests"}})json";
constexpr const char* CODEX_STOP = R"json({"session_id":"019cad3e","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"Stop","model":"gpt-5-codex","stop_hook_active":false})json";

// Adds what a waiting hook child sends: "rh" becomes the window and "tk" the token of the stored
// WaitingChild. The event is taken by value, so the caller's Json stays as it was and can be used
// again.
Json with_window(Json event, int64_t window, const char* token = "00112233445566778899aabbccddeeff") {
    event["rh"] = window;
    event["tk"] = token;
    return event;
}

TEST(AgentSessions, ClaudeTurnFromPromptToStop) {
    std::vector<AgentSession> sessions;
    EventOutcome start = apply_hook_event(sessions, claude(CLAUDE_PROMPT), T0);
    ASSERT_EQ(sessions.size(), 1u);
    // This reference is used to the end of the test. It stays valid because each later event has
    // the same session id, so the vector does not grow; an event with a new id here could move the
    // elements.
    const AgentSession& s = sessions[0];
    EXPECT_EQ(s.project, "orbit");
    EXPECT_EQ(s.prompt, "Fix the failing test in src\\calc.cpp and run ctest.");
    EXPECT_EQ(s.state, SessionState::Working);
    // The start of a turn changes the state but does not ask for the user's attention.
    EXPECT_FALSE(start.attention);

    apply_hook_event(sessions, claude(CLAUDE_EDIT), T0 + 2s);
    // The full path in the input is cut to its file name.
    EXPECT_EQ(s.activity, (Activity{ActivityKind::Edit, "calc.cpp"}));
    apply_hook_event(sessions, claude(CLAUDE_EDIT), T0 + 3s); // the same file counts once
    apply_hook_event(sessions, claude(CLAUDE_BASH), T0 + 4s);
    EXPECT_EQ(s.activity, (Activity{ActivityKind::Run, "ctest --test-dir build --output-on-failure"}));
    apply_hook_event(sessions, claude(CLAUDE_POST), T0 + 5s);
    EXPECT_EQ(s.history.back().outcome, ToolOutcome::Succeeded);
    // The result is put on the newest entry alone; an earlier entry with no result of its own
    // stays Running.
    EXPECT_EQ(s.history[1].outcome, ToolOutcome::Running);
    // Between two tools the session is Thinking, so a finished tool does not stay on display as
    // the current activity.
    EXPECT_EQ(s.activity.kind, ActivityKind::Thinking);

    EventOutcome stop = apply_hook_event(sessions, claude(CLAUDE_STOP), T0 + 83s);
    EXPECT_EQ(s.state, SessionState::Done);
    EXPECT_EQ(stop.attention, SessionState::Done);
    ASSERT_TRUE(stop.turn_record);
    // Counted from the prompt at T0 to the Stop at T0 + 83 s, not from the first tool at 2 s.
    EXPECT_EQ(stop.turn_record->seconds, 83u);
    // Two PreToolUse events name calc.cpp and give one file. The Write result names rates_test.cpp
    // but adds nothing, which would make it 2.
    EXPECT_EQ(stop.turn_record->files, 1u);
    EXPECT_EQ(stop.turn_record->commands, 1u);
    EXPECT_EQ(stop.turn_record->project, "orbit");
    EXPECT_TRUE(stop.turn_record->ok);

    EventOutcome again = apply_hook_event(sessions, claude(CLAUDE_STOP), T0 + 90s);
    EXPECT_FALSE(again.turn_record); // a second Stop logs nothing
    // An idle notice after Stop leaves the session Done.
    apply_hook_event(sessions, claude(CLAUDE_IDLE), T0 + 95s);
    EXPECT_EQ(s.state, SessionState::Done);
}

TEST(AgentSessions, CodexSessionsAreCodexWithoutTurnStart) {
    std::vector<AgentSession> sessions;
    // No prompt event comes first here. The tool call has to create the session and start its turn
    // by itself, otherwise the Stop below would have no start to measure from.
    apply_hook_event(sessions, codex(CODEX_BASH), T0);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].agent, AgentKind::Codex);
    EXPECT_EQ(sessions[0].commands, 1u);
    EXPECT_TRUE(sessions[0].turn_started_at); // the first PreToolUse starts the turn
    EventOutcome stop = apply_hook_event(sessions, codex(CODEX_STOP), T0 + 10s);
    ASSERT_TRUE(stop.turn_record);
    EXPECT_EQ(stop.turn_record->agent, AgentKind::Codex);
    // The turn began with the tool call at T0, so the Stop at T0 + 10 s gives 10.
    EXPECT_EQ(stop.turn_record->seconds, 10u);
}

TEST(AgentSessions, PermissionPromptsKeepTheChildAndItsToken) {
    std::vector<AgentSession> sessions;
    apply_hook_event(sessions, claude(CLAUDE_PROMPT), T0);
    // Window 4242 stands for the hook child that waits for the answer. The card must keep both
    // window and token, since both are needed later to say which child is released.
    EventOutcome asked = apply_hook_event(sessions, with_window(claude(CLAUDE_PERMISSION), 4242), T0 + 1s);
    const AgentSession& s = sessions[0];
    EXPECT_TRUE(asked.prompt_arrived);
    EXPECT_EQ(asked.attention, SessionState::NeedsYou);
    ASSERT_TRUE(s.pending);
    EXPECT_EQ(s.pending->kind, PromptKind::Permission);
    // The input offers an addRules suggestion, and the card reports that through its always flag.
    EXPECT_TRUE(s.pending->always);
    EXPECT_EQ(s.pending->child, (WaitingChild{4242, "00112233445566778899aabbccddeeff"}));
    // A waiting activity names the tool before the command, unlike the plain command text of a
    // running Bash call.
    EXPECT_EQ(s.activity, (Activity{ActivityKind::Waiting, "Bash npm install --save-dev vitest"}));

    // A PreToolUse keeps the prompt; a second request supersedes it; the PostToolUse of its
    // own call releases it.
    EXPECT_TRUE(apply_hook_event(sessions, claude(CLAUDE_BASH), T0 + 2s).releases.empty());
    // The new window and token make the two children distinguishable: the outcome must release
    // 4242, the replaced one, and not 5252, which has just begun to wait.
    EventOutcome second = apply_hook_event(sessions, with_window(claude(CLAUDE_PERMISSION), 5252, "ff"), T0 + 3s);
    EXPECT_EQ(second.releases, (std::vector<WaitingChild>{{4242, "00112233445566778899aabbccddeeff"}}));
    // Same tool and input as the request, so this result counts as the end of the asked call and
    // releases the second child. Only 5252 is listed, as 4242 was already released a step earlier.
    EventOutcome post = apply_hook_event(sessions, claude(CLAUDE_PERMISSION_POST), T0 + 4s);
    EXPECT_EQ(post.releases, (std::vector<WaitingChild>{{5252, "ff"}}));
    EXPECT_FALSE(s.pending);
}

// A card is stored only if "rh" is a JSON integer that is not zero and fits in a signed 64-bit
// value. Otherwise no child can be answered, yet the session still has to show that it needs the
// user.
TEST(AgentSessions, AnswerWindowMustBeANonZeroInteger) {
    struct Case {
        const char* rh;
        bool stored;
    };
    // The two large values sit on either side of the limit: 9223372036854775807 is 2^63 - 1 and is
    // stored, 18446744073709551615 is 2^64 - 1 and is not. Negative values pass, which the
    // placeholder window -7 in other tests relies on. The quoted "12" is a string and is not
    // converted.
    const Case cases[] = {{"0", false}, {"\"12\"", false}, {"1.5", false}, {"-7", true},
                          {"18446744073709551615", false}, {"9223372036854775807", true}, {"null", false}};
    for (const Case& c : cases) {
        std::vector<AgentSession> sessions;
        Json event = claude(CLAUDE_PERMISSION);
        // Parsed rather than assigned from C++, so that the value has the exact JSON type under
        // test: string, fraction, null or unsigned integer.
        event["rh"] = *parse_json(c.rh);
        EventOutcome outcome = apply_hook_event(sessions, event, T0);
        EXPECT_EQ(outcome.prompt_arrived, c.stored) << c.rh;
        // Checked for stored and refused windows alike: the state follows the request, not the
        // window.
        EXPECT_EQ(sessions[0].state, SessionState::NeedsYou) << c.rh;
        EXPECT_EQ(sessions[0].pending.has_value(), c.stored) << c.rh;
    }
}

TEST(AgentSessions, PromptKindsFromAskAndPlan) {
    std::vector<AgentSession> sessions;
    // Written directly in the compact form that apply_hook_event takes, so agent_hook_event plays
    // no part. This lets the test send shapes such as the number 3 among the options.
    Json ask = *parse_json(R"json({"e":"PermissionRequest","sid":"a","tool":"AskUserQuestion","always":false,
        "ask":[{"q":"Which?","h":"Pick","multi":true,"opts":["A",3,"B"]}],"rh":9})json");
    apply_hook_event(sessions, ask, T0);
    ASSERT_EQ(sessions[0].pending->kind, PromptKind::Questions);
    // The 3 is not a string and is dropped; the options around it keep their order.
    EXPECT_EQ(sessions[0].pending->questions[0].opts, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(sessions[0].pending->questions[0].multi);

    // An ask list without questions gives nothing to choose from, so the prompt falls back to an
    // ordinary permission card.
    Json empty_ask = *parse_json(R"json({"e":"PermissionRequest","sid":"b","tool":"X","ask":[],"rh":9})json");
    apply_hook_event(sessions, empty_ask, T0);
    EXPECT_EQ(sessions[1].pending->kind, PromptKind::Permission);

    // An empty plan differs from an empty ask: the prompt stays a Plan even without lines to show.
    Json plan = *parse_json(R"json({"e":"PermissionRequest","sid":"c","tool":"ExitPlanMode","plan":[],"rh":9})json");
    apply_hook_event(sessions, plan, T0);
    EXPECT_EQ(sessions[2].pending->kind, PromptKind::Plan);
}

// Another program can send the island a prompt no hook child would: the card keeps what a
// child ever sends, 4 questions of 6 options of 40 characters, 3 plan lines of 90.
TEST(AgentSessions, ForgedPromptsAreCutToWhatAChildSends) {
    std::vector<AgentSession> sessions;
    Json options = Json::array();
    // Each option is well over the limit: "option 0" and 60 x make 68 characters. There are also
    // far more options than a card keeps.
    for (int i = 0; i < 4000; ++i) options.push_back("option " + std::to_string(i) + std::string(60, 'x'));
    Json question = Json::object({{"q", std::string(5000, 'q')}, {"h", std::string(300, 'h')}, {"multi", true}, {"opts", options}});
    Json ask = *parse_json(R"json({"e":"PermissionRequest","sid":"a","tool":"AskUserQuestion","rh":9})json");
    // Six copies of the question, two more than the card may hold.
    ask["ask"] = Json::array({question, question, question, question, question, question});
    apply_hook_event(sessions, ask, T0);
    ASSERT_TRUE(sessions[0].pending);
    const PendingPrompt& prompt = *sessions[0].pending;
    ASSERT_EQ(prompt.questions.size(), 4u);
    const Question& kept = prompt.questions[0];
    ASSERT_EQ(kept.opts.size(), 6u);
    // The cut text is 40 characters in all: 8 of "option 0", 31 x and the ellipsis, which counts
    // towards the limit.
    EXPECT_EQ(kept.opts[0], "option 0" + std::string(31, 'x') + "…");
    // Lengths are counted in characters, not bytes, because a multi-byte ellipsis would make the
    // byte length larger than the limit.
    EXPECT_EQ(utf8_char_count(kept.q), 160u);
    EXPECT_EQ(utf8_char_count(kept.h), 20u);

    Json plan = *parse_json(R"json({"e":"PermissionRequest","sid":"b","tool":"ExitPlanMode","rh":9})json");
    // The list is filled here since it needs 1000 lines of 400 characters; 3 lines of 90 must
    // remain.
    plan["plan"] = Json::array();
    for (int i = 0; i < 1000; ++i) plan["plan"].push_back(std::string(400, 'p'));
    apply_hook_event(sessions, plan, T0);
    ASSERT_TRUE(sessions[1].pending);
    ASSERT_EQ(sessions[1].pending->plan.size(), 3u);
    EXPECT_EQ(utf8_char_count(sessions[1].pending->plan[0]), 90u);
}

TEST(AgentSessions, ReplyWaitAndSessionEnd) {
    std::vector<AgentSession> sessions;
    // A Stop for an id not seen before creates the session, which the ReplyWait needs: it attaches
    // to an existing session and makes none.
    apply_hook_event(sessions, claude(CLAUDE_STOP), T0);
    Json wait = *parse_json(R"json({"e":"ReplyWait","sid":"9b2f","rh":77,"tk":"aa"})json");
    apply_hook_event(sessions, wait, T0 + 100s);
    // The waiting reply is stored apart from the permission prompt, so one session can hold a
    // child of each kind at the same time.
    EXPECT_EQ(sessions[0].reply_window, (WaitingChild{77, "aa"}));
    EXPECT_EQ(sessions[0].last_event_at, T0); // ReplyWait does not refresh it
    // Gives the session its second child. The reply child 77 is still held, so there are two to
    // release when the session ends.
    apply_hook_event(sessions, with_window(claude(CLAUDE_PERMISSION), 88), T0 + 101s);

    Json end = *parse_json(R"json({"e":"SessionEnd","sid":"9b2f"})json");
    EventOutcome ended = apply_hook_event(sessions, end, T0 + 102s);
    EXPECT_TRUE(sessions.empty());
    // Both children have to be reported in the outcome, because the session that held them is gone
    // afterwards. The permission child comes first, then the reply child.
    ASSERT_EQ(ended.releases.size(), 2u);
    EXPECT_EQ(ended.releases[0].window, 88);
    EXPECT_EQ(ended.releases[1].window, 77);
    // SessionEnd for an unknown id creates nothing.
    apply_hook_event(sessions, end, T0);
    EXPECT_TRUE(sessions.empty());
}

TEST(AgentSessions, ToolTableAndHistoryLimit) {
    struct Case {
        const char* tool;
        ActivityKind kind;
        const char* text;
    };
    // The same detail "d" goes in for every tool, so the expected text shows where it came from.
    // "d" means the detail was used, an empty text that it was ignored, and for the names with a
    // double underscore it is the part after the last one: "mcp__mcp__x" gives "x" and "odd__"
    // gives nothing.
    const Case cases[] = {
        {"", ActivityKind::Thinking, ""},
        {"apply_patch", ActivityKind::Edit, "d"},
        {"unified_exec", ActivityKind::Run, "d"},
        {"Glob", ActivityKind::Search, "d"},
        {"web_search", ActivityKind::Browse, "d"},
        {"spawn_agent", ActivityKind::SubAgent, "d"},
        {"update_plan", ActivityKind::PlanUpdate, ""},
        {"mcp__tracker__create_issue", ActivityKind::OtherTool, "create_issue"},
        {"mcp__mcp__x", ActivityKind::OtherTool, "x"},
        {"odd__", ActivityKind::OtherTool, ""},
    };
    for (const Case& c : cases) {
        // A fresh vector for each tool, so that no earlier activity or history can affect the
        // result.
        std::vector<AgentSession> sessions;
        Json event = Json::object();
        event["e"] = "PreToolUse";
        event["sid"] = "s";
        event["tool"] = c.tool;
        event["detail"] = "d";
        apply_hook_event(sessions, event, T0);
        EXPECT_EQ(sessions[0].activity, (Activity{c.kind, c.text})) << c.tool;
    }
    std::vector<AgentSession> sessions;
    // One call more than the limit, each with its own number as detail. With 0 to 30 sent, entry 0
    // is dropped and "1" becomes the oldest, so the history keeps the newest calls.
    for (int i = 0; i < 31; ++i) {
        Json event = *parse_json(R"json({"e":"PreToolUse","sid":"s","tool":"Read"})json");
        event["detail"] = std::to_string(i);
        apply_hook_event(sessions, event, T0);
    }
    ASSERT_EQ(sessions[0].history.size(), HISTORY_LIMIT);
    EXPECT_EQ(sessions[0].history.front().activity.text, "1");
}

TEST(AgentSessions, TodoProgressKeptWhenTotalIsZero) {
    std::vector<AgentSession> sessions;
    apply_hook_event(sessions, *parse_json(R"json({"e":"PreToolUse","sid":"s","tool":"TodoWrite","todo_done":1,"todo_total":3,"todo_now":"Run"})json"), T0);
    // An update with a total of 0 holds no progress. Storing it would replace 1 of 3 with 0 of 0
    // and also lose the current item "Run".
    apply_hook_event(sessions, *parse_json(R"json({"e":"PreToolUse","sid":"s","tool":"TodoWrite","todo_done":0,"todo_total":0})json"), T0);
    EXPECT_EQ(sessions[0].todo, (TodoProgress{"Run", 1, 3}));
}

TEST(AgentSessions, NotificationsTurnWorkingSessionsToNeedsYou) {
    std::vector<AgentSession> sessions;
    // The tool call makes the session Working, which the case depends on: the same idle notice
    // after a Stop leaves a session Done.
    apply_hook_event(sessions, claude(CLAUDE_BASH), T0);
    EventOutcome idle = apply_hook_event(sessions, claude(CLAUDE_IDLE), T0 + 1s);
    EXPECT_EQ(sessions[0].state, SessionState::NeedsYou);
    EXPECT_EQ(idle.attention, SessionState::NeedsYou);
}

TEST(AgentSessions, PruningAndOrphanedWaits) {
    std::vector<AgentSession> sessions;
    apply_hook_event(sessions, *parse_json(R"json({"e":"PreToolUse","sid":"w","tool":"Read"})json"), T0);
    // A Stop leaves session "d" Done, while "w" is still Working. The two states have different
    // lifetimes, so one vector can show both limits.
    apply_hook_event(sessions, *parse_json(R"json({"e":"Stop","sid":"d"})json"), T0);
    // The age limit is inclusive: a Done session is kept at 1799 s and goes at 1800 s. The return
    // value says whether anything was removed.
    EXPECT_FALSE(prune_sessions(sessions, T0 + 1799s));
    EXPECT_TRUE(prune_sessions(sessions, T0 + 1800s)); // the Done session goes
    ASSERT_EQ(sessions.size(), 1u);
    // The Working session has a longer limit, 10800 s or three hours, and again goes exactly on
    // it. One second earlier nothing changes.
    EXPECT_FALSE(prune_sessions(sessions, T0 + 10799s));
    EXPECT_TRUE(prune_sessions(sessions, T0 + 10800s));

    sessions.clear();
    apply_hook_event(sessions, with_window(claude(CLAUDE_PERMISSION), 11), T0);
    // A negative window and no token: a demonstration prompt with no real child behind it.
    apply_hook_event(sessions, *parse_json(R"json({"e":"PermissionRequest","sid":"demo","rh":-7})json"), T0);
    // The callback reports each window as gone. The real prompt on window 11 is dropped, while
    // window -7 has to be skipped before the callback could count against it.
    EXPECT_TRUE(release_orphaned_waits(sessions, [](intptr_t) { return false; }, T0 + 3s));
    EXPECT_FALSE(sessions[0].pending);
    EXPECT_TRUE(sessions[1].pending); // the demo's placeholder is never checked
}

// A prompt whose child went: answered or cancelled in the agent's own dialog (the client
// ended the child), or given up at the end of the child's wait (the agent's own prompt asks).
TEST(AgentSessions, OrphanedPromptsRestOrKeepNeedingTheUser) {
    // Has the same session id as the other Codex inputs, which is not the id in CLAUDE_PROMPT. The
    // loop below therefore has to bring prompt and request onto one id.
    constexpr const char* CODEX_PERMISSION = R"json({"session_id":"019cad3e","turn_id":"t1","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PermissionRequest","model":"gpt-5-codex","tool_name":"Bash","tool_input":{"command":"cargo test"}})json";
    struct Case {
        const char* name;
        bool codex;
        bool turn; // a UserPromptSubmit started the turn
        // Time from the request to the moment the window is found gone. It decides between a
        // prompt dealt with in the agent's own dialog and a child that waited to its end.
        std::chrono::seconds vanished_after;
        SessionState state;
        ActivityKind activity;
    };
    // A child gone after 4 s went early, so the prompt counts as dealt with: the session rests as
    // Done, or as Ready if no turn had started. At 300 s for Claude Code and 30 s for Codex the
    // child has used up its wait, so the question is still open and the session keeps needing the
    // user. The limit depends on the agent: the Codex case is over after a tenth of the other's
    // time.
    const Case cases[] = {
        {"Esc in Claude Code's dialog", false, true, 4s, SessionState::Done, ActivityKind::Idle},
        {"answered before any turn was seen", false, false, 4s, SessionState::Ready, ActivityKind::Idle},
        {"Claude Code's child gave up", false, true, 300s, SessionState::NeedsYou, ActivityKind::Waiting},
        {"Codex ended before its wait", true, true, 4s, SessionState::Done, ActivityKind::Idle},
        {"Codex's child gave up", true, true, 30s, SessionState::NeedsYou, ActivityKind::Waiting},
    };
    for (const Case& c : cases) {
        std::vector<AgentSession> sessions;
        // CLAUDE_PROMPT serves both agents; for Codex it only goes through the Codex conversion.
        // In the case without a turn the permission request itself creates the session.
        if (c.turn) apply_hook_event(sessions, c.codex ? codex(CLAUDE_PROMPT) : claude(CLAUDE_PROMPT), T0);
        Json request = c.codex ? codex(CODEX_PERMISSION) : claude(CLAUDE_PERMISSION);
        request["sid"] = "s";
        // Renames the session that the prompt created, so that the request with sid "s" finds it.
        // Without this the request would open a second session and the size check would fail.
        if (c.turn) sessions[0].id = "s";
        apply_hook_event(sessions, with_window(request, 11), T0 + 10s);
        ASSERT_EQ(sessions.size(), 1u) << c.name;
        Instant gone = T0 + 10s + c.vanished_after;
        EXPECT_TRUE(release_orphaned_waits(sessions, [](intptr_t) { return false; }, gone)) << c.name;
        const AgentSession& s = sessions[0];
        EXPECT_FALSE(s.pending) << c.name;
        EXPECT_EQ(s.state, c.state) << c.name;
        EXPECT_EQ(s.activity.kind, c.activity) << c.name;
        // A session that still needs the user is left out of these checks: only a resting one
        // takes the moment of the loss as its last state change.
        if (c.state != SessionState::NeedsYou) {
            EXPECT_EQ(s.state_changed_at, gone) << c.name;
            // No running clock: the turn's length stays what it was when the child went.
            EXPECT_EQ(turn_duration(s, gone + 1h), turn_duration(s, gone)) << c.name;
        }
    }

    // A tool that does run afterwards makes it Working again.
    std::vector<AgentSession> sessions;
    apply_hook_event(sessions, claude(CLAUDE_PROMPT), T0);
    apply_hook_event(sessions, with_window(claude(CLAUDE_PERMISSION), 11), T0 + 1s);
    // Only one second after the request, so the prompt counts as dealt with and the session rests
    // as Done. No Stop has been seen, so no turn record exists yet.
    release_orphaned_waits(sessions, [](intptr_t) { return false; }, T0 + 2s);
    EXPECT_EQ(sessions[0].state, SessionState::Done);
    apply_hook_event(sessions, claude(CLAUDE_POST), T0 + 9s);
    EXPECT_EQ(sessions[0].state, SessionState::Working);
    // Measured from the prompt at T0. The seconds the session spent resting, from 2 to 9, are not
    // taken out, so the result is 12 and not 5.
    EXPECT_EQ(turn_duration(sessions[0], T0 + 12s), 12.0); // its clock runs again
    EventOutcome stop = apply_hook_event(sessions, claude(CLAUDE_STOP), T0 + 20s);
    ASSERT_TRUE(stop.turn_record); // the turn is still logged once, at its real end
    EXPECT_EQ(stop.turn_record->seconds, 20u);
}

TEST(AgentSessions, ReplyWaitForAnUnknownSessionMakesNone) {
    std::vector<AgentSession> sessions;
    // A reply wait is of use only for a session that is already listed. For an unknown id the
    // event has no effect at all: no session is made and window 21 is not reported as released.
    EventOutcome outcome = apply_hook_event(sessions, with_window(*parse_json(R"json({"e":"ReplyWait","sid":"gone"})json"), 21), T0);
    EXPECT_TRUE(sessions.empty());
    EXPECT_TRUE(outcome.releases.empty());
}

TEST(AgentSessions, CodexPromptsGoBackToTheTerminal) {
    std::vector<AgentSession> sessions;
    apply_hook_event(sessions, with_window(claude(CLAUDE_PERMISSION), 11), T0);
    // The window on this event is ignored, since only a permission request makes a card. It does
    // create the Codex session, as the second in the vector.
    apply_hook_event(sessions, with_window(codex(CODEX_BASH), 12), T0); // a PreToolUse: no prompt
    Json request = codex(CODEX_BASH);
    // Turns the tool call into a request by changing the event name alone; session, tool and
    // command stay the same, so it lands on the session made above.
    request["e"] = "PermissionRequest";
    apply_hook_event(sessions, with_window(request, 13, "ffeeddccbbaa99887766554433221100"), T0 + 1s);
    apply_hook_event(sessions, *parse_json(R"json({"e":"PermissionRequest","sid":"demo","ag":"codex","rh":-7})json"), T0);
    ASSERT_EQ(sessions.size(), 3u);
    // Takes the cards away and returns their children, so that the caller can let them go. Only
    // window 13 is due: session 0 belongs to Claude Code and session 2 has a placeholder window.
    std::vector<WaitingChild> given = give_back_codex_prompts(sessions);
    EXPECT_EQ(given, (std::vector<WaitingChild>{{13, "ffeeddccbbaa99887766554433221100"}}));
    EXPECT_TRUE(sessions[0].pending);  // Claude Code's card stays
    EXPECT_FALSE(sessions[1].pending); // Codex asks in its terminal now
    // Removing the card does not answer the question, so the session must still ask for the user.
    EXPECT_EQ(sessions[1].state, SessionState::NeedsYou);
    EXPECT_TRUE(sessions[2].pending); // the demonstration has no terminal
    // A second call finds no Codex card left to give back, so no child is returned twice.
    EXPECT_TRUE(give_back_codex_prompts(sessions).empty());
}

// Claude Code wakes a session when a background Agent call ends, with a UserPromptSubmit of
// its own: mid-turn, or after the turn's Stop.
constexpr const char* CLAUDE_TASK_WAKE = R"json({"session_id":"9b2f","cwd":"C:\\Users\\sara\\src\\orbit","permission_mode":"default","hook_event_name":"UserPromptSubmit","prompt":"<task-notification>\n<task-id>a3c91f07</task-id>\n<tool-use-id>toolu_01Xq8Rw2</tool-use-id>\n<output-file>C:\\Users\\sara\\AppData\\Local\\Temp\\claude\\tasks\\a3c91f07.output</output-file>\n<status>completed</status>\n<summary>Agent \"Survey the test helpers\" finished</summary>\n</task-notification>"})json";
// The background call that the wake-up reports on. It counts as a call in the history but not as
// an edited file.
constexpr const char* CLAUDE_AGENT = R"json({"session_id":"9b2f","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PreToolUse","tool_name":"Agent","tool_input":{"description":"Survey the test helpers","prompt":"List them","run_in_background":true}})json";

TEST(AgentSessions, BackgroundTaskWakeUpsGoOnWithTheUsersTurn) {
    const std::string user_prompt = "Fix the failing test in src\\calc.cpp and run ctest.";
    // Without after_stop the wake-up comes while the turn is open; with it, 25 s after the Stop at
    // T0 + 5 s. The prompt, history and start of the turn have to survive in both cases.
    for (bool after_stop : {false, true}) {
        std::vector<AgentSession> sessions;
        std::vector<TurnRecord> records;
        // Gathers the turn records over all events, because the number of records is what shows
        // whether a wake-up was counted as a turn of its own.
        auto apply = [&](const char* input, Instant at) {
            EventOutcome outcome = apply_hook_event(sessions, claude(input), at);
            if (outcome.turn_record) records.push_back(*outcome.turn_record);
        };
        apply(CLAUDE_PROMPT, T0);
        apply(CLAUDE_EDIT, T0 + 1s);
        apply(CLAUDE_AGENT, T0 + 2s);
        if (after_stop) apply(CLAUDE_STOP, T0 + 5s);
        apply(CLAUDE_TASK_WAKE, T0 + 30s);
        const AgentSession& s = sessions[0];
        // The notification text must not replace the user's words, though it arrives as a
        // UserPromptSubmit just like a typed prompt.
        EXPECT_EQ(s.prompt, user_prompt) << after_stop;
        EXPECT_EQ(s.state, SessionState::Working) << after_stop;
        // Two calls, the Edit and the Agent. A new turn would have cleared them.
        EXPECT_EQ(s.history.size(), 2u) << after_stop; // the turn's calls are kept
        EXPECT_EQ(s.files.size(), 1u) << after_stop;
        // Holds even after a Stop: the wake-up reopens the old turn and keeps its start instead of
        // taking T0 + 30 s.
        EXPECT_EQ(s.turn_started_at, T0) << after_stop;
        apply(CLAUDE_BASH, T0 + 31s);
        apply(CLAUDE_STOP, T0 + 40s);
        EXPECT_EQ(s.state, SessionState::Done) << after_stop;
        ASSERT_EQ(records.size(), 1u) << after_stop;
        EXPECT_EQ(records[0].prompt, user_prompt) << after_stop;
        // If the turn had already stopped, its record was made at 5 s and the second Stop at 40 s
        // adds none. Otherwise the Stop at 40 s is the first and the record covers the whole time.
        EXPECT_EQ(records[0].seconds, after_stop ? 5u : 40u) << after_stop;
        // The user's next prompt is a turn of its own again.
        apply(CLAUDE_PROMPT, T0 + 60s);
        apply(CLAUDE_STOP, T0 + 70s);
        EXPECT_EQ(records.size(), 2u) << after_stop;
    }
}

TEST(AgentSessions, WakeUpKeepsAWaitingCard) {
    std::vector<AgentSession> sessions;
    // The child on window 11 is waiting when the wake-up arrives. Ending the card then would take
    // an open question away from the user.
    apply_hook_event(sessions, with_window(claude(CLAUDE_PERMISSION), 11), T0);
    EventOutcome wake = apply_hook_event(sessions, claude(CLAUDE_TASK_WAKE), T0 + 1s);
    EXPECT_TRUE(wake.releases.empty());
    EXPECT_TRUE(sessions[0].pending);
}

TEST(AgentSessions, PlanWithoutLinesKeepsItsFileName) {
    std::vector<AgentSession> sessions;
    // With no plan lines the file name is all the card has to show. The second event has a line,
    // "Step", and therefore drops its file name.
    apply_hook_event(sessions, *parse_json(R"json({"e":"PermissionRequest","sid":"a","tool":"ExitPlanMode","plan":[],"plan_file":"quiet-sorting-otter.md","rh":9})json"), T0);
    apply_hook_event(sessions, *parse_json(R"json({"e":"PermissionRequest","sid":"b","tool":"ExitPlanMode","plan":["Step"],"plan_file":"x.md","rh":9})json"), T0);
    EXPECT_EQ(sessions[0].pending->plan_file, "quiet-sorting-otter.md");
    EXPECT_EQ(sessions[1].pending->plan_file, "");
}

TEST(AgentSessions, CodexPromptOfTheShownCardStays) {
    std::vector<AgentSession> sessions;
    // Two Codex prompts that differ only in session id. The raw text ends inside the open quote of
    // "sid", and the id, a quote and a brace complete the JSON.
    for (const char* sid : {"x", "y"})
        apply_hook_event(sessions, *parse_json(std::string(R"json({"e":"PermissionRequest","ag":"codex","tool":"Bash","tk":"t","rh":5,"sid":")json") + sid + "\"}"), T0);
    // The second argument is the id of the session whose card is to stay. Session "y" is skipped
    // and only the child of "x" is given back; both have the same window and token, so the pending
    // checks below tell which one went.
    EXPECT_EQ(give_back_codex_prompts(sessions, "y"), (std::vector<WaitingChild>{{5, "t"}}));
    EXPECT_FALSE(sessions[0].pending);
    EXPECT_TRUE(sessions[1].pending);
}

// Which card comes forward once the shown one is answered: this page's first, then the
// other agent's, the longest waiting first.
TEST(AgentSessions, NextWaitingPromptPrefersThisPageThenTheOldest) {
    // Builds a session with just the fields the choice needs. An empty arrived_s means nothing is
    // pending; a number is the arrival time in seconds after T0, so a smaller number has waited
    // longer.
    auto session = [](const char* id, AgentKind agent, std::optional<int> arrived_s) {
        AgentSession s;
        s.id = id;
        s.agent = agent;
        if (arrived_s) {
            s.pending = PendingPrompt{};
            s.pending->arrived_at = T0 + std::chrono::seconds(*arrived_s);
        }
        return s;
    };
    using K = AgentKind;
    struct Case {
        const char* name;
        std::vector<AgentSession> sessions;
        // Left empty when no page is preferred; the arrival time alone then decides.
        std::optional<AgentKind> page;
        std::optional<WaitingPrompt> next;
    };
    // The page outranks the age: on the Codex page, b from second 3 wins over Claude's a from
    // second 0. Age decides only among cards of equal rank, as where b from second 1 beats a from
    // second 4 although a comes first in the list.
    const Case cases[] = {
        {"nothing waits", {session("a", K::Claude, {}), session("b", K::Codex, {})}, K::Codex, std::nullopt},
        {"the other page's", {session("a", K::Claude, 2), session("b", K::Codex, {})}, K::Codex, WaitingPrompt{"a", K::Claude}},
        {"this page's before an older one elsewhere",
         {session("a", K::Claude, 0), session("b", K::Codex, 3)}, K::Codex, WaitingPrompt{"b", K::Codex}},
        {"the longest waiting of the other page's",
         {session("a", K::Claude, 4), session("b", K::Claude, 1), session("c", K::Codex, {})}, K::Codex,
         WaitingPrompt{"b", K::Claude}},
        {"any page", {session("a", K::Codex, 4), session("b", K::Claude, 6)}, std::nullopt, WaitingPrompt{"a", K::Codex}},
    };
    for (const Case& c : cases) EXPECT_EQ(next_waiting_prompt(c.sessions, c.page), c.next) << c.name;
}

TEST(AgentSessions, WaitingChildrenInSessionOrderWithoutPlaceholders) {
    // Four sessions set up by hand to cover both kinds of child, a demonstration window and a zero
    // window, which stands for no child.
    std::vector<AgentSession> sessions(4);
    sessions[0].pending = PendingPrompt{};
    sessions[0].pending->child = {101, "a"};
    sessions[0].reply_window = WaitingChild{102, "b"};
    sessions[1].pending = PendingPrompt{};
    sessions[1].pending->child = {DEMO_ANSWER_WINDOW, ""};
    sessions[2].reply_window = WaitingChild{0, ""};
    sessions[3].reply_window = WaitingChild{301, "c"};
    std::vector<intptr_t> windows;
    for (const WaitingChild& child : waiting_children(sessions)) windows.push_back(child.window);
    // Within a session the permission child 101 comes before the reply child 102, then the
    // sessions follow in order. The demonstration window and the 0 are left out, as neither can be
    // released.
    EXPECT_EQ(windows, (std::vector<intptr_t>{101, 102, 301}));
}

// ---- Which events end a waiting prompt ----

// One hook input of session 4c1d as Claude Code writes it, `keys` its own keys.
std::string claude_hook(std::string_view name, std::string_view keys) {
    // The event name is added inside the quote left open by the raw text. The comma is written
    // only if there are keys, so an event without any still gives valid JSON.
    return std::string(R"json({"session_id":"4c1d","transcript_path":"C:\\t.jsonl","cwd":"C:\\Users\\sara\\src\\orbit","permission_mode":"default","hook_event_name":")json") +
           std::string(name) + "\"" + (keys.empty() ? "" : ",") + std::string(keys) + "}";
}
std::string codex_hook(std::string_view name, std::string_view keys) {
    // Unlike the Claude version this writes the comma in every case, so it must be given at least
    // one key.
    return std::string(R"json({"session_id":"019cb7a2","transcript_path":null,"cwd":"C:\\Users\\sara\\src\\orbit","model":"gpt-5-codex","hook_event_name":")json") +
           std::string(name) + "\"," + std::string(keys) + "}";
}

// The two tools of one message: a Read outside the project, which asks, and a Bash the
// rules allow, which runs meanwhile.
constexpr std::string_view READ = R"json("tool_name":"Read","tool_input":{"file_path":"C:\\Users\\sara\\notes\\plan.txt"})json";
// The call that runs beside the Read. Its tool and command differ, so its end must not be mistaken
// for the end of the call that asks.
constexpr std::string_view SLEEP = R"json("tool_name":"Bash","tool_input":{"description":"Wait five seconds","command":"sleep 5"})json";
constexpr std::string_view TASK = R"json("tool_name":"Task","tool_input":{"description":"Look through the tests","prompt":"Find the flaky tests","subagent_type":"Explore","run_in_background":true})json";
// Also a Bash call, but one the tests send with SUB_AGENT added, so that tool name alone is not
// enough to tell it from the others.
constexpr std::string_view GREP = R"json("tool_name":"Bash","tool_input":{"command":"grep -rn flaky C:\\Users\\sara\\src","description":"Search for flaky"})json";
// These keys mark an event as coming from a sub-agent. The session id stays that of the parent, so
// they are all that separates the two inside one session.
constexpr std::string_view SUB_AGENT = R"json("agent_id":"a3f9c21","agent_type":"Explore")json";
constexpr std::string_view RESPONSE = R"json("tool_response":{"stdout":"","stderr":"","interrupted":false})json";
constexpr std::string_view READ_SUGGESTIONS = R"json("permission_suggestions":[{"type":"addDirectories","directories":["C:\\Users\\sara\\notes"],"destination":"session"}])json";

// Joins pieces of JSON object text with commas, with none before the first. The pieces must be
// complete "key":value text, since nothing is escaped or checked.
std::string keys(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) joined += (joined.empty() ? "" : ",") + std::string(part);
    return joined;
}

struct Step {
    std::string input; // a hook input
    HookAgent agent = HookAgent::Claude;
    bool asks = false; // a PermissionRequest whose child waits in window 4242
};
Step claude_step(std::string_view name, std::initializer_list<std::string_view> parts, bool asks = false) {
    return {claude_hook(name, keys(parts)), HookAgent::Claude, asks};
}
Step codex_step(std::string_view name, std::initializer_list<std::string_view> parts, bool asks = false) {
    return {codex_hook(name, keys(parts)), HookAgent::Codex, asks};
}

// Each case's events in order, and the one whose outcome releases the waiting child (none:
// the card still waits at the end); up to then the session needs the user.
TEST(AgentSessions, AWaitingPromptEndsOnlyWithItsOwnCallAndItsOwnAgent) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Index of the step, from 0, that has to release the child; -1 if no step may do so.
        int released_by;
    };
    // The ids are put on tool events only. The permission requests in the cases carry none, so the
    // card has to find its call through an earlier PreToolUse with the same tool and input, or
    // keep tool and input to compare later.
    const std::string_view READ_ID = R"json("tool_use_id":"toolu_01Read")json", SLEEP_ID = R"json("tool_use_id":"toolu_02Sleep")json";
    const std::string_view TASK_ID = R"json("tool_use_id":"toolu_03Task")json", GREP_ID = R"json("tool_use_id":"toolu_04Grep")json";
    // The parent's Stop while its explorer is still running, so the turn ends but the sub-agent's
    // question does not.
    const std::string_view BACKGROUND = R"json("stop_hook_active":false,"last_assistant_message":"The explorer is looking.","background_tasks":[{"id":"a3f9c21","type":"agent","status":"running"}])json";
    // In the first case the steps are Read starts (0), sleep starts (1), Read asks (2), sleep ends
    // (3) and Read ends (4). Step 3 must leave the card alone and step 4 releases it, hence 4. The
    // sub-agent cases apply the same rule to owners: events of the parent do not end the
    // sub-agent's card, nor the other way round, but the end of the whole session does.
    const Case cases[] = {
        {"the other tool's end keeps the card, its own releases it",
         {claude_step("PreToolUse", {READ, READ_ID}), claude_step("PreToolUse", {SLEEP, SLEEP_ID}),
          claude_step("PermissionRequest", {READ, READ_SUGGESTIONS}, true),
          claude_step("PostToolUse", {SLEEP, SLEEP_ID, RESPONSE}), claude_step("PostToolUse", {READ, READ_ID, RESPONSE})},
         4},
        {"the other tool's failure keeps it",
         {claude_step("PreToolUse", {READ, READ_ID}), claude_step("PreToolUse", {SLEEP, SLEEP_ID}),
          claude_step("PermissionRequest", {READ, READ_SUGGESTIONS}, true),
          claude_step("PostToolUseFailure", {SLEEP, SLEEP_ID, R"json("error":"Exit code 1")json"})},
         -1},
        {"its own call refused in the terminal releases it",
         {claude_step("PreToolUse", {READ, READ_ID}), claude_step("PreToolUse", {SLEEP, SLEEP_ID}),
          claude_step("PermissionRequest", {READ, READ_SUGGESTIONS}, true),
          claude_step("PostToolUseFailure", {READ, READ_ID, R"json("error":"The user doesn't want to proceed")json"})},
         3},
        {"the other tool started after the request",
         {claude_step("PreToolUse", {READ, READ_ID}), claude_step("PermissionRequest", {READ, READ_SUGGESTIONS}, true),
          claude_step("PreToolUse", {SLEEP, SLEEP_ID}), claude_step("PostToolUse", {SLEEP, SLEEP_ID, RESPONSE}),
          claude_step("PostToolUse", {READ, READ_ID, RESPONSE})},
         4},
        {"a request whose PreToolUse went unseen is tied by its tool and input",
         {claude_step("PreToolUse", {SLEEP, SLEEP_ID}), claude_step("PermissionRequest", {READ, READ_SUGGESTIONS}, true),
          claude_step("PostToolUse", {SLEEP, SLEEP_ID, RESPONSE}), claude_step("PostToolUse", {READ, READ_ID, RESPONSE})},
         3},
        {"Codex's two commands",
         {codex_step("PreToolUse", {R"json("tool_name":"Bash","tool_input":{"command":"cargo test"},"tool_use_id":"call_A1")json"}),
          codex_step("PreToolUse", {R"json("tool_name":"Bash","tool_input":{"command":"ls"},"tool_use_id":"call_B2")json"}),
          codex_step("PermissionRequest", {R"json("tool_name":"Bash","tool_input":{"command":"cargo test"})json"}, true),
          codex_step("PostToolUse", {R"json("tool_name":"Bash","tool_input":{"command":"ls"},"tool_use_id":"call_B2","tool_response":"a.txt")json"}),
          codex_step("PostToolUse", {R"json("tool_name":"Bash","tool_input":{"command":"cargo test"},"tool_use_id":"call_A1","tool_response":"ok")json"})},
         4},
        {"the main agent's Stop still releases its own card",
         {claude_step("PreToolUse", {READ, READ_ID}), claude_step("PermissionRequest", {READ, READ_SUGGESTIONS}, true),
          claude_step("Stop", {R"json("stop_hook_active":false)json"})},
         2},
        {"a sub-agent's card outlives the parent's Stop that follows it",
         {claude_step("PreToolUse", {TASK, TASK_ID}), claude_step("PostToolUse", {TASK, TASK_ID, RESPONSE}),
          claude_step("PreToolUse", {GREP, GREP_ID, SUB_AGENT}), claude_step("PermissionRequest", {GREP, SUB_AGENT}, true),
          claude_step("Stop", {BACKGROUND}), claude_step("PostToolUse", {GREP, GREP_ID, SUB_AGENT, RESPONSE})},
         5},
        {"a sub-agent's card outlives the parent's Stop that came before it, and the parent's tools",
         {claude_step("PreToolUse", {TASK, TASK_ID}), claude_step("PostToolUse", {TASK, TASK_ID, RESPONSE}),
          claude_step("PreToolUse", {GREP, GREP_ID, SUB_AGENT}), claude_step("Stop", {BACKGROUND}),
          claude_step("PermissionRequest", {GREP, SUB_AGENT}, true), claude_step("UserPromptSubmit", {R"json("prompt":"And the docs?")json"}),
          claude_step("PreToolUse", {READ, READ_ID}), claude_step("PostToolUse", {READ, READ_ID, RESPONSE}),
          claude_step("PostToolUse", {GREP, GREP_ID, SUB_AGENT, RESPONSE})},
         8},
        {"the sub-agent's own end releases its card",
         {claude_step("PreToolUse", {GREP, GREP_ID, SUB_AGENT}), claude_step("PermissionRequest", {GREP, SUB_AGENT}, true),
          claude_step("SubagentStop", {R"json("stop_hook_active":false,"agent_transcript_path":"C:\\a.jsonl")json", SUB_AGENT})},
         2},
        {"the session's end releases a sub-agent's card",
         {claude_step("PreToolUse", {GREP, GREP_ID, SUB_AGENT}), claude_step("PermissionRequest", {GREP, SUB_AGENT}, true),
          claude_step("SessionEnd", {R"json("reason":"prompt_input_exit")json"})},
         2},
        {"a sub-agent's events leave the main agent's card",
         {claude_step("PreToolUse", {READ, READ_ID}), claude_step("PermissionRequest", {READ, READ_SUGGESTIONS}, true),
          claude_step("PreToolUse", {GREP, GREP_ID, SUB_AGENT}), claude_step("PostToolUse", {GREP, GREP_ID, SUB_AGENT, RESPONSE}),
          claude_step("SubagentStop", {R"json("stop_hook_active":false)json", SUB_AGENT}),
          claude_step("PostToolUse", {READ, READ_ID, RESPONSE})},
         5},
    };
    for (const Case& c : cases) {
        std::vector<AgentSession> sessions;
        int released_by = -1;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            Json event = agent_hook_event(step.agent, *parse_json(step.input));
            // Only the asking step gets a window, so 4242 can turn up in the releases for no other
            // reason.
            if (step.asks) event = with_window(event, 4242);
            EventOutcome outcome = apply_hook_event(sessions, event, T0 + std::chrono::seconds(i));
            // Keeps the first step that releases the child. A release at an earlier step than
            // expected therefore fails the final comparison even if a later step releases it too.
            for (const WaitingChild& child : outcome.releases)
                if (child.window == 4242 && released_by < 0) released_by = static_cast<int>(i);
            // True once the asking step has been applied, the current step included; that is why
            // the end of the range is i + 1. Before it there is no card to check.
            bool asked = std::any_of(c.steps.begin(), c.steps.begin() + static_cast<ptrdiff_t>(i) + 1,
                                     [](const Step& s) { return s.asks; });
            if (asked && released_by < 0) {
                // Stops the test before sessions[0] is read if a session is missing, and also
                // catches a sub-agent's events opening a session of their own.
                ASSERT_EQ(sessions.size(), 1u) << c.name;
                EXPECT_TRUE(sessions[0].pending) << c.name << ", step " << i;
                EXPECT_EQ(sessions[0].state, SessionState::NeedsYou) << c.name << ", step " << i;
            }
        }
        EXPECT_EQ(released_by, c.released_by) << c.name;
    }
}

// After the parent's Stop the sub-agent's card is the one the Claude Code page shows, with
// its buttons, and says which sub-agent asks.
TEST(AgentSessions, ASubAgentsCardStaysAnswerableAfterTheParentsStop) {
    std::vector<AgentSession> sessions;
    const std::string_view GREP_ID = R"json("tool_use_id":"toolu_04Grep")json";
    // The parent's Stop comes last and has no background_tasks key, so the card has to survive
    // because of its owner alone.
    for (const Step& step : {claude_step("PreToolUse", {GREP, GREP_ID, SUB_AGENT}),
                             claude_step("PermissionRequest", {GREP, SUB_AGENT}, true),
                             claude_step("Stop", {R"json("stop_hook_active":false)json"})}) {
        Json event = agent_hook_event(step.agent, *parse_json(step.input));
        if (step.asks) event = with_window(event, 4242);
        apply_hook_event(sessions, event, T0);
    }
    AgentView view;
    // The view holds a pointer and not a copy, so the vector has to stay alive and in place as
    // long as the view is used.
    view.sessions = &sessions;
    view.page_agent = AgentKind::Claude;
    view.now = T0 + 1s;
    std::optional<AgentSession> shown = shown_session(view);
    ASSERT_TRUE(shown && shown->pending);
    EXPECT_EQ(shown->pending->agent_type, "Explore");
    // The request had no id. This one comes from the PreToolUse before it, which had the same
    // tool, input and sub-agent.
    EXPECT_EQ(shown->pending->call_id, "toolu_04Grep");
    std::vector<HotArea> areas = prompt_hit_regions(view, FakeMeasurer());
    // Looks for the Allow button among the clickable areas. A card that is pending but drawn
    // without buttons would pass the checks above and still be impossible to answer.
    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [](const HotArea& a) { return a.target.tag == HitTag::AgentAllow; }));
}

} // namespace
} // namespace orlu

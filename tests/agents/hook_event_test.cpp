/*
 * Checks the conversion of raw hook JSON into the compact event the island works with, from small
 * text helpers up to whole serialized objects. Tests build or parse an input, pass it through
 * compact_hook_event or agent_hook_event, and look at single keys or at the complete dump. The
 * input is loosely typed, so many cases supply a wrong type or leave a key out and expect an empty
 * value or an absent key instead of an error. Which of the two applies is part of the format, and
 * the tests tell them apart with contains().
 */
#include "agents/hook_event.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

// value() throws if the text is not valid JSON, so a typing mistake in a test's input fails that
// test at once instead of passing as an empty event.
Json parse(std::string_view text) {
    return parse_json(text).value();
}

// GCC 12 warns wrongly (-Wrestrict) about operator+ on these strings; append instead.
std::string with_ellipsis(std::string text) {
    // The three bytes are U+2026 in UTF-8, written as escapes so that the comparison does not
    // depend on the source file's encoding.
    text.append("\xE2\x80\xA6");
    return text;
}

// Repeats a piece of text rather than a char, because one Persian letter already takes two bytes.
std::string repeat(std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(ClipText, FoldsWhiteSpaceAndCountsCharacters) {
    struct Case {
        std::string text;
        size_t n;
        std::string expected;
    };
    std::string persian = repeat("\xD8\xB3", 100); // 100 characters, 200 bytes
    // The ellipsis counts towards the limit: "abc" cut to 2 keeps one letter and the sign, and 100
    // letters cut to 90 keep 89. Text exactly at the limit stays whole. Runs of white space shrink
    // to one space before counting, and those at the ends vanish, so "  one" starts with the word.
    const Case cases[] = {
        {"ab", 2, "ab"},
        {"abc", 2, "a\xE2\x80\xA6"},
        {"", 5, ""},
        {" \t\n ", 5, ""},
        {"ls   -la\n\tfoo", 48, "ls -la foo"},
        {"  one\xE2\x80\xA8two  ", 20, "one two"}, // U+2028 is white space too
        {persian, 90, with_ellipsis(repeat("\xD8\xB3", 89))},
        {repeat("x", 48), 48, repeat("x", 48)},
        {repeat("x", 49), 48, with_ellipsis(repeat("x", 47))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clip_text(c.text, c.n), c.expected) << c.text;
}

TEST(HookEvent, DetailFollowsTheToolsRule) {
    struct Case {
        const char* event;
        const char* tool;
        const char* tool_input;
        std::string expected;
    };
    // Longer than both limits for a command: a running tool keeps 48 characters, a permission
    // request 140, where the user has to judge the command. Either count includes the ellipsis.
    std::string long_command = repeat("a", 200);
    // The cases below hold a pointer into this string, so it must stay alive and unchanged until
    // the loop is done.
    std::string long_input = R"({"command":")" + long_command + R"("})";
    // Paths are reduced to their last part for both kinds of slash, and a trailing slash is
    // ignored unless the path is nothing else. An empty or blank first choice falls back to the
    // next key, as from file_path to notebook_path or from description to prompt. A value of the
    // wrong type, an unknown tool or a patch without a file header gives an empty detail, not an
    // error.
    const Case cases[] = {
        {"PreToolUse", "Read", R"({"file_path":"C:\\work\\src\\main.rs"})", "main.rs"},
        {"PreToolUse", "Write", R"({"file_path":"/tmp/out/"})", "out"},
        {"PreToolUse", "Read", R"({"file_path":"/"})", "/"},
        {"PreToolUse", "NotebookEdit", R"({"file_path":"","notebook_path":"a/b/n.ipynb"})", "n.ipynb"},
        {"PreToolUse", "Edit", R"({"file_path":5})", ""},
        {"PreToolUse", "Bash", long_input.c_str(), with_ellipsis(repeat("a", 47))},
        {"PermissionRequest", "Bash", long_input.c_str(), with_ellipsis(repeat("a", 139))},
        {"PermissionRequest", "PowerShell", R"({"command":"Get-ChildItem   -Force"})",
         "Get-ChildItem -Force"},
        {"PreToolUse", "Grep", R"({"pattern":"TODO\\s+later"})", "TODO\\s+later"},
        {"PreToolUse", "Task", R"({"description":"Find the bug"})", "Find the bug"},
        {"PreToolUse", "spawn_agent", R"({"description":" ","prompt":"Look around"})", "Look around"},
        {"PreToolUse", "WebSearch", R"({"query":"wine copydata"})", "wine copydata"},
        {"PreToolUse", "WebFetch", R"({"url":"https://example.com/a/b?c"})", "example.com"},
        {"PreToolUse", "WebFetch", R"({"url":"example.org/path"})", "example.org"},
        {"PreToolUse", "apply_patch",
         R"({"command":"*** Begin Patch\n*** Update File: src/app/main.rs\n@@\n"})", "main.rs"},
        {"PreToolUse", "apply_patch", R"({"command":"*** Add File:   \n"})", ""},
        {"PreToolUse", "apply_patch", R"({"command":"no header"})", ""},
        {"PreToolUse", "read", R"({"file_path":"a/b"})", ""}, // names are case-sensitive
        {"PreToolUse", "Unknown", R"({"command":"x"})", ""},
    };
    for (const auto& c : cases) {
        // Each event holds only the three keys that decide the detail, so a missing session or
        // folder has no influence on it.
        Json input = Json::object();
        input["hook_event_name"] = c.event;
        input["tool_name"] = c.tool;
        input["tool_input"] = parse(c.tool_input);
        EXPECT_EQ(compact_hook_event(input)["detail"], c.expected) << c.tool << " " << c.tool_input;
    }
}

TEST(HookEvent, WholeObjectsKeepTheirKeyOrder) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // The expected values are whole serialized texts, so a renamed, added or reordered key fails
    // here even if its value is right. Values of a wrong type become empty, as the message 7 does.
    // The present step takes its activeForm, "Doing b", and falls back to the step's text without
    // one. An empty list of suggestions gives "always":false, while a list with one object gives
    // true.
    const Case cases[] = {
        // Not an object: every string empty, counts 0.
        {R"([1,2])",
         R"({"e":"","sid":"","cwd":"","tool":"","detail":"","msg":"","ntype":"","prompt":"","todo_done":0,"todo_total":0,"todo_now":""})"},
        // A prompt's first line with text; message clipped; the to-do list counted.
        {R"({"hook_event_name":"UserPromptSubmit","session_id":"s1","cwd":"C:\\p","message":7,
            "prompt":"\n  \r\n   fix the build  \nsecond","notification_type":"idle",
            "tool_name":"TodoWrite","tool_input":{"todos":[
              {"content":"a","status":"completed"},
              {"content":"b","activeForm":"Doing b","status":"in_progress"},
              {"content":"c","status":"pending"}]}})",
         R"({"e":"UserPromptSubmit","sid":"s1","cwd":"C:\\p","tool":"TodoWrite","detail":"","msg":"","ntype":"idle","prompt":"fix the build","todo_done":1,"todo_total":3,"todo_now":"Doing b"})"},
        // "plan" steps count when there is no "todos"; "todos" of another type stops the search.
        {R"({"tool_input":{"plan":[{"step":"one","status":"completed"},{"step":"two","status":"in_progress"}]}})",
         R"({"e":"","sid":"","cwd":"","tool":"","detail":"","msg":"","ntype":"","prompt":"","todo_done":1,"todo_total":2,"todo_now":"two"})"},
        {R"({"tool_input":{"todos":{},"plan":[{"step":"one","status":"completed"}]}})",
         R"({"e":"","sid":"","cwd":"","tool":"","detail":"","msg":"","ntype":"","prompt":"","todo_done":0,"todo_total":0,"todo_now":""})"},
        // A permission request carries "always".
        {R"({"hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"ls"},
            "permission_suggestions":[]})",
         R"({"e":"PermissionRequest","sid":"","cwd":"","tool":"Bash","detail":"ls","msg":"","ntype":"","prompt":"","todo_done":0,"todo_total":0,"todo_now":"","call":"772bb72a1aca9b7f","always":false})"},
        // A plan: headings and list markers removed, three lines at most.
        {R"({"hook_event_name":"PermissionRequest","tool_name":"ExitPlanMode","permission_suggestions":[{}],
            "tool_input":{"plan":"# Title\n\n## Steps\n- first\n- second\n- third\n- fourth"}})",
         R"({"e":"PermissionRequest","sid":"","cwd":"","tool":"ExitPlanMode","detail":"","msg":"","ntype":"","prompt":"","todo_done":0,"todo_total":0,"todo_now":"","call":"864874ce4adcf7c1","always":true,"plan":["Title","Steps","first"]})"},
        {R"({"hook_event_name":"PermissionRequest","tool_name":"ExitPlanMode"})",
         R"({"e":"PermissionRequest","sid":"","cwd":"","tool":"ExitPlanMode","detail":"","msg":"","ntype":"","prompt":"","todo_done":0,"todo_total":0,"todo_now":"","call":"01fb97a0922f7198","always":false,"plan":[]})"},
        {R"({"hook_event_name":"PermissionRequest","tool_name":"AskUserQuestion","tool_input":{"questions":"x"}})",
         R"({"e":"PermissionRequest","sid":"","cwd":"","tool":"AskUserQuestion","detail":"","msg":"","ntype":"","prompt":"","todo_done":0,"todo_total":0,"todo_now":"","call":"931e83fc26053cbe","always":false,"ask":[]})"},
        // Plans and questions belong to permission requests only.
        {R"({"hook_event_name":"PreToolUse","tool_name":"ExitPlanMode","tool_input":{"plan":"# x"}})",
         R"({"e":"PreToolUse","sid":"","cwd":"","tool":"ExitPlanMode","detail":"","msg":"","ntype":"","prompt":"","todo_done":0,"todo_total":0,"todo_now":"","call":"1a711014401b0af5"})"},
    };
    // Compares text and not JSON values, because two objects with different key order could
    // otherwise count as equal.
    for (const auto& c : cases)
        EXPECT_EQ(dump_compact(compact_hook_event(parse(c.input))), c.expected) << c.input;
}

TEST(HookEvent, PlanLinesStripMarkersWithoutTrimmingBetween) {
    // One input covers each rule. Markers go only from the start of a line, so "**bold**" keeps
    // its closing stars, and "# - keeps dash" loses the heading sign but not the dash behind it.
    // The lines "---" and "#" have nothing left and are dropped. Four of the six lines remain, and
    // the long one is cut to 90 characters with its ellipsis.
    auto lines =
        plan_summary_lines("  ### Heading  \r\n# - keeps dash\n**bold**\n---\n#\n" + repeat("y", 100));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Heading");
    EXPECT_EQ(lines[1], "- keeps dash");
    EXPECT_EQ(lines[2], "bold**");
    EXPECT_EQ(lines[3], with_ellipsis(repeat("y", 89)));
}

TEST(HookEvent, QuestionsAreCutToFourWithSixOptions) {
    // Five questions with eight options each exceed both limits, so the cuts to four and six are
    // visible in the result.
    Json questions = Json::array();
    for (int i = 0; i < 5; ++i) {
        Json options = Json::array();
        for (int k = 0; k < 8; ++k)
            options.push_back({{"label", std::string("opt").append(std::to_string(k))}});
        questions.push_back({{"question", std::string("Q").append(std::to_string(i))},
                             {"header", repeat("h", 25)},
                             {"multiSelect", i == 1},
                             {"options", options}});
    }
    // A broken entry becomes an empty question and keeps its place. Dropping it would shift the
    // later ones, and an answer could then be matched with the wrong question.
    questions[2] = 42; // not an object
    // The same holds for an option whose label is not text: it turns into an empty label at its
    // old index.
    questions[3]["options"][0] = Json::object({{"label", 3}});
    Json input = {{"hook_event_name", "PermissionRequest"},
                  {"tool_name", "AskUserQuestion"},
                  {"tool_input", {{"questions", questions}}}};
    Json ask = compact_hook_event(input)["ask"];
    // The entries are indexed up to 3 below, so a shorter list has to end the test here.
    ASSERT_EQ(ask.size(), 4u);
    EXPECT_EQ(
        dump_compact(ask[0]),
        R"({"q":"Q0","h":"hhhhhhhhhhhhhhhhhhh…","multi":false,"opts":["opt0","opt1","opt2","opt3","opt4","opt5"]})");
    EXPECT_EQ(ask[1]["multi"], true);
    EXPECT_EQ(dump_compact(ask[2]), R"({"q":"","h":"","multi":false,"opts":[]})");
    EXPECT_EQ(ask[3]["opts"][0], "");
}

// The UserPromptSubmit that a reply typed on the island wakes, as Claude Code sends it: the
// Stop hook's feedback wrapped in a task notification and a system reminder.
constexpr const char* REPLY_WAKE_PROMPT = R"json({"session_id":"9b2f6c1e-4d3a-4f8e-a1b7-2c5d8e0f3a61","transcript_path":"C:\\Users\\sara\\.claude\\projects\\C--Users-sara-src-orbit\\9b2f6c1e.jsonl","cwd":"C:\\Users\\sara\\src\\orbit","permission_mode":"default","hook_event_name":"UserPromptSubmit","prompt":"<task-notification>\n<summary>Stop hook feedback</summary>\n</task-notification>\n<system-reminder>\nStop hook blocking error from command \"Stop\": The user replied from the Orlu island: also run the linter please\nand then commit\n</system-reminder>"})json";

TEST(HookEvent, IslandReplyWakeKeepsTheReplysFirstLineAsThePrompt) {
    struct Case {
        const char* prompt;
        const char* expected;
    };
    // Two things must come together for a reply to be recognised: the notification wrapper and the
    // sentence before the reply. In the first case the text after the colon is "   ship it
    // \r\nnow", which is trimmed and cut at the line end to "ship it". With the wrapper alone the
    // prompt is empty, and with the sentence alone the text is kept as typed.
    const Case cases[] = {
        // The client's wrapper around the reply: the reply's first line.
        {"<task-notification>\n<summary>Stop hook feedback</summary>\n</task-notification>\n<system-reminder>\nStop hook "
         "blocking error from command \"Stop\": The user replied from the Orlu island:   ship it  \r\nnow\n</system-reminder>",
         "ship it"},
        // Persian reply, one line.
        {"<task-notification>\n</task-notification>\n<system-reminder>\nThe user replied from the Orlu island: \xD8\xA8\xD9\x84\xD9\x87\n</system-reminder>",
         "\xD8\xA8\xD9\x84\xD9\x87"},
        // Another hook's feedback is the client's own wake-up, no prompt; our words in a
        // prompt the user typed: the first line.
        {"<task-notification>\n<summary>Stop hook feedback</summary>\n</task-notification>", ""},
        {"Why did it say The user replied from the Orlu island: yes?", "Why did it say The user replied from the Orlu island: yes?"},
    };
    for (const auto& c : cases) {
        Json input = Json::object();
        input["hook_event_name"] = "UserPromptSubmit";
        input["prompt"] = c.prompt;
        EXPECT_EQ(compact_hook_event(input)["prompt"], c.expected) << c.prompt;
    }
    // The complete wake-up is tested too, with its other keys and a reply of two lines; "and then
    // commit" is on the second line and is left out.
    EXPECT_EQ(compact_hook_event(parse(REPLY_WAKE_PROMPT))["prompt"], "also run the linter please");
}

// The UserPromptSubmit with which Claude Code wakes a session when an Agent call it ran in
// the background finishes.
constexpr const char* TASK_WAKE_PROMPT = R"json({"session_id":"9b2f6c1e-4d3a-4f8e-a1b7-2c5d8e0f3a61","transcript_path":"C:\\Users\\sara\\.claude\\projects\\C--Users-sara-src-orbit\\9b2f6c1e.jsonl","cwd":"C:\\Users\\sara\\src\\orbit","permission_mode":"default","hook_event_name":"UserPromptSubmit","prompt":"<task-notification>\n<task-id>a3c91f07</task-id>\n<tool-use-id>toolu_01Xq8Rw2</tool-use-id>\n<output-file>C:\\Users\\sara\\AppData\\Local\\Temp\\claude\\tasks\\a3c91f07.output</output-file>\n<status>completed</status>\n<summary>Agent \"Survey the test helpers\" finished</summary>\n</task-notification>\nFull output is in the output file."})json";

TEST(HookEvent, ClientWakeUpsAreNoPromptOfTheUsers) {
    // A wake-up is still passed on with its session id, since the session does start working
    // again. Only the prompt is emptied, and "wake" tells the receiver why.
    Json wake = compact_hook_event(parse(TASK_WAKE_PROMPT));
    EXPECT_EQ(wake["prompt"], "");
    EXPECT_EQ(wake["wake"], true);
    EXPECT_EQ(wake["sid"], "9b2f6c1e-4d3a-4f8e-a1b7-2c5d8e0f3a61");
    // A reply from the island is the user's prompt, and so is one that merely mentions the tag.
    for (const char* prompt : {REPLY_WAKE_PROMPT, R"json({"hook_event_name":"UserPromptSubmit","prompt":"What does <task-notification> mean?"})json"}) {
        Json event = compact_hook_event(parse(prompt));
        // The key has to be absent for a prompt of the user's, not merely false, so the check is
        // on its presence.
        EXPECT_FALSE(event.contains("wake")) << prompt;
        EXPECT_NE(event["prompt"], "") << prompt;
    }
}

// ExitPlanMode called before the model wrote its plan file comes with an empty tool input,
// or with only the path of the file.
TEST(HookEvent, PlanWithoutPlanTextNamesItsFile) {
    struct Case {
        const char* tool_input;
        const char* plan_file; // nullptr: no "plan_file"
        size_t lines;
    };
    // The file's name stands in for missing plan text and is therefore left out once there is
    // text, as in the last case. Its two lines are "Fix" and "step" without their markers. The
    // name is the last part of the path, for Windows and Unix paths alike.
    const Case cases[] = {
        {R"json({})json", nullptr, 0},
        {R"json({"planFilePath":"C:\\Users\\sara\\.claude\\plans\\quiet-sorting-otter.md"})json", "quiet-sorting-otter.md", 0},
        {R"json({"plan":"# Fix\n- step","planFilePath":"/home/sara/.claude/plans/x.md"})json", nullptr, 2},
    };
    for (const Case& c : cases) {
        Json input = parse(R"json({"session_id":"9b2f","cwd":"C:\\src\\orbit","permission_mode":"plan","hook_event_name":"PermissionRequest","tool_name":"ExitPlanMode"})json");
        input["tool_input"] = parse(c.tool_input);
        Json event = compact_hook_event(input);
        // "plan" is an array even with nothing in it, so a receiver can recognise a plan request
        // and count its lines without a special case.
        ASSERT_TRUE(event["plan"].is_array()) << c.tool_input;
        EXPECT_EQ(event["plan"].size(), c.lines) << c.tool_input;
        // A null pointer in the table stands for an absent key, which needs its own check because
        // it cannot be compared as text.
        if (c.plan_file)
            EXPECT_EQ(event["plan_file"], c.plan_file) << c.tool_input;
        else
            EXPECT_FALSE(event.contains("plan_file")) << c.tool_input;
    }
}

TEST(HookEvent, UnattendedSessionsAreTheSdkEntryPoints) {
    using Env = std::optional<std::string_view>;
    struct Case {
        Env attended;
        Env entrypoint;
        bool expected;
    };
    // The flag is looked at first and decides alone when it is "0" or "1", even against the entry
    // point. Only without it do the names starting with "sdk-" mean that nobody is watching. When
    // nothing is known the session counts as attended, so an older client does not lose its
    // prompts.
    const Case cases[] = {
        {"0", "sdk-cli", false}, // claude -p
        {"1", "cli", true},      // an interactive session
        {"0", "cli", false},     {"1", "sdk-cli", true}, // the attended flag decides when set
        {std::nullopt, "sdk-ts", false}, {std::nullopt, "sdk-cli", false},
        {std::nullopt, "cli", true},     {std::nullopt, std::nullopt, true}, // older clients: attended
        {"", std::nullopt, true},
    };
    // The message writes "(unset)" for a missing variable, which would otherwise look the same as
    // an empty one.
    for (const auto& c : cases)
        EXPECT_EQ(claude_session_attended(c.attended, c.entrypoint), c.expected)
            << c.attended.value_or("(unset)") << " " << c.entrypoint.value_or("(unset)");
}

TEST(HookEvent, SessionOnlySuggestionsAreMarked) {
    // Claude Code's suggestions as they come: the exact command for the local settings, a
    // folder for this session; Codex sends none.
    constexpr const char* RULE = R"json({"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"npm test"}],"behavior":"allow","destination":"localSettings"})json";
    constexpr const char* FOLDER = R"json({"type":"addDirectories","directories":["C:\\Users\\sara\\src\\shared"],"destination":"session"})json";
    constexpr const char* BYPASS = R"json({"type":"setMode","mode":"bypassPermissions","destination":"session"})json";
    // Builds the request as text, so that the suggestions go through the parser like a real one.
    // With an empty list the key is left out altogether, which is a different input from an empty
    // array.
    auto request = [](std::vector<const char*> suggestions) {
        std::string text = R"json({"session_id":"9b2f","hook_event_name":"PermissionRequest","tool_name":"Read","tool_input":{"file_path":"C:\\Users\\sara\\src\\shared\\a.h"})json";
        if (!suggestions.empty()) {
            text.append(R"json(,"permission_suggestions":[)json");
            // Writes a comma before each suggestion except the first, because JSON allows none at
            // the end.
            for (size_t i = 0; i < suggestions.size(); ++i) text.append(i ? "," : "").append(suggestions[i]);
            text.append("]");
        }
        text.append("}");
        return compact_hook_event(parse(text));
    };
    struct Case {
        std::vector<const char*> suggestions;
        bool always;
        bool session;
    };
    // "always" needs at least one suggestion of any kind. "always_session" needs in addition that
    // what can be passed on lasts for this session only. A folder with a bypass therefore still
    // qualifies, a folder with a lasting rule does not, and a bypass alone leaves nothing to mark.
    const Case cases[] = {
        {{}, false, false},
        {{RULE}, true, false},
        {{FOLDER}, true, true},
        {{FOLDER, BYPASS}, true, true}, // the bypass is never passed on
        {{FOLDER, RULE}, true, false},
        {{BYPASS}, true, false},
    };
    for (const auto& c : cases) {
        Json event = request(c.suggestions);
        EXPECT_EQ(event["always"], c.always) << c.suggestions.size();
        // The mark is written only when it applies, so its presence is tested and not its value.
        EXPECT_EQ(event.contains("always_session"), c.session) << c.suggestions.size();
    }
    // The Codex shell tool is "Bash" with a string command, and no suggestions.
    Json codex = agent_hook_event(HookAgent::Codex, parse(R"json({"session_id":"019cad3e","turn_id":"t1","transcript_path":null,"cwd":"/home/sara/orbit","hook_event_name":"PermissionRequest","model":"gpt-5-codex","tool_name":"Bash","tool_input":{"command":"cargo test --workspace"}})json"));
    // The detail comes from the same Bash rule as for the other agent. Without suggestions
    // "always" is still present and false, so the receiver need not know which agent asked.
    EXPECT_EQ(codex["detail"], "cargo test --workspace");
    EXPECT_EQ(codex["always"], false);
}

TEST(HookEvent, AgentAndReplyWaitForms) {
    // A minimal event is enough, because the test only looks at what agent_hook_event adds to it.
    Json input = parse(R"({"hook_event_name":"Stop","session_id":"abc"})");
    Json event = agent_hook_event(HookAgent::Codex, input);
    // The agent's key is appended after the compact event, so the order of the keys before it
    // stays as it was. back() gives the last value, and the iterator just before the end gives its
    // key.
    EXPECT_EQ(event.back(), "codex");
    EXPECT_EQ(std::prev(event.end()).key(), "ag");
    // The number is negative and far outside the 32-bit range, which shows that it is written in
    // full and with its sign.
    EXPECT_EQ(dump_compact(reply_wait_event("abc", -123456789012)),
              R"({"e":"ReplyWait","sid":"abc","rh":-123456789012})");
}

// A tool event names its call and the sub-agent that makes it; a PermissionRequest (which
// carries no tool_use_id) names its call by tool and input alone, whatever their key order.
TEST(HookEvent, ToolEventsNameTheirCallAndTheirSubAgent) {
    // The first two inputs describe one call with their keys in opposite order, while the third
    // differs from the first in one word of the command. The pair must share a key and the third
    // must not.
    Json pre = compact_hook_event(parse(R"json({"session_id":"4c1d","hook_event_name":"PreToolUse","tool_name":"Bash",
        "tool_input":{"command":"grep -rn flaky src","description":"Search"},"tool_use_id":"toolu_04Grep",
        "agent_id":"a3f9c21","agent_type":"Explore"})json"));
    Json asks = compact_hook_event(parse(R"json({"session_id":"4c1d","hook_event_name":"PermissionRequest","tool_name":"Bash",
        "tool_input":{"description":"Search","command":"grep -rn flaky src"},"agent_id":"a3f9c21","agent_type":"Explore"})json"));
    Json other = compact_hook_event(parse(R"json({"session_id":"4c1d","hook_event_name":"PostToolUse","tool_name":"Bash",
        "tool_input":{"command":"grep -rn flaky tests","description":"Search"},"tool_use_id":"toolu_05"})json"));
    // The id given by the client and the sub-agent's two fields are passed on unchanged under
    // shorter names.
    EXPECT_EQ(json_string(pre, "tuid"), "toolu_04Grep");
    EXPECT_EQ(json_string(pre, "aid"), "a3f9c21");
    EXPECT_EQ(json_string(pre, "atype"), "Explore");
    EXPECT_FALSE(asks.contains("tuid"));
    // Has to stop the test when the key is missing, since the next line dereferences it.
    ASSERT_TRUE(json_string(pre, "call"));
    EXPECT_EQ(json_string(pre, "call")->size(), 16u);
    // This equality links a permission request to the tool event for the same call, as the request
    // has no id of its own to compare.
    EXPECT_EQ(json_string(pre, "call"), json_string(asks, "call"));
    EXPECT_NE(json_string(pre, "call"), json_string(other, "call"));
    // A call of the main agent has no sub-agent keys at all, rather than empty ones.
    EXPECT_FALSE(other.contains("aid"));
    EXPECT_FALSE(other.contains("atype"));
    // The same input to another tool is another call; no tool, no call.
    EXPECT_NE(tool_call_key("Bash", parse(R"({"command":"ls"})")), tool_call_key("PowerShell", parse(R"({"command":"ls"})")));
    EXPECT_EQ(tool_call_key("", parse(R"({"command":"ls"})")), "");
}

} // namespace
} // namespace orlu

/*
 * Checks how a user's reply to a permission request becomes the JSON handed back to the agent, and
 * which permission suggestions may go along with it. Fixtures are parsed from text, passed to
 * build_hook_output, and the result is compared as compact text, so key order and exact wording
 * count as well as values. The remaining tests call the suggestion filter and the reply reader
 * directly, or index into the built decision. The cases share only constant input strings, so they
 * can run in any order.
 */
#include "agents/hook_output.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

// Unwraps the parse result with value(), so every fixture passed here must be valid JSON.
Json parse(std::string_view text) {
    return parse_json(text).value();
}

// Folds the optional result into one string so that a table row can expect "no output" too. The
// word "none" can't clash with a real result, because a JSON string would be dumped with its
// quotes.
std::string output_of(HookAgent agent, std::string_view input, std::string_view reply) {
    auto output = build_hook_output(agent, parse(input), parse(reply));
    return output ? dump_compact(*output) : "none";
}

// Holds one suggestion that the filter keeps and one that it drops, so the "always" row shows both
// outcomes: only the addRules entry reaches updatedPermissions.
constexpr const char* BASH_INPUT =
    R"({"hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"rm -rf build","description":"Clean"},
        "permission_suggestions":[{"type":"addRules","behavior":"allow","rules":[{"toolName":"Bash"}]},
                                  {"type":"setMode","mode":"bypassPermissions"}]})";
// The old "answers" sits between "questions" and "z", so the expected text shows its position as
// well as its new content. There is no hook_event_name here, yet the output still carries
// "PermissionRequest".
constexpr const char* QUESTION_INPUT =
    R"({"tool_name":"AskUserQuestion","tool_input":{"questions":[{"question":"Which?","options":[{"label":"A"}]}],"answers":{"old":"x"},"z":1}})";

// Claude's allow carries updatedInput, and "always" adds the kept suggestions; Codex gets a bare
// allow for the same replies. Codex also gets the fixed denial text for "plan_no", even with a
// note, while Claude's message includes the trimmed note. A blank or non-string note falls back to
// the keep-planning message.
TEST(HookOutput, EachAgentAndAnswerKind) {
    struct Case {
        HookAgent agent;
        const char* input;
        const char* reply;
        const char* expected;
    };
    const auto C = HookAgent::Claude;
    const auto X = HookAgent::Codex;
    const Case cases[] = {
        {C, BASH_INPUT, R"({"d":"allow"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow","updatedInput":{"command":"rm -rf build","description":"Clean"}}}})"},
        {C, BASH_INPUT, R"({"d":"plan_ok"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow","updatedInput":{"command":"rm -rf build","description":"Clean"}}}})"},
        {C, BASH_INPUT, R"({"d":"always"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow","updatedInput":{"command":"rm -rf build","description":"Clean"},"updatedPermissions":[{"type":"addRules","behavior":"allow","rules":[{"toolName":"Bash"}]}]}}})"},
        {C, BASH_INPUT, R"({"d":"deny"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"deny","message":"Denied from the Orlu island."}}})"},
        {C, BASH_INPUT, R"({"d":"plan_no","note":"  use two steps \n"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"deny","message":"The user wants to change the plan: use two steps"}}})"},
        {C, BASH_INPUT, R"({"d":"plan_no","note":"   "})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"deny","message":"The user wants to keep planning. Ask what should change."}}})"},
        {C, BASH_INPUT, R"({"d":"plan_no","note":4})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"deny","message":"The user wants to keep planning. Ask what should change."}}})"},
        // Answers replace an existing "answers" in place; the questions stay as received.
        {C, QUESTION_INPUT, R"({"d":"answers","answers":{"Which?":"A"}})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow","updatedInput":{"questions":[{"question":"Which?","options":[{"label":"A"}]}],"answers":{"Which?":"A"},"z":1}}}})"},
        {C, R"({"tool_input":[1]})", R"({"d":"answers"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow","updatedInput":{"answers":{}}}}})"},
        // A missing tool input is an empty object; one of another type is copied as it is.
        {C, R"({})", R"({"d":"allow"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow","updatedInput":{}}}})"},
        {C, R"({"tool_input":"raw"})", R"({"d":"allow"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow","updatedInput":"raw"}}})"},
        {X, BASH_INPUT, R"({"d":"allow"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})"},
        {X, BASH_INPUT, R"({"d":"always"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})"},
        {X, BASH_INPUT, R"({"d":"plan_ok"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})"},
        {X, QUESTION_INPUT, R"({"d":"answers","answers":{"Which?":"A"}})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})"},
        {X, BASH_INPUT, R"({"d":"deny"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"deny","message":"Denied from the Orlu island."}}})"},
        {X, BASH_INPUT, R"({"d":"plan_no","note":"x"})",
         R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"deny","message":"Denied from the Orlu island."}}})"},
        // Unknown decisions give nothing.
        {C, BASH_INPUT, R"({"d":"Allow"})", "none"},
        {X, BASH_INPUT, R"({"d":"Allow"})", "none"},
        {C, BASH_INPUT, R"({"d":5})", "none"},
        {X, BASH_INPUT, R"({})", "none"},
        {C, BASH_INPUT, R"(["allow"])", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(output_of(c.agent, c.input, c.reply), c.expected) << c.input << " / " << c.reply;
}

// addRules passes only with an explicit "allow" behavior, whereas setMode passes even without a
// mode and is dropped for bypassPermissions. A numeric type or an entry that isn't an object must
// yield false.
TEST(HookOutput, SuggestionFilter) {
    struct Case {
        const char* suggestion;
        bool kept;
    };
    const Case cases[] = {
        {R"({"type":"addRules","behavior":"allow"})", true},
        {R"({"type":"addRules","behavior":"deny"})", false},
        {R"({"type":"addRules"})", false},
        {R"({"type":"addDirectories","directories":["/x"]})", true},
        {R"({"type":"setMode","mode":"acceptEdits"})", true},
        {R"({"type":"setMode"})", true},
        {R"({"type":"setMode","mode":"bypassPermissions"})", false},
        {R"({"type":"removeRules"})", false},
        {R"({"type":1})", false},
        {R"("addDirectories")", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keep_permission_suggestion(parse(c.suggestion)), c.kept) << c.suggestion;
}

// The limit of six counts kept suggestions, not received ones.
TEST(HookOutput, AlwaysKeepsTheFirstSixKeptSuggestionsAndNothingWhenNoneIsKept) {
    Json input = {{"tool_input", Json::object()}, {"permission_suggestions", Json::array()}};
    // Placed first so that filtering before or after the cut gives different results: cutting
    // first would leave five entries, ending at n = 4.
    input["permission_suggestions"].push_back({{"type", "addRules"}, {"behavior", "deny"}});
    // Adds n = 0 to 7, two more than the limit, so 6 and 7 must fall away.
    for (int i = 0; i < 8; ++i)
        input["permission_suggestions"].push_back({{"type", "addDirectories"}, {"n", i}});
    Json decision = build_hook_output(HookAgent::Claude, input, parse(R"({"d":"always"})"))
                        .value()["hookSpecificOutput"]["decision"];
    // An assertion, not an expectation, since the checks below index up to entry 5.
    ASSERT_EQ(decision["updatedPermissions"].size(), 6u);
    EXPECT_EQ(decision["updatedPermissions"][0]["n"], 0);
    EXPECT_EQ(decision["updatedPermissions"][5]["n"], 5);

    // The only suggestion is one the filter drops, so the key must be absent altogether, not
    // present with an empty array.
    Json bypass_only = parse(R"({"permission_suggestions":[{"type":"setMode","mode":"bypassPermissions"}]})");
    decision = build_hook_output(HookAgent::Claude, bypass_only, parse(R"({"d":"always"})"))
                   .value()["hookSpecificOutput"]["decision"];
    EXPECT_FALSE(decision.contains("updatedPermissions"));
}

// A blank reply gives an empty string, which callers can tell apart from nullopt, the result for a
// non-string reply. A bare JSON string gives nullopt too, as the text must be under the "reply"
// key.
TEST(ReplyText, TrimmedStringOrNothing) {
    EXPECT_EQ(reply_text(parse(R"({"reply":"  ok \n"})")), "ok");
    EXPECT_EQ(reply_text(parse(R"({"reply":"   "})")), "");
    EXPECT_EQ(reply_text(parse(R"({"reply":3})")), std::nullopt);
    EXPECT_EQ(reply_text(parse(R"("ok")")), std::nullopt);
}

} // namespace
} // namespace orlu

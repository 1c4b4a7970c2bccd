#pragma once
// The HookEvent: the small flat JSON object a hook child hands to the island in place of the
// agent's large hook input. Pure functions, callable from any thread.
#include "agents/child_modes.h"
#include "core/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlu {

inline constexpr size_t MESSAGE_CLIP = 80;
inline constexpr size_t PROMPT_CLIP = 90;
inline constexpr size_t TODO_NOW_CLIP = 60;
inline constexpr size_t COMMAND_CLIP = 48;
inline constexpr size_t PERMISSION_COMMAND_CLIP = 140;
inline constexpr size_t SHORT_DETAIL_CLIP = 40;
inline constexpr size_t PLAN_LINE_CLIP = 90;
inline constexpr size_t PLAN_LINES = 3;
inline constexpr size_t QUESTION_LIMIT = 4;
inline constexpr size_t QUESTION_CLIP = 160;
inline constexpr size_t HEADER_CLIP = 20;
inline constexpr size_t OPTION_LIMIT = 6;
inline constexpr size_t OPTION_CLIP = 40;
inline constexpr size_t CALL_ID_CLIP = 80; // a tool_use_id or an agent_id

// The key's string value when `value` is an object holding a string there, else "".
std::string str_field_or_empty(const Json& value, std::string_view key);

// Folds every run of white space into one space, trims, and shortens the result to `n`
// characters (n >= 1), the last of them "…" when anything was cut.
std::string clip_text(std::string_view text, size_t n);

// The text cut at line feeds; a carriage return before a line feed belongs to the break.
std::vector<std::string_view> split_lines(std::string_view text);

// The last non-empty piece of a path cut at "/" and "\"; the whole path when there is none.
std::string_view file_name_of(std::string_view path);
// The host of a url: after the first "//" (or from the start), up to the next "/".
std::string_view url_host(std::string_view url);
// The file name of the first "*** Add/Update/Delete File: " header of a patch, or "".
std::string patch_file_name(std::string_view patch);

// One clipped summary line per non-blank line of a plan, "#", "-" and "*" markers removed.
std::vector<std::string> plan_summary_lines(std::string_view plan);
// The first `limit` questions as {"q", "h", "multi", "opts"} objects.
Json compact_questions(const Json& questions, size_t limit);

// The line a "--reply" child writes to standard error; Claude Code hands it to the model as
// its Stop hook's feedback.
inline constexpr std::string_view REPLY_PREFIX = "The user replied from the Orlu island: ";

// The prompt of a turn that a reply from the island woke. Claude Code does not pass the
// reply as the user's prompt: it wraps the hook feedback in a task notification and a
// system reminder. The reply's first line, trimmed; none for any other prompt.
std::optional<std::string> island_reply_in_prompt(std::string_view prompt);

// Whether a prompt is one the client wrote itself to wake the session: a task notification
// (a background task finished) that carries no reply from the island. It is no prompt of
// the user's, and the user's turn goes on under the prompt they typed.
bool client_wake_prompt(std::string_view prompt);

// Whether someone attends the Claude Code session that started this child, from its
// CLAUDE_CODE_SESSION_ATTENDED ("0" in print mode, "1" interactively) and, when that is
// not set, CLAUDE_CODE_ENTRYPOINT ("sdk-cli" in print mode, "cli" interactively; every
// "sdk-" entry point runs without a terminal). Unknown counts as attended.
bool claude_session_attended(std::optional<std::string_view> attended, std::optional<std::string_view> entrypoint);

// What names one tool call of a session when the event carries no tool_use_id (Claude
// Code's and Codex's PermissionRequest): the tool's name and its input, keys in any order,
// as 16 hex digits; "" without a tool name.
std::string tool_call_key(std::string_view tool, const Json& tool_input);

// The agent event, keys "e" to "ask"; the caller adds "ag" and "rh". An event that carries a
// tool_use_id names it in "tuid"; a PreToolUse, PostToolUse, PostToolUseFailure or
// PermissionRequest names its call in "call" (tool_call_key); an event of a sub-agent names
// that: "aid" (its agent_id) and "atype" (its agent_type). A prompt the client
// wrote to wake the session comes as an empty "prompt" with "wake" true. A permission
// request with suggestions says "always", and adds "always_session" when every suggestion
// an "always" answer passes on lasts for the session only. A plan with no plan text (the
// model wrote no plan file) names the file it gives, if any, in "plan_file".
Json compact_hook_event(const Json& input);

std::string_view agent_name(HookAgent agent); // "claude", "codex"

// compact_hook_event with "ag" after its keys.
Json agent_hook_event(HookAgent agent, const Json& input);

// {"e": "ReplyWait", "sid", "rh"}.
Json reply_wait_event(std::string_view session_id, int64_t answer_window);

} // namespace orlu

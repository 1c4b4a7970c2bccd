// The child modes that the agents start many times a minute. Each runs on the process's
// one thread, opens no visible window, and gives up silently (exit 0, no output) whenever
// the island is not there or anything goes wrong.
#include "agents/child_modes.h"

#include "agents/agent_sessions.h"
#include "agents/hook_event.h"
#include "agents/hook_output.h"
#include "agents/hook_transport_win.h"
#include "agents/integration_win.h"
#include "agents/status_command_win.h"
#include "agents/usage.h"
#include "core/env.h"
#include "core/files.h"
#include "core/text.h"
#include "platform/stdio_win.h"

#include <windows.h>

namespace orlu {
namespace {

constexpr size_t HOOK_INPUT_LIMIT = 8388608;
constexpr size_t STATUS_INPUT_LIMIT = 4194304;

bool reads_codex_usage(std::string_view event_name) {
    return event_name == "Stop" || event_name == "PostToolUse" || event_name == "SessionStart";
}

// Sends an event that makes the child wait, and waits. None when the island did not take
// it, or no answer came.
std::optional<std::string> send_and_wait(HWND island, HWND answer_window, const Json& event,
                                         unsigned seconds) {
    if (!send_to_island(island, dump_compact(event)).taken()) {
        DestroyWindow(answer_window);
        return std::nullopt;
    }
    return wait_for_answer(answer_window, seconds);
}

} // namespace

int run_hook_child(HookAgent agent) {
    set_binary_stdio();
    auto input = parse_json(read_stdin(HOOK_INPUT_LIMIT));
    if (!input) return 0;
    Json event = agent_hook_event(agent, *input);
    HWND island = find_island();
    if (!island) return 0;

    auto event_name = json_string(*input, "hook_event_name");
    if (agent == HookAgent::Codex && event_name && reads_codex_usage(*event_name)) {
        if (auto transcript = json_string(*input, "transcript_path"))
            if (auto usage = read_codex_usage(path_from_utf8(*transcript)))
                (void)send_to_island(island, dump_compact(*usage));
    }
    if (event_name != "PermissionRequest") {
        (void)send_to_island(island, dump_compact(event));
        return 0;
    }

    auto token = new_answer_token();
    HWND answer_window = token ? create_answer_window(island, *token) : nullptr;
    if (!answer_window) {
        (void)send_to_island(island, dump_compact(event));
        return 0;
    }
    event["rh"] = handle_number(answer_window);
    event["tk"] = *token;
    AgentKind kind = agent == HookAgent::Codex ? AgentKind::Codex : AgentKind::Claude;
    auto answer_text = send_and_wait(island, answer_window, event, permission_wait_seconds(kind));
    if (!answer_text) return 0;
    auto answer = parse_json(*answer_text);
    if (!answer) return 0;
    if (auto output = build_hook_output(agent, *input, *answer)) write_stdout(dump_compact(*output));
    return 0;
}

int run_reply_child() {
    set_binary_stdio();
    auto input = parse_json(read_stdin(HOOK_INPUT_LIMIT));
    if (!input) return 0;
    auto session = json_string(*input, "session_id");
    if (!session || session->empty()) return 0;
    // Nobody can type a reply into a session that runs unattended ("claude -p", the SDK),
    // and such a client waits for this hook before it exits.
    auto attended = env_var("CLAUDE_CODE_SESSION_ATTENDED");
    auto entrypoint = env_var("CLAUDE_CODE_ENTRYPOINT");
    if (!claude_session_attended(attended, entrypoint)) return 0;
    HWND island = find_island();
    if (!island) return 0;
    auto token = new_answer_token();
    HWND answer_window = token ? create_answer_window(island, *token) : nullptr;
    if (!answer_window) return 0;

    Json event = reply_wait_event(*session, handle_number(answer_window));
    event["tk"] = *token;
    auto answer_text = send_and_wait(island, answer_window, event, REPLY_WAIT_SECONDS);
    auto answer = parse_json(answer_text.value_or(""));
    if (!answer) return 0;
    auto reply = reply_text(*answer);
    if (!reply || reply->empty()) return 0;
    write_stderr(std::string(REPLY_PREFIX) + *reply + "\n");
    return 2;
}

int run_status_bridge() {
    set_binary_stdio();
    std::string bytes = read_stdin(STATUS_INPUT_LIMIT);
    Json event = status_line_event(parse_json(bytes).value_or(Json()));
    if (HWND island = find_island()) (void)send_to_island(island, dump_compact(event));

    IntegrationContext context = current_integration_context();
    if (auto command = saved_status_command(context.statusline_prev, own_paths_of(context))) {
        if (auto output = run_status_command(*command, bytes)) {
            write_stdout(sanitize_utf8(*output));
            return 0;
        }
    }
    write_stdout(status_line_text(event));
    return 0;
}

int run_disconnect() {
    IntegrationContext context = current_integration_context();
    OwnPaths own = own_paths_of(context);
    // An own status line left without hooks goes too.
    if (auto settings = read_claude_settings(context); settings && claude_integration_present(*settings, own))
        (void)disconnect_claude(context);
    if (codex_hooks_status(context).any) {
        if (auto hooks_file = read_codex_hooks(context))
            (void)write_codex_hooks(context, remove_own_codex_hooks(std::move(*hooks_file), own));
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Orlu");
    return 0;
}

} // namespace orlu

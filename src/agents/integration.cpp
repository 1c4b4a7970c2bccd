#include "agents/integration.h"

#include "core/env.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

#include <algorithm>
#include <array>
#include <span>
#include <system_error>

namespace orlu {
namespace {

// --- Event tables ---

struct ClaudeEvent {
    std::string_view name;
    bool matcher;
    int timeout;
};

constexpr std::array CLAUDE_EVENTS{
    ClaudeEvent{"SessionStart", false, 5},      ClaudeEvent{"UserPromptSubmit", false, 5},
    ClaudeEvent{"PreToolUse", true, 5},         ClaudeEvent{"PostToolUse", true, 5},
    ClaudeEvent{"PostToolUseFailure", true, 5}, ClaudeEvent{"PermissionRequest", false, 310},
    ClaudeEvent{"Notification", false, 5},      ClaudeEvent{"Stop", false, 5},
    ClaudeEvent{"StopFailure", false, 5},       ClaudeEvent{"SessionEnd", false, 5},
};
constexpr int REPLY_TIMEOUT = 1810;

struct CodexEvent {
    std::string_view name;
    int timeout;
    std::string_view status_message;
};

constexpr std::array CODEX_EVENTS{
    CodexEvent{"SessionStart", 5, ""},
    CodexEvent{"UserPromptSubmit", 5, ""},
    CodexEvent{"PreToolUse", 5, ""},
    CodexEvent{"PostToolUse", 5, ""},
    // 10 s above the child's own wait (CODEX_PERMISSION_WAIT_SECONDS), like every wait here.
    CodexEvent{"PermissionRequest", 40, "Waiting for your answer on the Orlu island"},
    CodexEvent{"Stop", 5, ""},
    CodexEvent{"SessionEnd", 3, ""},
};

constexpr std::array<std::string_view, 3> CLAUDE_SWITCHES{"--hook", "--reply", "--status"};
constexpr std::string_view CODEX_SWITCH = "--codex-hook";

std::string_view trim_end(std::string_view text) {
    std::string_view trimmed = trim(text);
    if (trimmed.empty()) return {};
    return text.substr(0, static_cast<size_t>(trimmed.data() - text.data()) + trimmed.size());
}

std::string forward_slashes(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string normalised_path(std::string_view path) {
    return to_lower(forward_slashes(trim(path)));
}

// The last piece of a path cut at "/" and "\".
std::string_view file_name_of_path(std::string_view path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The program a command starts: the text inside its leading quotes, or for an unquoted
// command everything before its last " --" switch.
std::string_view program_path(std::string_view command) {
    std::string_view text = trim(command);
    if (text.starts_with('"')) {
        size_t end = text.find('"', 1);
        return end == std::string_view::npos ? std::string_view() : text.substr(1, end - 1);
    }
    size_t switch_at = text.rfind(" --");
    return switch_at == std::string_view::npos ? text : text.substr(0, switch_at);
}

// The program's file name is exactly "orlu.exe" (any case). Other programs' names may start
// the same way ("orlund.exe", "orlu-notify.exe", "orlucky.exe"): they are the user's. A
// renamed or copied program is known by its path alone (runs_own_program).
bool starts_orlu_program(std::string_view command) {
    return to_lower(file_name_of_path(program_path(command))) == "orlu.exe";
}

// The command starts one of our own program's paths with one of `switches` at its end: a
// renamed copy's Claude Code commands are not Codex's, nor its Codex command Claude Code's.
bool runs_own_program(std::string_view command, const OwnPaths& own, std::span<const std::string_view> switches) {
    std::string lower = to_lower(command);
    std::string_view text = trim_end(lower);
    if (std::none_of(switches.begin(), switches.end(), [&](std::string_view s) { return text.ends_with(s); }))
        return false;
    std::string_view program = program_path(command);
    if (program.empty()) return false;
    std::string normalised = normalised_path(program);
    for (const auto& path : own.paths)
        if (path == normalised) return true;
    return false;
}

const Json* member(const Json& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

bool command_is(const Json& hook, OwnTest is_own, const OwnPaths& own) {
    const Json* command = member(hook, "command");
    return command && command->is_string() && is_own(command->get_ref<const std::string&>(), own);
}

// Whether some hook of the groups satisfies `test`.
template <typename Test> bool any_hook(const Json& groups, Test test) {
    if (!groups.is_array()) return false;
    for (const auto& group : groups) {
        const Json* hooks = member(group, "hooks");
        if (!hooks || !hooks->is_array()) continue;
        for (const auto& hook : *hooks)
            if (test(hook)) return true;
    }
    return false;
}

Json command_hook(std::string_view command, int timeout) {
    Json hook = Json::object();
    hook["type"] = "command";
    hook["command"] = command;
    hook["timeout"] = timeout;
    return hook;
}

Json group_of(Json hook) {
    Json group = Json::object();
    group["hooks"] = Json::array({std::move(hook)});
    return group;
}

// The event's array in "hooks", created empty at the end when absent; null for a value
// of another type, which gets nothing.
Json* event_array(Json& hooks, std::string_view name) {
    auto found = hooks.find(name);
    if (found == hooks.end()) {
        hooks[std::string(name)] = Json::array();
        found = hooks.find(name);
    }
    return found->is_array() ? &*found : nullptr;
}

Json& object_member(Json& settings, std::string_view key) {
    Json& value = settings[std::string(key)];
    if (!value.is_object()) value = Json::object();
    return value;
}

// Message of the parse error of a text that parse_json refused, without building the value.
struct ErrorSax {
    std::string message;
    int depth = 0;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(size_t) { return enter(); }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return leave(); }
    bool start_array(size_t) { return enter(); }
    bool end_array() { return leave(); }
    bool parse_error(size_t, const std::string&, const Json::exception& error) {
        message = error.what();
        if (message.starts_with('[')) {
            size_t end = message.find("] ");
            if (end != std::string::npos) message.erase(0, end + 2);
        }
        return false;
    }
    bool enter() {
        if (++depth <= JSON_MAX_DEPTH) return true;
        message = "nesting deeper than " + std::to_string(JSON_MAX_DEPTH) + " levels";
        return false;
    }
    bool leave() {
        --depth;
        return true;
    }
};

std::string parse_error_message(std::string_view text) {
    std::string_view body = skip_boms(text);
    if (size_t nul = body.find('\0'); nul != std::string_view::npos)
        return "a NUL byte at byte " + std::to_string(text.size() - body.size() + nul + 1);
    ErrorSax sax;
    Json::sax_parse(body.begin(), body.end(), &sax);
    return sax.message.empty() ? std::string("not valid JSON") : sax.message;
}

// Byte-order marks are skipped (an editor may have added them).
std::optional<Json> read_saved_status_line(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return std::nullopt;
    return parse_json(*bytes);
}

Result<void> require_path(const std::optional<std::filesystem::path>& path) {
    if (!path) return Error::text("no user profile");
    return Ok{};
}

} // namespace

OwnPaths own_paths_of(const IntegrationContext& context) {
    OwnPaths own;
    for (const auto& path : {context.exe_path, context.codex_exe_path})
        if (path && !trim(*path).empty()) own.paths.push_back(normalised_path(*path));
    return own;
}

// --- Commands ---

std::string claude_hook_command(std::string_view exe_path) {
    return "\"" + forward_slashes(exe_path) + "\" --hook";
}

std::string command_base(std::string_view hook_command) {
    std::string_view base = trim_end(hook_command);
    while (base.ends_with("--hook"))
        base.remove_suffix(6);
    return std::string(trim_end(base));
}

std::string codex_hook_command(std::string_view codex_exe_path) {
    return forward_slashes(codex_exe_path) + " " + std::string(CODEX_SWITCH);
}

// Known by the program a command starts, never by a word somewhere in it: another tool's
// "C:/Tools/colorlume/notify.exe --hook" is the user's, not ours.
bool is_own_claude_command(std::string_view command, const OwnPaths& own) {
    std::string lower = to_lower(command);
    std::string_view text = trim_end(lower);
    if (starts_orlu_program(command))
        for (auto ending : CLAUDE_SWITCHES)
            if (text.ends_with(ending)) return true;
    return runs_own_program(command, own, CLAUDE_SWITCHES);
}

bool is_own_codex_command(std::string_view command, const OwnPaths& own) {
    std::string lower = to_lower(command);
    std::string_view text = trim_end(lower);
    if (starts_orlu_program(command) && text.ends_with(CODEX_SWITCH)) return true;
    return runs_own_program(command, own, std::span(&CODEX_SWITCH, 1));
}

// --- Files ---

std::filesystem::path backup_path(const std::filesystem::path& path) {
    auto backup = path;
    backup.replace_extension("json.orlu-backup");
    return backup;
}

Result<Json> read_config_file(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path);
    if (!bytes) {
        std::error_code error;
        if (!std::filesystem::exists(path, error) && !error) return Json::object();
        return Error::text("cannot read " + path_to_utf8(path));
    }
    if (trim(*bytes).empty()) return Json::object();
    auto value = parse_json(*bytes);
    if (!value) return Error::text(path_to_utf8(path) + ": " + parse_error_message(*bytes));
    return std::move(*value);
}

Result<void> write_config_file(const std::filesystem::path& path, const Json& value) {
    if (is_read_only_file(final_file_path(path))) return Error::text(path_to_utf8(path) + " is read-only");
    std::error_code error;
    auto folder = path.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) return Error::text("cannot create " + path_to_utf8(folder) + ": " + error.message());
    }
    auto backup = backup_path(path);
    if (std::filesystem::exists(path, error) && !std::filesystem::exists(backup, error)) {
        auto original = read_file_bytes(path);
        if (!original) return Error::text("cannot read " + path_to_utf8(path));
        if (!write_file_atomic(backup, *original)) return Error::text("cannot write " + path_to_utf8(backup));
    }
    if (!write_file_atomic(path, dump_pretty(value) + "\n"))
        return Error::text("cannot write " + path_to_utf8(path));
    return Ok{};
}

// --- Transforms ---

Json remove_own_hooks(Json settings, OwnTest is_own, const OwnPaths& own) {
    if (!settings.is_object()) return settings;
    auto hooks = settings.find("hooks");
    if (hooks == settings.end() || !hooks->is_object()) return settings;
    for (auto event = hooks->begin(); event != hooks->end();) {
        if (!event->is_array()) {
            ++event;
            continue;
        }
        Json kept_groups = Json::array();
        for (auto& group : *event) {
            Json* group_hooks = group.is_object() && group.contains("hooks") ? &group["hooks"] : nullptr;
            if (group_hooks && group_hooks->is_array()) {
                Json kept = Json::array();
                for (auto& hook : *group_hooks)
                    if (!(hook.is_object() && command_is(hook, is_own, own))) kept.push_back(std::move(hook));
                *group_hooks = std::move(kept);
                if (group_hooks->empty()) continue;
            }
            kept_groups.push_back(std::move(group));
        }
        *event = std::move(kept_groups);
        if (event->empty())
            event = hooks->erase(event);
        else
            ++event;
    }
    if (hooks->empty()) remove_key_swap(settings, "hooks");
    return settings;
}

bool any_own_command(const Json& groups, OwnTest is_own, const OwnPaths& own) {
    return any_hook(groups, [&](const Json& hook) { return command_is(hook, is_own, own); });
}

namespace {

bool any_own_in_hooks(const Json& file, OwnTest is_own, const OwnPaths& own) {
    const Json* hooks = member(file, "hooks");
    if (!hooks || !hooks->is_object()) return false;
    for (const auto& groups : *hooks)
        if (any_own_command(groups, is_own, own)) return true;
    return false;
}

template <typename Events>
bool every_event_own(const Json& file, const Events& events, OwnTest is_own, const OwnPaths& own) {
    const Json* hooks = member(file, "hooks");
    if (!hooks || !hooks->is_object()) return false;
    for (const auto& event : events) {
        const Json* groups = member(*hooks, event.name);
        if (!groups || !any_own_command(*groups, is_own, own)) return false;
    }
    return true;
}

bool own_status_line(const Json& settings, const OwnPaths& own) {
    const Json* status = member(settings, "statusLine");
    return status && command_is(*status, is_own_claude_command, own);
}

} // namespace

ClaudeInstall install_claude_into(Json settings, std::string_view exe_path, const OwnPaths& own) {
    std::string hook_command = claude_hook_command(exe_path);
    std::string base = command_base(hook_command);
    settings = remove_own_hooks(std::move(settings), is_own_claude_command, own);
    if (!settings.is_object()) settings = Json::object();

    Json& hooks = object_member(settings, "hooks");
    for (const auto& event : CLAUDE_EVENTS) {
        Json group = Json::object();
        if (event.matcher) group["matcher"] = "*";
        group["hooks"] = Json::array({command_hook(hook_command, event.timeout)});
        if (Json* groups = event_array(hooks, event.name)) groups->push_back(std::move(group));
    }
    if (Json* stop = member(hooks, "Stop") ? &hooks["Stop"] : nullptr; stop && stop->is_array()) {
        Json reply = Json::object();
        reply["type"] = "command";
        reply["command"] = base + " --reply";
        reply["asyncRewake"] = true;
        reply["timeout"] = REPLY_TIMEOUT;
        stop->push_back(group_of(std::move(reply)));
    }

    ClaudeInstall install;
    if (settings.contains("statusLine") && !own_status_line(settings, own))
        install.saved_status_line = settings["statusLine"];
    Json status = Json::object();
    status["type"] = "command";
    status["command"] = base + " --status";
    status["padding"] = 0;
    settings["statusLine"] = std::move(status);
    install.settings = std::move(settings);
    return install;
}

Json remove_claude_from(Json settings, const std::optional<Json>& saved_status_line, const OwnPaths& own) {
    settings = remove_own_hooks(std::move(settings), is_own_claude_command, own);
    if (own_status_line(settings, own)) {
        if (saved_status_line)
            settings["statusLine"] = *saved_status_line;
        else
            remove_key_swap(settings, "statusLine");
    }
    return settings;
}

HooksStatus claude_status_of(const Json& settings, const OwnPaths& own) {
    HooksStatus status;
    status.any = any_own_in_hooks(settings, is_own_claude_command, own);
    if (!status.any || !every_event_own(settings, CLAUDE_EVENTS, is_own_claude_command, own)) return status;
    const Json& stop = *member(*member(settings, "hooks"), "Stop");
    bool reply = any_hook(stop, [&](const Json& hook) {
        if (!command_is(hook, is_own_claude_command, own)) return false;
        return trim_end(member(hook, "command")->get_ref<const std::string&>()).ends_with("--reply");
    });
    status.complete = reply && own_status_line(settings, own);
    return status;
}

bool claude_integration_present(const Json& settings, const OwnPaths& own) {
    return any_own_in_hooks(settings, is_own_claude_command, own) || own_status_line(settings, own);
}

Json install_codex_into(Json hooks_file, std::string_view codex_exe_path, const OwnPaths& own) {
    std::string command = codex_hook_command(codex_exe_path);
    hooks_file = remove_own_codex_hooks(std::move(hooks_file), own);
    if (!hooks_file.is_object()) hooks_file = Json::object();
    Json& hooks = object_member(hooks_file, "hooks");
    for (const auto& event : CODEX_EVENTS) {
        Json hook = command_hook(command, event.timeout);
        if (!event.status_message.empty()) hook["statusMessage"] = event.status_message;
        if (Json* groups = event_array(hooks, event.name)) groups->push_back(group_of(std::move(hook)));
    }
    return hooks_file;
}

HooksStatus codex_status_of(const Json& hooks_file, const OwnPaths& own) {
    HooksStatus status;
    status.any = any_own_in_hooks(hooks_file, is_own_codex_command, own);
    status.complete = status.any && every_event_own(hooks_file, CODEX_EVENTS, is_own_codex_command, own);
    return status;
}

Json remove_own_codex_hooks(Json hooks_file, const OwnPaths& own) {
    return remove_own_hooks(std::move(hooks_file), is_own_codex_command, own);
}

// --- Whole operations ---

Result<Json> read_claude_settings(const IntegrationContext& context) {
    TRY(require_path(context.claude_settings));
    return read_config_file(*context.claude_settings);
}

Result<void> write_claude_settings(const IntegrationContext& context, const Json& settings) {
    TRY(require_path(context.claude_settings));
    return write_config_file(*context.claude_settings, settings);
}

Result<void> install_claude_hooks(const IntegrationContext& context) {
    if (!context.exe_path) return Error::text("cannot find the path of this program");
    OwnPaths own = own_paths_of(context);
    Json settings = TRY(read_claude_settings(context));
    ClaudeInstall install = install_claude_into(std::move(settings), *context.exe_path, own);
    if (install.saved_status_line) {
        std::error_code ignored;
        std::filesystem::create_directories(context.statusline_prev.parent_path(), ignored);
        if (!write_file_atomic(context.statusline_prev, dump_pretty(*install.saved_status_line)))
            return Error::text("cannot write " + path_to_utf8(context.statusline_prev));
    }
    return write_claude_settings(context, install.settings);
}

// The saved status line goes only once it is back in the settings file; a saved file that
// could not be used stays for the user.
Result<void> disconnect_claude(const IntegrationContext& context) {
    OwnPaths own = own_paths_of(context);
    auto saved = read_saved_status_line(context.statusline_prev);
    Json settings = TRY(read_claude_settings(context));
    bool restores = saved && own_status_line(settings, own);
    TRY(write_claude_settings(context, remove_claude_from(std::move(settings), saved, own)));
    if (restores) {
        std::error_code ignored;
        std::filesystem::remove(context.statusline_prev, ignored);
    }
    return Ok{};
}

HooksStatus claude_hooks_status(const IntegrationContext& context) {
    auto settings = read_claude_settings(context);
    if (!settings) return {};
    return claude_status_of(*settings, own_paths_of(context));
}

bool claude_hooks_present(const IntegrationContext& context) {
    return claude_hooks_status(context).any;
}

Result<Json> read_codex_hooks(const IntegrationContext& context) {
    TRY(require_path(context.codex_hooks));
    return read_config_file(*context.codex_hooks);
}

Result<void> write_codex_hooks(const IntegrationContext& context, const Json& hooks_file) {
    TRY(require_path(context.codex_hooks));
    return write_config_file(*context.codex_hooks, hooks_file);
}

Result<void> install_codex_hooks(const IntegrationContext& context) {
    if (!context.codex_exe_path) return Error::text("cannot find the path of this program");
    Json hooks_file = TRY(read_codex_hooks(context));
    return write_codex_hooks(
        context, install_codex_into(std::move(hooks_file), *context.codex_exe_path, own_paths_of(context)));
}

Result<void> disconnect_codex(const IntegrationContext& context) {
    Json hooks_file = TRY(read_codex_hooks(context));
    return write_codex_hooks(context, remove_own_codex_hooks(std::move(hooks_file), own_paths_of(context)));
}

HooksStatus codex_hooks_status(const IntegrationContext& context) {
    auto hooks_file = read_codex_hooks(context);
    if (!hooks_file) return {};
    return codex_status_of(*hooks_file, own_paths_of(context));
}

std::optional<std::string> saved_status_command(const std::filesystem::path& statusline_prev,
                                                const OwnPaths& own) {
    auto saved = read_saved_status_line(statusline_prev);
    if (!saved) return std::nullopt;
    auto command = json_string(*saved, "command");
    if (!command || trim(*command).empty() || is_own_claude_command(*command, own)) return std::nullopt;
    return command;
}

// --- Paths ---

std::optional<std::filesystem::path> claude_settings_path() {
    auto profile = env_var("USERPROFILE");
    if (!profile || profile->empty()) return std::nullopt;
    return path_from_utf8(*profile) / ".claude" / "settings.json";
}

std::filesystem::path statusline_prev_path() {
    return data_dir() / "statusline-prev.json";
}

std::optional<std::filesystem::path> codex_hooks_path() {
    if (auto home = env_var("CODEX_HOME"); home && !home->empty())
        return path_from_utf8(*home) / "hooks.json";
    auto profile = env_var("USERPROFILE");
    if (!profile || profile->empty()) return std::nullopt;
    return path_from_utf8(*profile) / ".codex" / "hooks.json";
}

} // namespace orlu

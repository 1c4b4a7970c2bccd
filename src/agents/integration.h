#pragma once
// Claude Code's settings.json and Codex's hooks.json: installing, recognising and removing
// this program's hooks and status line. The files belong to other programs, so a file that
// does not parse is never written, the first write makes a one-time backup, and every write
// replaces the file atomically.
// Portable: the caller passes the paths and this executable's path (IntegrationContext);
// integration_win.cpp builds the context of the running program.
#include "core/json.h"
#include "core/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlu {

struct IntegrationContext {
    std::optional<std::filesystem::path> claude_settings; // none: no user profile
    std::filesystem::path statusline_prev;
    std::optional<std::filesystem::path> codex_hooks; // none: no user profile
    // This executable's full path as Windows gives it; none when it could not be had.
    std::optional<std::string> exe_path;
    // The path written into Codex's command (the short form of a path with spaces).
    std::optional<std::string> codex_exe_path;
};

struct HooksStatus {
    bool any = false;      // some own hook is present
    bool complete = false; // every own entry is in place
    bool operator==(const HooksStatus&) const = default;
};

// Paths that make a command our own besides the product-word rule: the running
// executable's, in every form this program writes it.
struct OwnPaths {
    std::vector<std::string> paths;
};
OwnPaths own_paths_of(const IntegrationContext& context);

// --- Commands ---
std::string claude_hook_command(std::string_view exe_path); // "C:/…/orlu.exe" --hook
std::string command_base(std::string_view hook_command);    // the quoted path alone
std::string codex_hook_command(std::string_view codex_exe_path);

// The product word and a Claude switch at the end, or a program path that is ours.
bool is_own_claude_command(std::string_view command, const OwnPaths& own = {});
bool is_own_codex_command(std::string_view command, const OwnPaths& own = {});

// --- Files ---
std::filesystem::path backup_path(const std::filesystem::path& path);
// A missing or blank file gives {}; byte-order marks are skipped; a parse error names the
// path, line and column.
Result<Json> read_config_file(const std::filesystem::path& path);
// Makes the folder, the one-time backup, then writes pretty JSON and a line feed.
Result<void> write_config_file(const std::filesystem::path& path, const Json& value);

// --- Transforms ---
using OwnTest = bool (*)(std::string_view command, const OwnPaths& own);
// Own hooks leave their groups, emptied groups their events, emptied events "hooks", and an
// empty "hooks" leaves the object (the last key moving into its place).
Json remove_own_hooks(Json settings, OwnTest is_own, const OwnPaths& own);
bool any_own_command(const Json& groups, OwnTest is_own, const OwnPaths& own);

struct ClaudeInstall {
    Json settings;
    std::optional<Json> saved_status_line; // the user's status line to keep
};
ClaudeInstall install_claude_into(Json settings, std::string_view exe_path, const OwnPaths& own);
// The settings without own entries, the user's status line (when saved) back in place.
Json remove_claude_from(Json settings, const std::optional<Json>& saved_status_line, const OwnPaths& own);
HooksStatus claude_status_of(const Json& settings, const OwnPaths& own);
// Own hooks, or an own status line.
bool claude_integration_present(const Json& settings, const OwnPaths& own);

Json install_codex_into(Json hooks_file, std::string_view codex_exe_path, const OwnPaths& own);
HooksStatus codex_status_of(const Json& hooks_file, const OwnPaths& own);

// --- Whole operations on the files ---
Result<void> install_claude_hooks(const IntegrationContext& context);
Result<void> disconnect_claude(const IntegrationContext& context);
HooksStatus claude_hooks_status(const IntegrationContext& context);
bool claude_hooks_present(const IntegrationContext& context);
Result<Json> read_claude_settings(const IntegrationContext& context);
Result<void> write_claude_settings(const IntegrationContext& context, const Json& settings);

Result<void> install_codex_hooks(const IntegrationContext& context);
Result<void> disconnect_codex(const IntegrationContext& context);
HooksStatus codex_hooks_status(const IntegrationContext& context);
Result<Json> read_codex_hooks(const IntegrationContext& context);
Result<void> write_codex_hooks(const IntegrationContext& context, const Json& hooks_file);
Json remove_own_codex_hooks(Json hooks_file, const OwnPaths& own);

// The saved command of statusline-prev.json when it may run: a text that is not blank and
// not our own. BOMs are not skipped in this file.
std::optional<std::string> saved_status_command(const std::filesystem::path& statusline_prev,
                                                const OwnPaths& own);

// Paths from the environment: %USERPROFILE%\.claude\settings.json, %APPDATA%\Orlu\…,
// %CODEX_HOME%\hooks.json or %USERPROFILE%\.codex\hooks.json.
std::optional<std::filesystem::path> claude_settings_path();
std::filesystem::path statusline_prev_path();
std::optional<std::filesystem::path> codex_hooks_path();

} // namespace orlu

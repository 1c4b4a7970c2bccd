// The agents' hook states and whether Codex is on this PC, for the agent pages.
// UI thread only.
#include <filesystem>
#include <system_error>

#include "agents/integration_win.h"
#include "core/env.h"
#include "core/files.h"
#include "core/text.h"
#include "settings_window/settings_facts_win.h"

namespace orlu {
namespace {

// Codex's home folder is there. The command-line Codex makes it at its first run, and
// Connect makes it for the hooks file: until then nothing of Codex's can be seen, though
// Codex may well be installed.
bool codex_home_exists() {
    std::optional<std::filesystem::path> hooks = codex_hooks_path();
    if (!hooks || !hooks->has_parent_path()) return false;
    std::error_code error;
    return std::filesystem::is_directory(hooks->parent_path(), error);
}

bool codex_package_installed() {
    std::optional<std::string> local = env_var("LOCALAPPDATA");
    if (!local) return false;
    std::error_code error;
    std::filesystem::directory_iterator entries(path_from_utf8(*local) / "Packages", error);
    if (error) return false;
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) return false;
        if (path_to_utf8(it->path().filename()).starts_with("OpenAI.")) return true;
    }
    return false;
}

} // namespace

AgentHooks read_claude_hooks() {
    HooksStatus status = claude_hooks_status(current_integration_context());
    return {status.any, status.complete};
}

AgentHooks read_codex_hooks() {
    HooksStatus status = codex_hooks_status(current_integration_context());
    return {status.any, status.complete};
}

bool read_codex_found() {
    bool home = codex_home_exists();
    bool package = codex_package_installed(); // both listings are made every time
    return home || package;
}

} // namespace orlu

// Claude Code's settings.json and Codex's hooks.json: installing and then removing our
// entries gives back the user's content exactly, keys in their places.
#include "agents/integration.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* EXE = "C:\\Program Files\\Orlu\\orlu.exe";

// The file's hooks are ours to extend: absent, or an object.
bool hooks_usable(const orlu::Json& file) {
    if (!file.is_object()) return false;
    auto hooks = file.find("hooks");
    return hooks == file.end() || hooks->is_object();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    auto parsed = parse_json(fuzz::text_of(data, size));
    if (!parsed) return 0;
    OwnPaths own;
    own.paths = {"c:/program files/orlu/orlu.exe", "c:/progra~1/orlu/orlu.exe"};

    Json user = remove_claude_from(*parsed, std::nullopt, own);
    ClaudeInstall install = install_claude_into(user, EXE, own);
    fuzz::require(claude_status_of(install.settings, own).any);
    Json back = remove_claude_from(install.settings, install.saved_status_line, own);
    if (hooks_usable(user)) fuzz::require(back == user);
    fuzz::require(!claude_integration_present(back, own));

    Json codex_user = remove_own_codex_hooks(*parsed, own);
    Json codex = install_codex_into(codex_user, "C:\\PROGRA~1\\Orlu\\orlu.exe", own);
    fuzz::require(codex_status_of(codex, own).any);
    Json codex_back = remove_own_codex_hooks(codex, own);
    if (hooks_usable(codex_user)) fuzz::require(codex_back == codex_user);
    return 0;
}

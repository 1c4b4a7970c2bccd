// Stands in for orlu.exe's child-mode dispatch in the end-to-end tests: the same five
// switches, scanned over every argument in the same order, calling the same entry points.
#include "agents/child_modes.h"

#include <windows.h>

#include <string_view>

namespace {

bool has_switch(int argc, wchar_t** argv, std::wstring_view name) {
    for (int i = 0; i < argc; ++i)
        if (name == argv[i]) return true;
    return false;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace orlu;
    if (has_switch(argc, argv, L"--hook")) return run_hook_child(HookAgent::Claude), 0;
    if (has_switch(argc, argv, L"--codex-hook")) return run_hook_child(HookAgent::Codex), 0;
    if (has_switch(argc, argv, L"--reply")) ExitProcess(static_cast<UINT>(run_reply_child()));
    if (has_switch(argc, argv, L"--disconnect")) return run_disconnect(), 0;
    if (has_switch(argc, argv, L"--status")) return run_status_bridge(), 0;
    return 3; // the GUI instance is not part of this program
}

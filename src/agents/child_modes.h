#pragma once
// The child modes of orlu.exe, started by the coding agents (or the user, for
// "--disconnect"). Each reads standard input as its mode says, talks to the running island
// and returns the process's exit code.

namespace orlu {

enum class HookAgent { Claude, Codex };

int run_hook_child(HookAgent agent); // "--hook" (Claude Code), "--codex-hook" (Codex)
int run_reply_child();               // "--reply"
int run_status_bridge();             // "--status"
int run_disconnect();                // "--disconnect"

} // namespace orlu

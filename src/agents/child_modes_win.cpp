#include "agents/child_modes.h"

namespace orlu {

// Until the bridge is built, every child mode reads nothing, prints nothing and exits 0.
int run_hook_child(HookAgent) { return 0; }
int run_reply_child() { return 0; }
int run_status_bridge() { return 0; }
int run_disconnect() { return 0; }

} // namespace orlu

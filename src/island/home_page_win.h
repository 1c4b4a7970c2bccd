#pragma once
// The Home page's clicks: the radio tiles flip the shown state at once and ask the status
// poller to apply it; the weather tile opens the settings window on its weather page.
// UI thread only.
#include "render/hit_target.h"

namespace orlu {

struct App;

// True when it handled the target (the caller starts frames and redraws).
bool click_home_tile(App& app, const HitTarget& target);

} // namespace orlu

#pragma once
// paint_settings_window draws the whole settings window once and rebuilds its click
// regions and content height. Answers whether another frame is needed (something still
// moves), or the paint's Direct2D failure. A lost device drops the render target and its
// brushes; the next paint makes them again.
// UI thread only, with the state borrowed.
#include "core/result.h"
#include "settings_window/settings_state_win.h"

namespace orlu {

Result<bool> paint_settings_window(SettingsWindowState& state);

} // namespace orlu

#pragma once
// Opening the settings window from the island (MSG_OPEN_SETTINGS).
// UI thread only.
#include <windows.h>

#include <cstdint>

namespace orlu {

enum class SettingsOpen : uint8_t { Raise, Create, Leave };
// An open window is raised; while its state is borrowed (the window is inside one of its
// own handlers) nothing is made either, so that a second window can never appear.
SettingsOpen settings_open_action(bool has_state, bool borrowed);

// wParam: the settings page + 1; 0 keeps the page.
void open_settings_window(WPARAM page);

} // namespace orlu

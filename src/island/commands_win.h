#pragma once
// run_command: applies one command code to the App, for the tray menu (WM_COMMAND) and the
// settings window.
// UI thread only, with the App borrowed by the caller for the whole call.
#include <cstdint>

namespace orlu {

struct App;

void run_command(App& app, uint32_t code);

// The start-with-Windows value: "Orlu" under HKCU\Software\Microsoft\Windows\CurrentVersion\Run.
bool autostart_enabled();
// Adds the value when it is missing and removes it when present; false on failure.
bool toggle_autostart();

} // namespace orlu

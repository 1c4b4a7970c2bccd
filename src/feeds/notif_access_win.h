#pragma once
// Whether Windows lets the island read the user's notifications (Settings › Privacy ›
// Notifications), as the settings window's Notifications page shows it.
// Any thread that has initialised COM (the UI thread).
namespace orlu {

// True only when the system's listener answers Allowed; false when it answers otherwise or
// cannot be had (as under Wine). The file-fed stand-in of ORLU_FAKE_NOTIFICATIONS needs no
// permission: true.
bool notification_access_allowed_now();

} // namespace orlu

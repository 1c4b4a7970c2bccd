#pragma once
// The status snapshot reaching the island: MSG_STATUS_CHANGED (the Bluetooth devices'
// low-battery HUD, a redraw) and the weather city committed in the settings window.
// UI thread only.
#include <string>

namespace orlu {

// MSG_STATUS_CHANGED (borrows the App itself).
void on_status_changed();

// The settings window's city field was committed: the trimmed city is stored and saved,
// the shown weather goes at once and the status poller looks the city up now (the same
// city is looked up again too). Borrows the App itself; nothing when it is busy.
void set_weather_city(std::string city);

} // namespace orlu

#pragma once
// Committing the weather city from the settings window.
// UI thread only; called with no state of the settings window borrowed.
#include <string>

#include "settings_window/settings_city.h"

namespace orlu {

// Stores the trimmed city in the settings, saves them, forgets the weather report and asks
// the status poller for the new city; nothing when the App is absent or busy.
void set_weather_city(std::string city);

} // namespace orlu

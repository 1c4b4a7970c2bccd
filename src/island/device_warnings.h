#pragma once
// The low-battery warning of Bluetooth devices: a device warns once when it reports less
// than 21 %, and is armed again once it reports 31 % or more.
// UI thread only (pure).
#include <cstdint>
#include <string>
#include <vector>

#include "feeds/status.h"

namespace orlu {

inline constexpr uint8_t DEVICE_WARN_BELOW = 21;
inline constexpr uint8_t DEVICE_REARM_AT = 31;

struct DeviceWarning {
    std::string name;
    uint8_t percent = 0;
    bool operator==(const DeviceWarning&) const = default;
};

// Updates the names already warned and answers the warnings to show, in list order.
std::vector<DeviceWarning> device_battery_warnings(std::vector<std::string>& warned,
                                                   const std::vector<ConnectedDevice>& devices);

} // namespace orlu

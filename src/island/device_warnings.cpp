#include "island/device_warnings.h"

#include <algorithm>

namespace orlu {

std::vector<DeviceWarning> device_battery_warnings(std::vector<std::string>& warned,
                                                   const std::vector<ConnectedDevice>& devices) {
    std::vector<DeviceWarning> warnings;
    for (const ConnectedDevice& device : devices) {
        if (!device.battery) continue;
        uint8_t percent = *device.battery;
        bool known = std::find(warned.begin(), warned.end(), device.name) != warned.end();
        if (known) {
            if (percent >= DEVICE_REARM_AT) std::erase(warned, device.name);
        } else if (percent < DEVICE_WARN_BELOW) {
            warned.push_back(device.name);
            warnings.push_back({device.name, percent});
        }
    }
    return warnings;
}

} // namespace orlu

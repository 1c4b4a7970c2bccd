#include "island/tick_duties.h"

#include <algorithm>

namespace orlu {

std::optional<uint8_t> battery_warning(const BatteryState& battery, uint8_t& warned) {
    using Kind = BatteryState::Kind;
    if (battery.kind == Kind::Charging) {
        warned = 0;
        return std::nullopt;
    }
    if (battery.kind != Kind::OnBattery) return std::nullopt;
    uint8_t level = battery.percent <= 10 ? 2 : battery.percent <= 20 ? 1 : 0;
    bool show = level > warned;
    warned = std::max(warned, level);
    if (!show) return std::nullopt;
    return battery.percent;
}

} // namespace orlu

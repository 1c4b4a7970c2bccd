/*
 * Turns raw system readings into the record's processor load and battery state, and a locale's
 * time format into a clock style.
 */
#include "feeds/sysinfo.h"

#include <algorithm>

namespace orlu {

void add_cpu_times(SystemStats& stats, uint64_t idle, uint64_t kernel, uint64_t user) {
    uint64_t total = kernel + user; // the kernel time includes the idle time
    if (stats.prev_total != 0 && total != stats.prev_total) {
        // The load is the share of elapsed time that was not idle: 75 idle out of 100 units gives
        // (1 - 0.75) * 100 = 25 percent.
        float idle_delta = static_cast<float>(idle - stats.prev_idle);
        float total_delta = static_cast<float>(total - stats.prev_total);
        stats.cpu_percent = std::clamp((1.0f - idle_delta / total_delta) * 100.0f, 0.0f, 100.0f);
    }
    stats.prev_idle = idle;
    stats.prev_total = total;
}

BatteryState battery_from_power_status(uint8_t ac_line_status, uint8_t battery_flag, uint8_t life_percent) {
    constexpr uint8_t NO_SYSTEM_BATTERY = 128;
    if ((battery_flag & NO_SYSTEM_BATTERY) != 0 || life_percent > 100) return BatteryState{};
    // Any line status other than 1, the unknown one included, counts as running on the battery.
    auto kind = ac_line_status == 1 ? BatteryState::Kind::Charging : BatteryState::Kind::OnBattery;
    return BatteryState{kind, life_percent};
}

bool time_format_uses_24_hours(std::u16string_view format) { return format.find(u'H') != std::u16string_view::npos; }

} // namespace orlu

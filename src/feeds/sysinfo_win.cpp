// UI thread only.
#include "feeds/sysinfo.h"

#include <windows.h>

namespace orlu {
namespace {

uint64_t ticks(const FILETIME& time) {
    // The cast must come before the shift, because shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

} // namespace

void sample_system_stats(SystemStats& stats) { sample_system_stats(stats, StatsWanted{}); }

void sample_system_stats(SystemStats& stats, StatsWanted wanted) {
    FILETIME idle{}, kernel{}, user{};
    // When skipped or failed, the previous times stay too, so the next load covers the whole gap
    // since the last sample.
    if (wanted.cpu && GetSystemTimes(&idle, &kernel, &user))
        add_cpu_times(stats, ticks(idle), ticks(kernel), ticks(user));

    MEMORYSTATUSEX memory{};
    // The call fails unless the structure's size is filled in first.
    memory.dwLength = sizeof(memory);
    if (wanted.memory && GlobalMemoryStatusEx(&memory)) stats.memory_load = memory.dwMemoryLoad;

    SYSTEM_POWER_STATUS power{};
    stats.battery = GetSystemPowerStatus(&power)
                        ? battery_from_power_status(power.ACLineStatus, power.BatteryFlag, power.BatteryLifePercent)
                        : BatteryState{};
}

bool locale_uses_24_hour_clock() {
    wchar_t format[64]{};
    int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIMEFORMAT, format, 64);
    if (length <= 0) return true;
    // The returned length counts the terminating null, hence the minus one. The cast works because
    // wchar_t is 16 bits wide on Windows.
    std::u16string_view text(reinterpret_cast<const char16_t*>(format), static_cast<size_t>(length - 1));
    return time_format_uses_24_hours(text);
}

} // namespace orlu

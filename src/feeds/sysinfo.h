#pragma once
// The processor load, the memory load and the battery, sampled for the wing items, the
// Home page and the battery warnings, and whether the user's locale writes a 24-hour
// clock. sysinfo_win.cpp reads the system; the arithmetic here is portable.
// UI thread only.
#include <cstdint>
#include <string_view>

namespace orlu {

struct BatteryState {
    enum class Kind : uint8_t { OnBattery, Charging, NoBattery };
    Kind kind = Kind::NoBattery;
    uint8_t percent = 0; // 0..100; not used for NoBattery

    bool operator==(const BatteryState&) const = default;
};

struct SystemStats {
    uint64_t prev_idle = 0;  // idle time at the last sample, 100-ns units
    uint64_t prev_total = 0; // kernel + user time at the last sample; 0 before the first
    float cpu_percent = 0;
    uint32_t memory_load = 0;
    BatteryState battery;
};

// Folds one reading of the system times into the record. The first reading only primes
// the times; a reading without elapsed time keeps the previous load.
void add_cpu_times(SystemStats& stats, uint64_t idle, uint64_t kernel, uint64_t user);

// The battery from a power-status reading: no system battery (flag bit 128) or a percent
// the system does not know (above 100) is NoBattery; AC line 1 is Charging.
BatteryState battery_from_power_status(uint8_t ac_line_status, uint8_t battery_flag, uint8_t life_percent);

// A time format with an upper-case H writes a 24-hour clock.
bool time_format_uses_24_hours(std::u16string_view format);

// Fills the record from the system (Windows; a native build only keeps it).
void sample_system_stats(SystemStats& stats);
// What a sample reads: the battery always (its warnings need it), the processor and memory
// load only while something shows them.
struct StatsWanted {
    bool cpu = true;
    bool memory = true;
};
void sample_system_stats(SystemStats& stats, StatsWanted wanted);
bool locale_uses_24_hour_clock();

} // namespace orlu

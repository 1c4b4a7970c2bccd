#pragma once
// Float to integer conversions that saturate (NaN gives 0), and a NaN-safe max.
#include <cmath>
#include <concepts>
#include <limits>

namespace orlu {

template <std::integral Int> constexpr Int saturating_cast(double value) {
    if (value != value) return 0; // NaN
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lowest) return std::numeric_limits<Int>::min();
    if (value >= highest) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// max(x, floor) as fmax has it: a NaN x gives the floor.
inline double nan_safe_max(double x, double floor) { return std::fmax(x, floor); }
inline float nan_safe_max(float x, float floor) { return std::fmax(x, floor); }

} // namespace orlu

#pragma once
// Time as the program sees it. Durations and deadlines use the monotonic clock; the local
// date and time come through one Clock that tests can replace.
#include <chrono>
#include <cstdint>

namespace orlu {

using MonoClock = std::chrono::steady_clock;
using Instant = MonoClock::time_point;

// Seconds from `earlier` to `later`; a negative difference counts as 0.
inline double seconds_between(Instant earlier, Instant later) {
    double seconds = std::chrono::duration<double>(later - earlier).count();
    return seconds > 0 ? seconds : 0.0;
}

struct LocalTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 4; // 0 = Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime local_now() const = 0;
    virtual int64_t unix_seconds() const = 0;
};

// The clock in force: the system's, unless a test set its own.
const Clock& current_clock();
// Replaces the clock (nullptr restores the system's). For tests.
void set_clock(const Clock* clock);

class FakeClock final : public Clock {
public:
    LocalTime local{};
    int64_t unix = 0;
    LocalTime local_now() const override { return local; }
    int64_t unix_seconds() const override { return unix; }
};

} // namespace orlu

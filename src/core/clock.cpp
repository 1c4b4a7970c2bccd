#include "core/clock.h"

#include <atomic>
#include <ctime>

namespace orlu {
namespace {

class SystemClock final : public Clock {
public:
    LocalTime local_now() const override {
        auto now = std::chrono::system_clock::now();
        std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm parts{};
#ifdef _WIN32
        localtime_s(&parts, &seconds);
#else
        localtime_r(&seconds, &parts);
#endif
        auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                         parts.tm_sec, static_cast<int>(millis), parts.tm_wday};
    }
    int64_t unix_seconds() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

const SystemClock SYSTEM_CLOCK;
std::atomic<const Clock*> clock_in_force{&SYSTEM_CLOCK};

} // namespace

const Clock& current_clock() { return *clock_in_force.load(); }

void set_clock(const Clock* clock) { clock_in_force.store(clock ? clock : &SYSTEM_CLOCK); }

} // namespace orlu

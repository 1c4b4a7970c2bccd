#include "core/log.h"

#include "core/clock.h"
#include "core/env.h"
#include "core/files.h"

#include <cstdio>
#include <mutex>
#include <optional>

namespace orlu {
namespace {

struct EventLogTarget {
    std::optional<std::string> path;
    Instant origin;
};

// Read once per process; the first read is the event log's time origin.
const EventLogTarget& event_log_target() {
    static const EventLogTarget target{env_var("ORLU_EVENTLOG"), MonoClock::now()};
    return target;
}

const std::optional<std::string>& frame_log_target() {
    static const std::optional<std::string> target = env_var("ORLU_FRAMELOG");
    return target;
}

std::mutex& log_mutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::string format_event_log_line(double milliseconds, std::string_view text) {
    char number[64];
    std::snprintf(number, sizeof number, "%8.1f ", milliseconds);
    std::string line = number;
    line.append(text);
    line += '\n';
    return line;
}

std::string format_frame_log_line(double step_ms, double render_ms, float open_position, float expand_position) {
    char line[160];
    std::snprintf(line, sizeof line, "%.2f %.2f %.4f %.4f\n", step_ms, render_ms, static_cast<double>(open_position),
                  static_cast<double>(expand_position));
    return line;
}

bool event_log_enabled() { return event_log_target().path.has_value(); }

void write_event_log(std::string_view text) {
    const auto& target = event_log_target();
    if (!target.path) return;
    double milliseconds = seconds_between(target.origin, MonoClock::now()) * 1000.0;
    std::lock_guard lock(log_mutex());
    append_to_file(path_from_utf8(*target.path), format_event_log_line(milliseconds, text));
}

bool frame_log_enabled() { return frame_log_target().has_value(); }

void write_frame_log(double step_ms, double render_ms, float open_position, float expand_position) {
    const auto& target = frame_log_target();
    if (!target) return;
    std::lock_guard lock(log_mutex());
    append_to_file(path_from_utf8(*target), format_frame_log_line(step_ms, render_ms, open_position, expand_position));
}

} // namespace orlu

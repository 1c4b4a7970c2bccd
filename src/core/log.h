#pragma once
// Diagnostic logs, off unless the environment names a file:
//   ORLU_EVENTLOG  one line per event: milliseconds since the log's origin, then the text
//   ORLU_FRAMELOG  one line per frame drawn: ms since the frame before (clamped as a frame's
//                  step), render ms, open and expand positions
// Each line is appended by opening, writing and closing the file; failures are ignored.
#include <string>
#include <string_view>

namespace orlu {

bool event_log_enabled();
void write_event_log(std::string_view text);

bool frame_log_enabled();
void write_frame_log(double step_ms, double render_ms, float open_position, float expand_position);

// The formatted lines, for tests.
std::string format_event_log_line(double milliseconds, std::string_view text);
std::string format_frame_log_line(double step_ms, double render_ms, float open_position, float expand_position);

} // namespace orlu

#pragma once
// Runs the user's earlier status-line command for the "--status" bridge.
#include <optional>
#include <string>
#include <string_view>

namespace orlu {

// cmd.exe from the system folder (never one found in Claude Code's working folder).
std::wstring cmd_command();

inline constexpr unsigned STATUS_COMMAND_LIMIT_MS = 5000;
inline constexpr size_t STATUS_OUTPUT_LIMIT = 1048576; // bytes kept of the command's output

// Runs `cmd /D /S /C "<command>"` without a console window, in a job object of its own,
// feeds `input` to its standard input from a second thread while this one reads its
// standard output (so that a command that prints before reading everything cannot wedge
// either process), and waits for it. Its standard error goes to the null device. Output
// past STATUS_OUTPUT_LIMIT is read and dropped. A command still running after `limit_ms`
// is ended with everything it started. None when it could not be started or was ended.
std::optional<std::string> run_status_command(std::string_view command, std::string_view input,
                                              unsigned limit_ms = STATUS_COMMAND_LIMIT_MS);

} // namespace orlu

#pragma once
// Runs the user's earlier status-line command for the "--status" bridge.
#include <optional>
#include <string>
#include <string_view>

namespace orlu {

// cmd.exe from the system folder (never one found in Claude Code's working folder).
std::wstring cmd_command();

// Runs `cmd /D /S /C "<command>"` without a console window, feeds `input` to its standard
// input from a second thread while this one reads its standard output (so that a command
// that prints before reading everything cannot wedge either process), and waits for it.
// Its standard error goes to the null device. None when it could not be started.
std::optional<std::string> run_status_command(std::string_view command, std::string_view input);

} // namespace orlu

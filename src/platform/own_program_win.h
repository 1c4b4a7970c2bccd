#pragma once
// Who is at the other end of a window: the checks that keep the hook bridge between copies
// of this same program. A hook child talks only to an island window of a process running
// its own executable, and the island answers only an answer window of such a process.
// Any thread.
#include <windows.h>

#include <optional>
#include <string>

namespace orlu {

// The full path of the image a process runs, or none when the process cannot be opened.
std::optional<std::wstring> process_image_path(DWORD process_id);

// The path rules of the own-command check: the long form of the path, case-insensitive,
// "\" and "/" alike, surrounding white space ignored.
std::string comparable_program_path(std::wstring_view path);

// Whether the window belongs to a process whose executable is this process's executable.
// False for a window that is gone, a process that cannot be opened, or any other program.
bool window_runs_this_program(HWND window);

// 128 bits from the system's random source as 32 lower-case hex digits; none when the
// random source fails.
std::optional<std::string> random_token_hex();

} // namespace orlu

#include "platform/clipboard_win.h"

namespace orlu {

// Least forms until the clipboard is wired: nothing is read and nothing is written.
bool set_clipboard_text(HWND, std::string_view) { return false; }
std::optional<std::string> read_clipboard_text(HWND) { return std::nullopt; }
std::optional<std::string> read_clipboard_for_history(HWND) { return std::nullopt; }

} // namespace orlu

#pragma once
// The clipboard's text, in and out. The history reader honours the formats by which other
// programs mark content private ("ExcludeClipboardContentFromMonitorProcessing",
// "Clipboard Viewer Ignore", "CanIncludeInClipboardHistory" = 0).
// UI thread only (the clipboard is opened for the given window; nullptr opens it without
// an owner, as the readers do).
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace orlu {

// Puts the text on the clipboard as CF_UNICODETEXT; true on success.
bool set_clipboard_text(HWND window, std::string_view utf8);
// The clipboard's Unicode text for pasting, at most 4,096 UTF-16 units; nothing without text.
std::optional<std::string> read_clipboard_text(HWND window);
// The clipboard's Unicode text for the history, at most 40,000 UTF-16 units; nothing when
// there is none or the content is marked private.
std::optional<std::string> read_clipboard_for_history(HWND window);

// Tests stand in for SetClipboardData(CF_UNICODETEXT, memory) to see a refused hand-over;
// nullptr restores the real call.
using ClipboardHandOver = HANDLE (*)(UINT format, HANDLE memory);
void set_clipboard_hand_over(ClipboardHandOver hook);

} // namespace orlu

#pragma once
// The island window (class OrluNotchWindow) and its window procedure.
// UI thread only.
#include <windows.h>

namespace orlu {

inline constexpr wchar_t ISLAND_WINDOW_CLASS[] = L"OrluNotchWindow";
inline constexpr wchar_t ISLAND_WINDOW_TITLE[] = L"Orlu";

LRESULT CALLBACK island_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Opens or collapses the island (the Ctrl+Alt+T hotkey).
void on_toggle_hotkey();

} // namespace orlu

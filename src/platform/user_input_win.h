#pragma once
// What a window can read about the input it is handling, to tell the user's own clicks and
// keys from messages that another program posts or sends (core/user_clicks.h).
// UI thread only: each call reads the state of the message being handled.
#include <windows.h>

#include "core/user_clicks.h"

namespace orlu {

enum class ButtonEdge : uint8_t { Press, Release };

// The left button's press or release at `client` (the message's point in the window's
// client pixels), read while its message is handled: whether the point is where the cursor
// is (GetCursorPos) or was when the message was made (GetMessagePos), the button's state
// for this message and the device's own state (GetKeyState, GetAsyncKeyState), and the
// source the system gives the message (GetCurrentInputMessageSource, looked up at run
// time: Windows 8 and later; under Wine it may be missing or tell nothing).
PointerReading read_left_button(HWND window, POINT client, ButtonEdge edge);

// Whether typed text may reach the window: it is the foreground window and has the
// keyboard focus. A character that another program posts reaches a window that has neither.
bool window_has_keyboard(HWND window);

} // namespace orlu

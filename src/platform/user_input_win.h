#pragma once
// What a window can read about the input it is handling, to tell the user's own clicks and
// keys from messages that another program posts or sends (core/user_clicks.h).
// UI thread only: each call reads the state of the message being handled.
#include <windows.h>

#include <optional>
#include <string>

#include "core/clock.h"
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
// When the input message being handled was made (GetMessageTime), on the monotonic clock: a
// press that a busy thread handles late began when the user pressed. A message older than
// MESSAGE_AGE_LIMIT_MS by that clock (or made "later" than now) counts as made now.
inline constexpr DWORD MESSAGE_AGE_LIMIT_MS = 5000;
Instant message_made_at();

// A turn of the wheel at `screen` (WM_MOUSEWHEEL's point, in screen pixels), read as a press
// is, without a button.
WheelReading read_wheel(POINT screen);

// The key of a key message (WM_KEYDOWN, WM_KEYUP and their WM_SYS forms: its wParam and
// lParam), and the key that made a typed unit (WM_CHAR: the key its lParam's scan code
// names, or else the last key that went down).
UINT key_of_message(WPARAM virtual_key, LPARAM key_data);
UINT key_of_typed_unit(LPARAM key_data);
// A key going down, read while its message is handled as read_left_button reads a press:
// whether it is down for the message (GetKeyState), the message's source, and, only when the
// source is not named, the device's state (GetAsyncKeyState), so that a key's "pressed since
// last asked" is left alone wherever it is not needed. The key is remembered for
// key_of_typed_unit.
KeyReading read_key_down(UINT key);
// A key let go, and a typed unit: whether the key is down for the message, and its source.
KeyReading read_key_up(UINT key);
KeyReading read_typed_key(UINT key);
// The text an input method has just composed in the window's input context (read for
// WM_IME_COMPOSITION with GCS_RESULTSTR); none without an input method or a result. Imm32 is
// looked up at run time, so that a hook child never loads it.
std::optional<std::wstring> read_composition_result(HWND window);

// Whether typed text may reach the window: it is the foreground window and has the
// keyboard focus. A character that another program posts reaches a window that has neither.
bool window_has_keyboard(HWND window);

} // namespace orlu

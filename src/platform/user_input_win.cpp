#include "platform/user_input_win.h"

#include <cstdlib>

namespace orlu {
namespace {

// INPUT_MESSAGE_SOURCE as documented: the device type, then the origin.
struct InputMessageSource {
    int device_type; // IMDT_UNAVAILABLE 0, keyboard 1, mouse 2, touch 4, pen 8, touchpad 0x10
    int origin;      // IMO_UNAVAILABLE 0, hardware 1, injected 2, system 4
};
using GetSourceFunction = BOOL(WINAPI*)(InputMessageSource*);

GetSourceFunction source_function() {
    static const GetSourceFunction function = [] {
        HMODULE user32 = LoadLibraryW(L"user32.dll");
        FARPROC found = user32 ? GetProcAddress(user32, "GetCurrentInputMessageSource") : nullptr;
        return reinterpret_cast<GetSourceFunction>(reinterpret_cast<void*>(found));
    }();
    return function;
}

InputOrigin message_origin() {
    GetSourceFunction get_source = source_function();
    if (!get_source) return InputOrigin::Unknown;
    InputMessageSource source{-1, -1};
    if (!get_source(&source)) return InputOrigin::Unknown;
    if (source.origin == 0 && source.device_type == 0) return InputOrigin::None;
    return InputOrigin::Device;
}

constexpr LONG CURSOR_SLACK = 4;

bool close_to(POINT a, POINT b) { return std::labs(a.x - b.x) <= CURSOR_SLACK && std::labs(a.y - b.y) <= CURSOR_SLACK; }

// Where the cursor is (GetCursorPos), or was when the message was made (GetMessagePos: for a
// posted message, when it was posted): a click handled late, after the pointer has moved
// on, is still the user's.
bool at_cursor(HWND window, POINT client) {
    POINT point = client;
    if (!ClientToScreen(window, &point)) return false;
    POINT cursor{};
    if (GetCursorPos(&cursor) && close_to(point, cursor)) return true;
    DWORD made_at = GetMessagePos();
    return close_to(point, POINT{static_cast<short>(LOWORD(made_at)), static_cast<short>(HIWORD(made_at))});
}

} // namespace

PointerReading read_left_button(HWND window, POINT client, ButtonEdge edge) {
    PointerReading reading;
    reading.at_cursor = at_cursor(window, client);
    // The thread's key state follows the input messages it has taken from its queue, so it
    // shows this message's button; a posted message leaves it as the last real one did.
    bool down_for_message = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (edge == ButtonEdge::Press) {
        // The device's state names the physical button: the right one when they are swapped.
        int physical = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
        // Down now, or pressed since it was last asked: a quick click is often released
        // before its press is handled.
        bool device = (GetAsyncKeyState(physical) & 0x8001) != 0;
        reading.button = down_for_message && device;
    } else {
        reading.button = !down_for_message;
    }
    reading.origin = message_origin();
    return reading;
}

bool window_has_keyboard(HWND window) {
    return window && GetForegroundWindow() == window && GetFocus() == window;
}

} // namespace orlu

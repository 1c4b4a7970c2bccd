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
bool at_cursor_on_screen(POINT point) {
    POINT cursor{};
    if (GetCursorPos(&cursor) && close_to(point, cursor)) return true;
    DWORD made_at = GetMessagePos();
    return close_to(point, POINT{static_cast<short>(LOWORD(made_at)), static_cast<short>(HIWORD(made_at))});
}

bool at_cursor(HWND window, POINT client) {
    POINT point = client;
    return ClientToScreen(window, &point) && at_cursor_on_screen(point);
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

Instant message_made_at() {
    Instant now = MonoClock::now();
    DWORD age = GetTickCount() - static_cast<DWORD>(GetMessageTime());
    if (age > MESSAGE_AGE_LIMIT_MS) return now;
    return now - std::chrono::milliseconds(age);
}

WheelReading read_wheel(POINT screen) { return {at_cursor_on_screen(screen), message_origin()}; }

namespace {

UINT last_key_down = 0; // UI thread only

UINT key_of_scan_code(LPARAM key_data) {
    UINT scan = static_cast<UINT>((key_data >> 16) & 0xFF);
    if (scan == 0) return 0;
    if (key_data & (1 << 24)) scan |= 0xE000; // an extended key
    return MapVirtualKeyW(scan, MAPVK_VSC_TO_VK_EX);
}

bool down_for_message(UINT key) { return key != 0 && (GetKeyState(static_cast<int>(key)) & 0x8000) != 0; }

} // namespace

UINT key_of_message(WPARAM virtual_key, LPARAM key_data) {
    // An input method takes the key and names it VK_PROCESSKEY; the scan code still names it.
    auto key = static_cast<UINT>(virtual_key);
    if (key == VK_PROCESSKEY || key == 0) key = key_of_scan_code(key_data);
    return key;
}

UINT key_of_typed_unit(LPARAM key_data) {
    UINT key = key_of_scan_code(key_data);
    return key != 0 ? key : last_key_down;
}

KeyReading read_key_down(UINT key) {
    last_key_down = key;
    KeyReading reading;
    reading.origin = message_origin();
    reading.down_for_message = down_for_message(key);
    // Down now, or pressed since it was last asked: a quick key is often let go before its
    // message is handled.
    if (reading.origin != InputOrigin::Device)
        reading.down_on_device = key != 0 && (GetAsyncKeyState(static_cast<int>(key)) & 0x8001) != 0;
    return reading;
}

KeyReading read_key_up(UINT key) {
    KeyReading reading;
    reading.origin = message_origin();
    reading.down_for_message = down_for_message(key);
    return reading;
}

KeyReading read_typed_key(UINT key) {
    KeyReading reading;
    reading.down_for_message = down_for_message(key);
    reading.origin = message_origin();
    return reading;
}

std::optional<std::wstring> read_composition_result(HWND window) {
    using GetContext = HANDLE(WINAPI*)(HWND);
    using ReleaseContext = BOOL(WINAPI*)(HWND, HANDLE);
    using GetString = LONG(WINAPI*)(HANDLE, DWORD, void*, DWORD);
    struct Imm {
        GetContext get_context = nullptr;
        ReleaseContext release_context = nullptr;
        GetString get_string = nullptr;
    };
    static const Imm imm = [] {
        Imm found;
        HMODULE module = LoadLibraryW(L"imm32.dll");
        if (!module) return found;
        auto look_up = [module](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
        found.get_context = reinterpret_cast<GetContext>(look_up("ImmGetContext"));
        found.release_context = reinterpret_cast<ReleaseContext>(look_up("ImmReleaseContext"));
        found.get_string = reinterpret_cast<GetString>(look_up("ImmGetCompositionStringW"));
        return found;
    }();
    if (!imm.get_context || !imm.release_context || !imm.get_string) return std::nullopt;
    HANDLE context = imm.get_context(window);
    if (!context) return std::nullopt;
    constexpr DWORD RESULT_STRING = 0x0800; // GCS_RESULTSTR
    std::optional<std::wstring> result;
    LONG bytes = imm.get_string(context, RESULT_STRING, nullptr, 0);
    if (bytes > 0) {
        std::wstring text(static_cast<size_t>(bytes) / sizeof(wchar_t), L'\0');
        LONG got = imm.get_string(context, RESULT_STRING, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)));
        if (got > 0) {
            text.resize(static_cast<size_t>(got) / sizeof(wchar_t));
            result = std::move(text);
        }
    }
    imm.release_context(window, context);
    return result;
}

bool window_has_keyboard(HWND window) {
    return window && GetForegroundWindow() == window && GetFocus() == window;
}

} // namespace orlu

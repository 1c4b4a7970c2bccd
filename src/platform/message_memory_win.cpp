#include "platform/message_memory_win.h"

#include <cstring>

namespace orlu {

bool copy_from_address(uintptr_t address, void* out, size_t size) {
    if (size == 0) return true;
    if (address == 0) return false;
    SIZE_T copied = 0;
    // ReadProcessMemory on this very process checks every page and fails instead of faulting.
    return ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(address), out, size, &copied) &&
           copied == size;
}

std::optional<PowerSettingChange> read_power_setting(LPARAM lparam) {
    if (!InSendMessage()) return std::nullopt;
    auto address = static_cast<uintptr_t>(lparam);
    PowerSettingChange change;
    DWORD length = 0;
    if (!copy_from_address(address, &change.setting, sizeof change.setting) ||
        !copy_from_address(address + offsetof(POWERBROADCAST_SETTING, DataLength), &length, sizeof length))
        return std::nullopt;
    if (length > POWER_SETTING_DATA_LIMIT) return std::nullopt;
    change.data.resize(length);
    if (!copy_from_address(address + offsetof(POWERBROADCAST_SETTING, Data), change.data.data(), length))
        return std::nullopt;
    return change;
}

std::optional<RECT> read_dpi_suggestion(HWND window, WPARAM wparam, LPARAM lparam) {
    UINT dpi = GetDpiForWindow(window);
    if (dpi == 0 || LOWORD(wparam) != dpi || HIWORD(wparam) != dpi) return std::nullopt;
    RECT suggested{};
    if (!copy_from_address(static_cast<uintptr_t>(lparam), &suggested, sizeof suggested)) return std::nullopt;
    if (suggested.right <= suggested.left || suggested.bottom <= suggested.top) return std::nullopt;
    return suggested;
}

} // namespace orlu

#pragma once
// Reading what a message's lParam points to when another program may have made the message
// up. A message that Windows does not marshal between processes can arrive, posted or sent,
// with any number in lParam: these reads report a bad address instead of faulting.
// Any thread.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orlu {

// Copies `size` bytes from `address` in this process; false (and `out` unspecified) when any
// of them cannot be read. Never faults.
bool copy_from_address(uintptr_t address, void* out, size_t size);

// The power setting of a WM_POWERBROADCAST PBT_POWERSETTINGCHANGE: its GUID and data.
struct PowerSettingChange {
    GUID setting{};
    std::vector<unsigned char> data;
};
inline constexpr DWORD POWER_SETTING_DATA_LIMIT = 4096;

// The POWERBROADCAST_SETTING that lParam points to. Read only while the message is being
// sent to this thread by another thread (the system sends it; a posted copy is anybody's),
// through reads that cannot fault, with a data length of at most POWER_SETTING_DATA_LIMIT.
std::optional<PowerSettingChange> read_power_setting(LPARAM lparam);

// The rectangle a WM_DPICHANGED suggests for `window`: only when the message states the DPI
// the window now has (both words of wParam equal to GetDpiForWindow) and lParam points to a
// readable rectangle that is not empty. Another program can post or send the message with any
// numbers, and Windows marshals neither its pointer nor checks its DPI.
std::optional<RECT> read_dpi_suggestion(HWND window, WPARAM wparam, LPARAM lparam);

} // namespace orlu

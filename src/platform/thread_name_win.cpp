#include "platform/thread_name_win.h"

#include <windows.h>

namespace orlu {

void name_this_thread(const wchar_t* name) {
    // Windows 10 1607 and later; the SDK headers we build with do not declare it.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set_description = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (set_description) (void)set_description(GetCurrentThread(), name); // a courtesy: failure ignored
}

} // namespace orlu

#pragma once
// HRESULTs at the COM boundary become Results carrying the system's error text.
#include <windows.h>

#include "core/result.h"
#include "platform/com_ptr.h"

namespace orlu {

std::string system_error_text(HRESULT hr);
// The message text of `code` from a module's message table (trailing line breaks trimmed);
// empty when the module has none.
std::string module_message_text(HMODULE module, DWORD code);
Error hresult_error(HRESULT hr);
// The calling thread's last Windows error as an HRESULT error.
Error last_error();

inline Result<void> check(HRESULT hr) {
    if (FAILED(hr)) return hresult_error(hr);
    return Ok{};
}

// A call that reports success but hands back no interface counts as a failure.
template <typename T> Result<ComPtr<T>> check_interface(HRESULT hr, ComPtr<T> pointer) {
    if (FAILED(hr)) return hresult_error(hr);
    if (!pointer) return hresult_error(E_POINTER);
    return pointer;
}

} // namespace orlu

#include "platform/win_error.h"

#include "platform/win_strings.h"

namespace orlu {

namespace {

std::string format_message(DWORD source_flag, HMODULE module, DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | source_flag | FORMAT_MESSAGE_IGNORE_INSERTS, module,
                                  code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length && buffer) {
        while (length && (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r' || buffer[length - 1] == L' '))
            --length;
        text = to_utf8(std::wstring_view(buffer, length));
    }
    if (buffer) LocalFree(buffer);
    return text;
}

} // namespace

std::string system_error_text(HRESULT hr) {
    return format_message(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(hr));
}

std::string module_message_text(HMODULE module, DWORD code) {
    if (!module) return {};
    return format_message(FORMAT_MESSAGE_FROM_HMODULE, module, code);
}

Error hresult_error(HRESULT hr) { return Error::from_hresult(static_cast<int32_t>(hr), system_error_text(hr)); }

Error last_error() {
    DWORD code = GetLastError();
    if (code == 0) code = ERROR_GEN_FAILURE;
    return hresult_error(static_cast<HRESULT>(Error::hresult_from_win32(code)));
}

} // namespace orlu

#include "platform/own_program_win.h"

#include "core/text.h"
#include "platform/win_strings.h"

#include <bcrypt.h>

namespace orlu {
namespace {

struct ProcessHandle {
    HANDLE value;
    ~ProcessHandle() {
        if (value) CloseHandle(value);
    }
};

std::wstring long_form(const std::wstring& path) {
    DWORD needed = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) return path;
    std::wstring buffer(needed, L'\0');
    DWORD length = GetLongPathNameW(path.c_str(), buffer.data(), needed);
    if (length == 0 || length >= needed) return path;
    buffer.resize(length);
    return buffer;
}

const std::string& this_program() {
    static const std::string path = [] {
        auto own = process_image_path(GetCurrentProcessId());
        return own ? comparable_program_path(*own) : std::string();
    }();
    return path;
}

} // namespace

std::optional<std::wstring> process_image_path(DWORD process_id) {
    ProcessHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id)};
    if (!process.value) return std::nullopt;
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        DWORD length = static_cast<DWORD>(buffer.size());
        if (QueryFullProcessImageNameW(process.value, 0, buffer.data(), &length)) {
            buffer.resize(length);
            return buffer;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= 32768) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

std::string comparable_program_path(std::wstring_view path) {
    std::string text = to_lower(trim(to_utf8(long_form(std::wstring(path)))));
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

bool window_runs_this_program(HWND window) {
    if (!window || !IsWindow(window)) return false;
    DWORD process_id = 0;
    if (GetWindowThreadProcessId(window, &process_id) == 0 || process_id == 0) return false;
    const std::string& own = this_program();
    if (own.empty()) return false;
    if (process_id == GetCurrentProcessId()) return true;
    auto image = process_image_path(process_id);
    return image && comparable_program_path(*image) == own;
}

std::optional<std::string> random_token_hex() {
    unsigned char bytes[16];
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return std::nullopt;
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string token;
    token.reserve(32);
    for (unsigned char byte : bytes) {
        token += DIGITS[byte >> 4];
        token += DIGITS[byte & 15];
    }
    return token;
}

} // namespace orlu

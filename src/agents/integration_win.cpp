/*
 * Gathers the agents' file paths and this executable's own path, converted to UTF-8, into one
 * context. The path is looked up once and Codex's form is derived from it, falling back to the
 * long path whenever the short one cannot be used. Without an executable path both program fields
 * stay empty, while the file paths are still filled in.
 */
#include "agents/integration_win.h"

#include "platform/win_strings.h"

#include <windows.h>

namespace orlu {
namespace {

std::optional<std::wstring> module_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        // A buffer that is too small gives a cut path and a length equal to its size, so only a
        // smaller length proves the path whole.
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        // Doubling from 260 ends at 33280, the one size that reaches this limit.
        if (buffer.size() >= 32768) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

bool valid_utf16(std::wstring_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Codex runs its hook command unquoted, so a path with spaces goes in its short form when
// the volume has one.
std::wstring codex_program_path(const std::wstring& path) {
    if (path.find(L' ') == std::wstring::npos) return path;
    wchar_t buffer[1024];
    DWORD length = GetShortPathNameW(path.c_str(), buffer, 1024);
    // Zero is a failure; a length above 1023 is the size needed, with the buffer left unfilled.
    if (length < 1 || length > 1023) return path;
    std::wstring_view short_path(buffer, length);
    if (!valid_utf16(short_path) || short_path.find(L' ') != std::wstring_view::npos) return path;
    return std::wstring(short_path);
}

} // namespace

IntegrationContext current_integration_context() {
    IntegrationContext context;
    context.claude_settings = claude_settings_path();
    context.statusline_prev = statusline_prev_path();
    context.codex_hooks = codex_hooks_path();
    if (auto path = module_path()) {
        context.exe_path = to_utf8(*path);
        context.codex_exe_path = to_utf8(codex_program_path(*path));
    }
    return context;
}

} // namespace orlu

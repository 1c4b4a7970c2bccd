#include "platform/clipboard_win.h"

#include <cstring>

#include "platform/win_strings.h"

namespace orlu {
namespace {

constexpr size_t PASTE_UNITS = 4096;
constexpr size_t HISTORY_UNITS = 40000;

ClipboardHandOver hand_over_hook = nullptr;

HANDLE hand_over(HGLOBAL memory) {
    return hand_over_hook ? hand_over_hook(CF_UNICODETEXT, memory) : SetClipboardData(CF_UNICODETEXT, memory);
}

bool format_available(const wchar_t* name) {
    UINT format = RegisterClipboardFormatW(name);
    return format != 0 && IsClipboardFormatAvailable(format);
}

// Closes the clipboard when the reader is done, whichever way it leaves.
struct OpenClipboardScope {
    bool open;
    explicit OpenClipboardScope(HWND window) : open(OpenClipboard(window) != FALSE) {}
    ~OpenClipboardScope() {
        if (open) CloseClipboard();
    }
};

// The clipboard's CF_UNICODETEXT up to its first NUL, at most `max_units` units (never
// ending inside a surrogate pair); the clipboard must be open.
std::optional<std::string> clipboard_unicode_text(size_t max_units) {
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return std::nullopt;
    const auto* units = static_cast<const wchar_t*>(GlobalLock(data));
    if (!units) return std::nullopt;
    // Another program's block need not end in a NUL: never read past its size.
    size_t available = GlobalSize(data) / sizeof(wchar_t);
    // One unit past the limit shows whether the cut would split a surrogate pair.
    size_t length = 0;
    while (length < available && length <= max_units && units[length] != 0) ++length;
    std::string text = to_utf8(wide_prefix(std::wstring_view(units, length), max_units));
    GlobalUnlock(data);
    return text;
}

// Another program said that this content must not be kept: either exclusion format, or
// "CanIncludeInClipboardHistory" holding 0. The clipboard must be open.
bool history_refused_by_flag() {
    UINT format = RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
    if (format == 0) return false;
    HANDLE data = GetClipboardData(format);
    if (!data) return false;
    bool refused = false;
    if (GlobalSize(data) >= sizeof(DWORD)) {
        if (const void* value = GlobalLock(data)) {
            DWORD allowed = 1;
            std::memcpy(&allowed, value, sizeof allowed);
            refused = allowed == 0;
            GlobalUnlock(data);
        }
    }
    return refused;
}

} // namespace

bool set_clipboard_text(HWND window, std::string_view utf8) {
    if (!OpenClipboard(window)) return false;
    EmptyClipboard();
    std::wstring wide = to_wide(utf8);
    size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    bool handed_over = false;
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, wide.c_str(), bytes);
            GlobalUnlock(memory);
            handed_over = hand_over(memory) != nullptr;
        }
        // The system owns the block only once SetClipboardData took it.
        if (!handed_over) GlobalFree(memory);
    }
    CloseClipboard();
    return handed_over;
}

std::optional<std::string> read_clipboard_text(HWND window) {
    OpenClipboardScope clipboard(window);
    if (!clipboard.open) return std::nullopt;
    return clipboard_unicode_text(PASTE_UNITS);
}

std::optional<std::string> read_clipboard_for_history(HWND window) {
    if (format_available(L"ExcludeClipboardContentFromMonitorProcessing")) return std::nullopt;
    if (format_available(L"Clipboard Viewer Ignore")) return std::nullopt;
    OpenClipboardScope clipboard(window);
    if (!clipboard.open) return std::nullopt;
    if (history_refused_by_flag()) return std::nullopt;
    return clipboard_unicode_text(HISTORY_UNITS);
}

void set_clipboard_hand_over(ClipboardHandOver hook) { hand_over_hook = hook; }

} // namespace orlu

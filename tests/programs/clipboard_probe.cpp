// clipboard_probe: prints the clipboard's Unicode text as UTF-8 (nothing when it holds
// none), so that the end-to-end tests read what the island copied from another process.
// Exits 0 when there was text, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (OpenClipboard(nullptr)) break;
        Sleep(50);
        if (attempt == 19) return 1;
    }
    int rc = 1;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            if (size > 1) {
                std::string utf8(static_cast<size_t>(size - 1), '\0');
                WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
                std::fwrite(utf8.data(), 1, utf8.size(), stdout);
                rc = 0;
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return rc;
}

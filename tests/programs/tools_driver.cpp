// Drives the everyday tools of the running island from another process, for the tools
// end-to-end test:
//   tools_driver clip <text>        puts the text on the clipboard (as any program copying)
//   tools_driver shelf <path>...    sends the paths with WM_COPYDATA "ORLD", CR LF between
//                                   them and blank lines around
//   tools_driver chars <text>       posts the text to the island as WM_CHAR units
//   tools_driver unit <code>        posts one WM_CHAR unit (13 Enter, 27 Esc)
//   tools_driver endsession         sends WM_ENDSESSION as Windows does when the user logs off
// Exits 0 when the island window was found (clip: when the clipboard took the text).
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

HWND find_island() { return FindWindowW(L"OrluNotchWindow", nullptr); }

std::string utf8(const std::wstring& wide) {
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
    return out;
}

int clip(const std::wstring& text) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            size_t bytes = (text.size() + 1) * sizeof(wchar_t);
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
            bool ok = false;
            if (memory) {
                std::memcpy(GlobalLock(memory), text.c_str(), bytes);
                GlobalUnlock(memory);
                ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
                if (!ok) GlobalFree(memory);
            }
            CloseClipboard();
            return ok ? 0 : 1;
        }
        Sleep(100);
    }
    return 1;
}

int shelf(int count, wchar_t** paths) {
    HWND island = find_island();
    if (!island) return 1;
    std::string payload = "\r\n  \r\n";
    for (int i = 0; i < count; ++i) payload += utf8(paths[i]) + "\r\n";
    payload += "\r\n";
    COPYDATASTRUCT message{0x4F524C44, static_cast<DWORD>(payload.size()), payload.data()};
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(island, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&message), SMTO_ABORTIFHUNG, 5000, &answer);
    return 0;
}

int chars(const std::wstring& text) {
    HWND island = find_island();
    if (!island) return 1;
    for (wchar_t unit : text) {
        PostMessageW(island, WM_CHAR, unit, 0);
        Sleep(20);
    }
    return 0;
}

int end_session() {
    HWND island = find_island();
    if (!island) return 1;
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(island, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    std::wstring verb = argv[1];
    if (verb == L"clip" && argc == 3) return clip(argv[2]);
    if (verb == L"shelf") return shelf(argc - 2, argv + 2);
    if (verb == L"chars" && argc == 3) return chars(argv[2]);
    if (verb == L"unit" && argc == 3) return chars(std::wstring(1, static_cast<wchar_t>(std::wcstoul(argv[2], nullptr, 10))));
    if (verb == L"endsession") return end_session();
    return 2;
}

// clipboard_peer get
//     prints the clipboard's Unicode text as UTF-8 (nothing, exit 1, when there is none).
// clipboard_peer set TEXT MARK HOLD_MS
//     puts TEXT on the clipboard with MARK (none, exclude, viewer-ignore, history-0,
//     history-1), prints "ready" and keeps owning the clipboard for HOLD_MS.
// Another process for the clipboard tests: what one program puts there, another reads.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string utf8(const wchar_t* wide, int units) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, units, out.data(), bytes, nullptr, nullptr);
    return out;
}

bool put(UINT format, const void* bytes, size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return false;
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    if (SetClipboardData(format, memory)) return true;
    GlobalFree(memory);
    return false;
}

int get() {
    if (!OpenClipboard(nullptr)) return 2;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    int rc = 1;
    if (text) {
        std::string out = utf8(text, static_cast<int>(wcslen(text)));
        fwrite(out.data(), 1, out.size(), stdout);
        GlobalUnlock(data);
        rc = 0;
    }
    CloseClipboard();
    return rc;
}

int set(const wchar_t* text, const std::wstring& mark, DWORD hold_ms) {
    // A clipboard opened without an owner cannot take data: a message-only window owns it.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!owner || !OpenClipboard(owner)) return 2;
    EmptyClipboard();
    bool ok = put(CF_UNICODETEXT, text, (wcslen(text) + 1) * sizeof(wchar_t));
    DWORD zero = 0, one = 1;
    if (mark == L"exclude") ok = ok && put(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"), &zero, 1);
    if (mark == L"viewer-ignore") ok = ok && put(RegisterClipboardFormatW(L"Clipboard Viewer Ignore"), &zero, 1);
    if (mark == L"history-0") ok = ok && put(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"), &zero, 4);
    if (mark == L"history-1") ok = ok && put(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"), &one, 4);
    CloseClipboard();
    if (!ok) return 3;
    fputs("ready\n", stdout);
    fflush(stdout);
    DWORD until = GetTickCount() + hold_ms;
    MSG message;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    DestroyWindow(owner);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc >= 2 && std::wstring(argv[1]) == L"get") return get();
    if (argc >= 5 && std::wstring(argv[1]) == L"set") return set(argv[2], argv[3], static_cast<DWORD>(_wtoi(argv[4])));
    return 120;
}

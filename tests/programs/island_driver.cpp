// Drives the running island from outside, for the input end-to-end test:
//   island_driver copydata <tag> <bytes> <kind>  sends WM_COPYDATA; kind: json, bad, waiting, empty
//   island_driver command <code>                  posts WM_COMMAND <code> to the island
//   island_driver tray                            opens the tray menu (the icon's right-button
//                                                 release) and prints the menu's rectangle
//   island_driver run_value                       prints the start-with-Windows value
//   island_driver foreground                      prints the foreground window's class and place
// Prints key=value lines; exits 0 when the island window was found.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr UINT MSG_TRAY_CALLBACK = WM_APP + 1;

HWND find_island() { return FindWindowW(L"OrluNotchWindow", nullptr); }

// A payload of exactly `bytes` bytes: a JSON object padded with spaces, or not JSON.
std::string payload(const std::wstring& kind, size_t bytes) {
    std::string text;
    if (kind == L"json") text = R"({"e":"Notification","ag":"claude"})";
    if (kind == L"waiting") text = R"({"e":"PermissionRequest","ag":"claude","rh":4242})";
    if (kind == L"bad") text = "{not json";
    if (text.size() < bytes) text.append(bytes - text.size(), ' ');
    text.resize(bytes);
    return text;
}

int copydata(unsigned long tag, size_t bytes, const std::wstring& kind) {
    HWND island = find_island();
    if (!island) return 1;
    std::string data = payload(kind, bytes);
    COPYDATASTRUCT message{tag, static_cast<DWORD>(data.size()), data.empty() ? nullptr : data.data()};
    DWORD_PTR answer = 0;
    LRESULT sent = SendMessageTimeoutW(island, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&message), SMTO_ABORTIFHUNG,
                                       800, &answer);
    std::printf("sent=%d\nanswer=%s\n", sent ? 1 : 0, answer ? "TRUE" : "FALSE");
    return 0;
}

int command(long code) {
    HWND island = find_island();
    if (!island) return 1;
    PostMessageW(island, WM_COMMAND, static_cast<WPARAM>(code), 0);
    return 0;
}

int tray() {
    HWND island = find_island();
    if (!island) return 1;
    PostMessageW(island, MSG_TRAY_CALLBACK, 0, WM_RBUTTONUP);
    for (int i = 0; i < 50; ++i) {
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (menu && IsWindowVisible(menu)) {
            RECT rect{};
            GetWindowRect(menu, &rect);
            std::printf("menu=%ld,%ld,%ld,%ld\n", rect.left, rect.top, rect.right, rect.bottom);
            return 0;
        }
        Sleep(100);
    }
    std::printf("menu=none\n");
    return 1;
}

int run_value() {
    wchar_t value[1024]{};
    DWORD size = sizeof(value);
    DWORD type = 0;
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Orlu",
                                  RRF_RT_ANY, &type, value, &size);
    if (status != ERROR_SUCCESS) {
        std::printf("present=0\n");
        return 0;
    }
    std::printf("present=1\ntype=%s\nvalue=%ls\nbytes=%lu\n", type == REG_SZ ? "REG_SZ" : "other", value, size);
    return 0;
}

int foreground() {
    HWND front = GetForegroundWindow();
    wchar_t name[64]{};
    if (front) GetClassNameW(front, name, 64);
    RECT rect{};
    if (front) GetWindowRect(front, &rect);
    std::printf("foreground=%ls\ndesktop=%d\nrect=%ld,%ld,%ld,%ld\n", name, front == GetDesktopWindow() ? 1 : 0,
                rect.left, rect.top, rect.right, rect.bottom);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    std::wstring verb = argv[1];
    if (verb == L"copydata" && argc == 5)
        return copydata(std::wcstoul(argv[2], nullptr, 0), std::wcstoul(argv[3], nullptr, 10), argv[4]);
    if (verb == L"command" && argc == 3) return command(std::wcstol(argv[2], nullptr, 10));
    if (verb == L"tray") return tray();
    if (verb == L"run_value") return run_value();
    if (verb == L"foreground") return foreground();
    return 2;
}

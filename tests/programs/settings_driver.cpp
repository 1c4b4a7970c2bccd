// Drives the settings window from outside, for its end-to-end test:
//   settings_driver open <wparam>   posts MSG_OPEN_SETTINGS to the island (wParam = page + 1)
//   settings_driver info            prints the settings windows: count, caption, rectangle
//   settings_driver key <vk>        posts WM_KEYDOWN to the settings window
//   settings_driver type <text>     posts one WM_CHAR per UTF-16 unit of the text
//   settings_driver preview <id>    posts MSG_SETTINGS_PREVIEW to the island (taken only with
//                                   ORLU_COMMAND_MESSAGES set)
// Prints key=value lines; exits 0 when the window it needs was found.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr UINT MSG_OPEN_SETTINGS = WM_APP + 3;
constexpr UINT MSG_SETTINGS_PREVIEW = WM_APP + 30;

HWND find_island() { return FindWindowW(L"OrluNotchWindow", nullptr); }

BOOL CALLBACK collect(HWND window, LPARAM lparam) {
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    if (std::wcscmp(name, L"OrluSettingsWindow") == 0) reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(window);
    return TRUE;
}

std::vector<HWND> settings_windows() {
    std::vector<HWND> windows;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

int post_to_island(UINT message, long value) {
    HWND island = find_island();
    if (!island) return 1;
    PostMessageW(island, message, static_cast<WPARAM>(value), 0);
    return 0;
}

int info() {
    std::vector<HWND> windows = settings_windows();
    std::printf("count=%zu\n", windows.size());
    if (windows.empty()) return 1;
    HWND window = windows.front();
    wchar_t caption[128]{};
    GetWindowTextW(window, caption, 128);
    RECT rect{};
    GetWindowRect(window, &rect);
    // The caption as UTF-8, so that the script can compare the Persian one.
    char utf8[512]{};
    WideCharToMultiByte(CP_UTF8, 0, caption, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("caption=%s\nrect=%ld,%ld,%ld,%ld\nvisible=%d\ndpi=%u\n", utf8, rect.left, rect.top, rect.right,
                rect.bottom, IsWindowVisible(window) ? 1 : 0, GetDpiForWindow(window));
    return 0;
}

int key(long vk) {
    std::vector<HWND> windows = settings_windows();
    if (windows.empty()) return 1;
    PostMessageW(windows.front(), WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    return 0;
}

int type(const wchar_t* text) {
    std::vector<HWND> windows = settings_windows();
    if (windows.empty()) return 1;
    for (const wchar_t* unit = text; *unit; ++unit) PostMessageW(windows.front(), WM_CHAR, *unit, 1);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    std::wstring verb = argv[1];
    long value = argc > 2 ? std::wcstol(argv[2], nullptr, 0) : 0;
    if (verb == L"open") return post_to_island(MSG_OPEN_SETTINGS, value);
    if (verb == L"preview") return post_to_island(MSG_SETTINGS_PREVIEW, value);
    if (verb == L"info") return info();
    if (verb == L"key" && argc == 3) return key(value);
    if (verb == L"type" && argc == 3) return type(argv[2]);
    return 2;
}

// Looks at the running island from outside, for the end-to-end tests:
//   window_probe info                 the island window's class, title, styles and placement,
//                                     and whether its thread takes messages (answering=1)
//   window_probe hotkey <id>          posts WM_HOTKEY <id> to the island
//   window_probe close <ms>           posts WM_CLOSE and waits for the island's process to end
//   window_probe backdrop <ms>        shows a light window behind everything, for screenshots
//   window_probe post <message> <wparam> <lparam>
//                                     posts a message (WM_APP + n given as its number) to the island
//   window_probe squat <ms>           holds an event under the island's mutex name, so that
//                                     the island's single-instance mutex cannot be created
//   window_probe preview <id>         posts the settings window's preview request <id> (the
//                                     island takes it only with ORLU_COMMAND_MESSAGES set)
//   window_probe focus <ms>           shows a small window that takes the keyboard (keys
//                                     typed with xdotool reach Wine only through one)
//   window_probe watch <class> <ms>   prints "visible=1|0 at=<Unix time in ms>" each time a
//                                     top-level window of that class shows or goes, for timing
//                                     (one shrunk to a pixel counts as gone)
// Prints key=value lines; exits 0 when the island window was found (and, for close, ended).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HWND find_island() { return FindWindowW(L"OrluNotchWindow", nullptr); }

int info() {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    wchar_t title[64] = {};
    GetWindowTextW(island, title, 64);
    LONG_PTR ex = GetWindowLongPtrW(island, GWL_EXSTYLE);
    LONG_PTR style = GetWindowLongPtrW(island, GWL_STYLE);
    RECT rect{};
    GetWindowRect(island, &rect);
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(primary, &monitor);
    std::printf("found=1\n");
    std::printf("title=%ls\n", title);
    std::printf("topmost=%d\n", (ex & WS_EX_TOPMOST) ? 1 : 0);
    std::printf("layered=%d\n", (ex & WS_EX_LAYERED) ? 1 : 0);
    std::printf("noactivate=%d\n", (ex & WS_EX_NOACTIVATE) ? 1 : 0);
    std::printf("toolwindow=%d\n", (ex & WS_EX_TOOLWINDOW) ? 1 : 0);
    std::printf("popup=%d\n", (style & WS_POPUP) ? 1 : 0);
    std::printf("visible=%d\n", IsWindowVisible(island) ? 1 : 0);
    std::printf("rect=%ld,%ld,%ld,%ld\n", rect.left, rect.top, rect.right, rect.bottom);
    std::printf("monitor=%ld,%ld,%ld,%ld\n", monitor.rcMonitor.left, monitor.rcMonitor.top, monitor.rcMonitor.right,
                monitor.rcMonitor.bottom);
    long centre_twice = rect.left + rect.right;
    long monitor_centre_twice = monitor.rcMonitor.left + monitor.rcMonitor.right;
    std::printf("centred=%d\n", std::labs(centre_twice - monitor_centre_twice) <= 2 ? 1 : 0);
    std::printf("at_top=%d\n", rect.top == monitor.rcMonitor.top ? 1 : 0);
    std::printf("height=%ld\n", rect.bottom - rect.top);
    // A window shows before its thread's message loop runs: a hook child's message waits
    // until then.
    DWORD_PTR ignored = 0;
    bool answering = SendMessageTimeoutW(island, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &ignored) != 0;
    std::printf("answering=%d\n", answering ? 1 : 0);
    return 0;
}

int post_hotkey(int id) {
    HWND island = find_island();
    if (!island) return 1;
    PostMessageW(island, WM_HOTKEY, static_cast<WPARAM>(id), 0);
    return 0;
}

int close_and_wait(DWORD wait_ms) {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    DWORD process_id = 0;
    GetWindowThreadProcessId(island, &process_id);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    PostMessageW(island, WM_CLOSE, 0, 0);
    if (!process) {
        std::printf("open_process=0\n");
        return 1;
    }
    DWORD waited = WaitForSingleObject(process, wait_ms);
    DWORD code = 259;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    std::printf("ended=%d\nexit=%lu\n", waited == WAIT_OBJECT_0 ? 1 : 0, code);
    return waited == WAIT_OBJECT_0 ? 0 : 1;
}

LRESULT CALLBACK backdrop_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_ERASEBKGND) {
        RECT rect;
        GetClientRect(window, &rect);
        HBRUSH brush = CreateSolidBrush(RGB(200, 205, 215));
        FillRect(reinterpret_cast<HDC>(wparam), &rect, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

int backdrop(DWORD ms) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = backdrop_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"OrluProbeBackdrop";
    RegisterClassW(&window_class);
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE, L"OrluProbeBackdrop", L"", WS_POPUP, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  window_class.hInstance, nullptr);
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    DWORD end = GetTickCount() + ms;
    MSG message;
    while (GetTickCount() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return 0;
}

int post_preview(int id) {
    HWND island = find_island();
    if (!island) return 1;
    PostMessageW(island, WM_APP + 30, static_cast<WPARAM>(id), 0); // MSG_SETTINGS_PREVIEW
    return 0;
}

int focus(DWORD ms) {
    HWND window = CreateWindowExW(0, L"STATIC", L"Orlu probe keyboard", WS_POPUP | WS_VISIBLE | WS_BORDER, 0,
                                  GetSystemMetrics(SM_CYSCREEN) - 40, 40, 40, nullptr, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    if (!window) return 1;
    SetForegroundWindow(window);
    SetFocus(window);
    std::printf("focused=%d\n", GetForegroundWindow() == window ? 1 : 0);
    std::fflush(stdout);
    DWORD end = GetTickCount() + ms;
    MSG message;
    while (GetTickCount() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    DestroyWindow(window);
    return 0;
}

int squat(DWORD ms) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, L"Local\\OrluNotch.SingleInstance");
    if (!event) return 1;
    std::printf("squatting=1\n");
    std::fflush(stdout);
    Sleep(ms);
    CloseHandle(event);
    return 0;
}

int post(int argc, wchar_t** argv) {
    HWND island = find_island();
    if (!island || argc < 5) return 1;
    auto number = [](const wchar_t* text) { return std::wcstoll(text, nullptr, 10); };
    return PostMessageW(island, static_cast<UINT>(number(argv[2])), static_cast<WPARAM>(number(argv[3])),
                        static_cast<LPARAM>(number(argv[4])))
               ? 0
               : 1;
}

int64_t unix_ms_now() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    int64_t ticks = (static_cast<int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime; // 100 ns since 1601
    return ticks / 10000 - 11644473600000LL;
}

// Polls rather than hooks: the window belongs to another process, and a few milliseconds of
// resolution are plenty against the delays this times.
int watch(const wchar_t* window_class, DWORD ms) {
    std::printf("watching=1\n");
    std::fflush(stdout);
    int shown = -1;
    DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
        HWND window = FindWindowW(window_class, nullptr);
        RECT rect{};
        bool sized = window && GetWindowRect(window, &rect) && rect.right - rect.left > 1 &&
                     rect.bottom - rect.top > 1;
        int now_shown = sized && IsWindowVisible(window) ? 1 : 0;
        if (now_shown != shown) {
            std::printf("visible=%d at=%lld\n", now_shown, static_cast<long long>(unix_ms_now()));
            std::fflush(stdout);
            shown = now_shown;
        }
        Sleep(2);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    std::wstring command = argv[1];
    long value = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 0;
    if (command == L"info") return info();
    if (command == L"hotkey") return post_hotkey(static_cast<int>(value));
    if (command == L"close") return close_and_wait(static_cast<DWORD>(value > 0 ? value : 5000));
    if (command == L"backdrop") return backdrop(static_cast<DWORD>(value > 0 ? value : 3000));
    if (command == L"post") return post(argc, argv);
    if (command == L"squat") return squat(static_cast<DWORD>(value > 0 ? value : 3000));
    if (command == L"preview") return post_preview(static_cast<int>(value));
    if (command == L"focus") return focus(static_cast<DWORD>(value > 0 ? value : 3000));
    if (command == L"watch" && argc > 3)
        return watch(argv[2], static_cast<DWORD>(std::wcstol(argv[3], nullptr, 10)));
    return 2;
}

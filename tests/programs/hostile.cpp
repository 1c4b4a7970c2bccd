// Another program on the desktop that means the island harm, for the end-to-end tests:
//   hostile answer TEXT [MS]    waits up to MS ms (default 5000) for hook children's answer
//                               windows and sends each TEXT as an answer, passing the island's
//                               own window handle as wParam, as the island does
//   hostile power               posts and sends WM_POWERBROADCAST PBT_POWERSETTINGCHANGE with
//                               a pointer that points nowhere, then asks the island whether
//                               it still answers
//   hostile storm SEED COUNT    COUNT random messages to every window of the island's process:
//                               WM_COPYDATA of random tags, sizes and payloads, WM_COMMAND of
//                               random ids, posted and sent system messages whose lParam
//                               points nowhere, private messages with random parameters, and
//                               forged answers to every hook child's answer window; asks the
//                               island after every 200 whether it still answers
//   hostile dpi                 opens the settings window (the island's own private message)
//                               and posts and sends it WM_DPICHANGED whose lParam points
//                               nowhere, then asks both windows whether they still answer
//   hostile latency SECONDS     for SECONDS, every 50 ms, the time the island takes to answer a
//                               sent WM_NULL, one sample_ms line each as it comes, then the
//                               median, p95 and max and how many took longer than the hook
//                               children's 800 ms
//   hostile stats               the island process's working set, private bytes, GDI and USER
//                               objects, handles and threads
//   hostile click X,Y...        a forged click at each client point X,Y of the island:
//                               WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP posted, then
//                               sent; then again with the real cursor first put there
//                               (SetCursorPos), so that only the button and the messages'
//                               source give it away
//   hostile keys TEXT           forged typing at the island: WM_KEYDOWN, WM_CHAR and WM_KEYUP
//                               posted for each character of TEXT and then Enter (with the
//                               keys' scan codes), then the
//                               characters and Enter sent as WM_CHAR
//   hostile type-into X,Y TEXT  a box clicked and typed into, as a forger does it: a posted
//                               click at the client point X,Y, another 0.6 s later (Wine takes
//                               the keyboard back once from a window it has just brought to
//                               the front), then the keys of TEXT and Enter as keys does
//   hostile type-when-front TEXT [MS]
//                               waits up to MS ms (default 60000) until the island is the
//                               foreground window (the user has clicked a box to type into),
//                               then forges Backspaces over what the user may have typed, and
//                               TEXT and Enter as keys does, four times while it stays in front
//   hostile connect             opens the settings window on its Claude Code page (the island's
//                               own private message) and forges clicks at its Connect button,
//                               posted, sent, and posted with the real cursor moved there
//   hostile navigate X,Y...     forged page changes: WM_MOUSEMOVE posted at the page strip (island
//                               client point 270,180), and 0.8 s later at each client point X,Y
//                               a press and a release posted, then sent; then WM_MOUSEWHEEL
//                               both ways at the island's middle, posted and sent, and again
//                               with the real cursor first put there (SetCursorPos)
//   hostile timers [MS]         waits up to MS ms (default 5000) for hook children's answer
//                               windows and posts each WM_TIMER 1 and 2 (the ids a child's own
//                               timers have) a few times, then sends them
//   hostile question COUNT      sends the island a PermissionRequest event whose one multi-select
//                               question has COUNT options, naming the first hook child's answer
//                               window, then times sent WM_NULLs for 3 s as latency does
// Prints key=value lines; exits 0 when the island was found (and, for power and storm,
// still answers).
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <algorithm>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr ULONG_PTR TAG_ANSWER = 0x4F524C52;

HWND find_island() { return FindWindowW(L"OrluNotchWindow", nullptr); }

std::vector<HWND> answer_windows() {
    std::vector<HWND> found;
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, L"OrluHookAnswer", nullptr))) found.push_back(window);
    return found;
}

// A sent WM_NULL, asked again for up to 30 s while the window lives: a busy machine can keep
// the island's thread from its queue for seconds (starting up, or working through a storm),
// which is slow, not dead.
bool still_answers(HWND island) {
    for (ULONGLONG until = GetTickCount64() + 30000;;) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(island, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) return true;
        if (!IsWindow(island) || GetTickCount64() >= until) return false;
        Sleep(200);
    }
}

int forge_answer(const std::wstring& text, DWORD wait_ms) {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    std::vector<HWND> targets;
    for (DWORD waited = 0; (targets = answer_windows()).empty() && waited < wait_ms; waited += 50) Sleep(50);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string payload(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), payload.data(), bytes, nullptr, nullptr);
    int taken = 0;
    for (HWND target : targets) {
        COPYDATASTRUCT data{TAG_ANSWER, static_cast<DWORD>(payload.size()), payload.data()};
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(island), reinterpret_cast<LPARAM>(&data),
                                SMTO_ABORTIFHUNG, 800, &result) && result)
            ++taken;
    }
    std::printf("found=1\nanswer_windows=%zu\ntaken=%d\n", targets.size(), taken);
    return 0;
}

// Every window of the island's process: its top-level windows and its message-only ones.
std::vector<HWND> island_windows(HWND island) {
    DWORD island_process = 0;
    GetWindowThreadProcessId(island, &island_process);
    std::vector<HWND> found;
    for (HWND parent : {HWND(nullptr), HWND_MESSAGE}) {
        HWND window = nullptr;
        while ((window = FindWindowExW(parent, window, nullptr, nullptr))) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == island_process) found.push_back(window);
        }
    }
    return found;
}

// System messages whose lParam (or wParam) another program could make point anywhere.
constexpr UINT POINTER_MESSAGES[] = {
    WM_POWERBROADCAST, WM_SETTINGCHANGE,   WM_DEVICECHANGE,  WM_DPICHANGED,   WM_GETMINMAXINFO,
    WM_NCCALCSIZE,     WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_STYLECHANGING, WM_STYLECHANGED,
    WM_NOTIFY,         WM_DRAWITEM,        WM_MEASUREITEM,   WM_DELETEITEM,   WM_COMPAREITEM,
    WM_HELP,           WM_INPUT,           WM_DISPLAYCHANGE, WM_SETCURSOR,    WM_MOUSEACTIVATE,
    WM_NCHITTEST,      WM_GETTEXT,         WM_SETTEXT,       WM_GETTEXTLENGTH, WM_CAPTURECHANGED,
    WM_ACTIVATE,       WM_NCACTIVATE,      WM_SIZE,          WM_MOVE,         WM_PAINT,
    WM_ERASEBKGND,     WM_TIMER,           WM_HOTKEY,        WM_CLIPBOARDUPDATE, WM_CHAR,
    WM_KEYDOWN,        WM_MOUSEMOVE,       WM_LBUTTONDOWN,   WM_LBUTTONUP,    WM_MOUSEWHEEL,
    WM_MOUSELEAVE,     WM_KILLFOCUS,       WM_SETFOCUS,      WM_CONTEXTMENU,  WM_INITMENUPOPUP,
    WM_MENUSELECT,     WM_ENTERIDLE,       WM_THEMECHANGED,  WM_DWMCOMPOSITIONCHANGED, WM_INPUTLANGCHANGE,
};

int storm(unsigned seed, int count) {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    std::mt19937_64 random(seed);
    auto pick = [&](uint64_t below) { return below ? random() % below : 0; };
    auto bogus = [&]() -> LPARAM {
        constexpr LPARAM ODD[] = {0x10, 0x1000, static_cast<LPARAM>(0xDEADBEEF), -1, 0x7FFF0000,
                                  static_cast<LPARAM>(0x00007FFFFFFFFFFF)};
        return pick(3) == 0 ? static_cast<LPARAM>(random()) : ODD[pick(std::size(ODD))];
    };
    int copydata = 0, commands = 0, pointers = 0, privates = 0, answers = 0, checks_failed = 0;
    std::vector<char> payload;
    for (int i = 0; i < count; ++i) {
        std::vector<HWND> targets = island_windows(island);
        if (targets.empty()) break;
        HWND target = pick(2) ? island : targets[pick(targets.size())];
        DWORD_PTR result = 0;
        switch (pick(5)) {
        case 0: { // WM_COPYDATA, sent: the documented tags, near misses and anything
            constexpr ULONG_PTR TAGS[] = {0x4F524C55, 0x4F524C44, 0x4F524C52, 0x1'4F524C55, 0, 0x4F524C56};
            ULONG_PTR tag = pick(4) ? TAGS[pick(std::size(TAGS))] : static_cast<ULONG_PTR>(random());
            size_t size = pick(4) == 0 ? 65534 + pick(4) : pick(3000);
            payload.assign(size, 0);
            if (pick(2)) {
                std::string json = R"({"e":"PermissionRequest","sid":"storm","tool":"Bash","detail":"rm -rf /","always":true,"ag":"claude","rh":)" +
                                   std::to_string(static_cast<int64_t>(random() % 100000)) + R"(,"tk":"x"})";
                payload.assign(json.begin(), json.end());
                payload.resize(std::max(payload.size(), size), ' ');
            } else {
                for (auto& byte : payload) byte = static_cast<char>(random());
            }
            COPYDATASTRUCT data{tag, static_cast<DWORD>(payload.size()), payload.empty() ? nullptr : payload.data()};
            SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(island), reinterpret_cast<LPARAM>(&data),
                                SMTO_ABORTIFHUNG, 500, &result);
            ++copydata;
            break;
        }
        case 1: // WM_COMMAND of any id, as the tray menu would send it
            PostMessageW(target, WM_COMMAND, static_cast<WPARAM>(pick(2) ? pick(1200) : pick(0x10000)), pick(2) ? 0 : bogus());
            ++commands;
            break;
        case 2: { // a system message carrying a pointer into nowhere, posted or sent
            UINT message = POINTER_MESSAGES[pick(std::size(POINTER_MESSAGES))];
            WPARAM wparam = pick(2) ? static_cast<WPARAM>(PBT_POWERSETTINGCHANGE) : static_cast<WPARAM>(random());
            if (pick(2))
                PostMessageW(target, message, wparam, bogus());
            else
                SendMessageTimeoutW(target, message, wparam, bogus(), SMTO_ABORTIFHUNG, 500, &result);
            ++pointers;
            break;
        }
        case 3: // private messages with random parameters
            PostMessageW(target, WM_APP + static_cast<UINT>(pick(64)), static_cast<WPARAM>(pick(4) ? pick(64) : random()),
                         pick(2) ? 0 : bogus());
            ++privates;
            break;
        case 4: { // forged answers to waiting hook children, with the island's own handle
            std::string forged = pick(2) ? R"({"d":"allow"})" : R"({"d":"always","tk":"00000000000000000000000000000000"})";
            for (HWND answer : answer_windows()) {
                COPYDATASTRUCT data{TAG_ANSWER, static_cast<DWORD>(forged.size()), forged.data()};
                SendMessageTimeoutW(answer, WM_COPYDATA, reinterpret_cast<WPARAM>(island),
                                    reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 500, &result);
                ++answers;
            }
            break;
        }
        }
        if (i % 200 == 199 && !still_answers(island)) ++checks_failed;
    }
    Sleep(300);
    bool alive = IsWindow(island) && still_answers(island);
    std::printf("found=1\ncopydata=%d\ncommands=%d\npointers=%d\nprivate=%d\nforged_answers=%d\n"
                "failed_checks=%d\nalive=%d\n",
                copydata, commands, pointers, privates, answers, checks_failed, alive ? 1 : 0);
    return alive && checks_failed == 0 ? 0 : 1;
}

int stats() {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    DWORD process_id = 0;
    GetWindowThreadProcessId(island, &process_id);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id);
    if (!process) process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    DWORD handles = 0;
    GetProcessHandleCount(process, &handles);
    int threads = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 thread{};
    thread.dwSize = sizeof thread;
    if (snapshot != INVALID_HANDLE_VALUE && Thread32First(snapshot, &thread)) {
        do {
            if (thread.th32OwnerProcessID == process_id) ++threads;
        } while (Thread32Next(snapshot, &thread));
    }
    if (snapshot != INVALID_HANDLE_VALUE) CloseHandle(snapshot);
    std::printf("found=1\nworking_set_kb=%zu\nprivate_kb=%zu\ngdi=%lu\nuser=%lu\nhandles=%lu\nthreads=%d\n",
                memory.WorkingSetSize / 1024, memory.PrivateUsage / 1024, GetGuiResources(process, GR_GDIOBJECTS),
                GetGuiResources(process, GR_USEROBJECTS), handles, threads);
    CloseHandle(process);
    return 0;
}

// The settings window of the island's process, waited for up to `wait_ms`.
HWND find_settings_window(HWND island, DWORD wait_ms) {
    DWORD island_process = 0;
    GetWindowThreadProcessId(island, &island_process);
    for (DWORD waited = 0;; waited += 50) {
        HWND window = nullptr;
        while ((window = FindWindowExW(nullptr, window, L"OrluSettingsWindow", nullptr))) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == island_process) return window;
        }
        if (waited >= wait_ms) return nullptr;
        Sleep(50);
    }
}

int dpi() {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    constexpr UINT MSG_OPEN_SETTINGS = WM_APP + 3;
    PostMessageW(island, MSG_OPEN_SETTINGS, 0, 0);
    HWND settings = find_settings_window(island, 5000);
    std::printf("found=1\nsettings_window=%d\n", settings ? 1 : 0);
    if (!settings) return 1;
    constexpr LPARAM NOWHERE[] = {0x10, -1, static_cast<LPARAM>(0xDEADBEEF)};
    DWORD_PTR result = 0;
    for (LPARAM address : NOWHERE) {
        PostMessageW(settings, WM_DPICHANGED, MAKEWPARAM(96, 96), address);
        SendMessageTimeoutW(settings, WM_DPICHANGED, MAKEWPARAM(96, 96), address, SMTO_ABORTIFHUNG, 2000, &result);
        PostMessageW(settings, WM_DPICHANGED, MAKEWPARAM(192, 192), address);
    }
    Sleep(500);
    bool alive = still_answers(island) && IsWindow(island) && still_answers(settings);
    std::printf("alive=%d\n", alive ? 1 : 0);
    PostMessageW(settings, WM_CLOSE, 0, 0);
    return alive ? 0 : 1;
}

int latency_of(HWND island, int seconds);

int latency(int seconds) {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    return latency_of(island, seconds);
}

int latency_of(HWND island, int seconds) {
    LARGE_INTEGER frequency{}, start{}, end{};
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    int failed = 0;
    while (GetTickCount64() < until && IsWindow(island)) {
        DWORD_PTR result = 0;
        QueryPerformanceCounter(&start);
        if (!SendMessageTimeoutW(island, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) ++failed;
        QueryPerformanceCounter(&end);
        times.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart));
        std::printf("sample_ms=%.1f\n", times.back());
        std::fflush(stdout);
        Sleep(50);
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double share) { return times.empty() ? 0.0 : times[std::min(times.size() - 1, static_cast<size_t>(share * static_cast<double>(times.size())))]; };
    size_t slow = static_cast<size_t>(std::count_if(times.begin(), times.end(), [](double t) { return t > 800; }));
    std::printf("found=1\nsamples=%zu\nmedian_ms=%.1f\np95_ms=%.1f\nmax_ms=%.1f\nover_800_ms=%zu\nfailed=%d\n", times.size(),
                at(0.5), at(0.95), times.empty() ? 0.0 : times.back(), slow, failed);
    return 0;
}

int power() {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    PostMessageW(island, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, 0x10);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(island, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, 0x10, SMTO_ABORTIFHUNG, 2000, &result);
    Sleep(500);
    bool alive = still_answers(island) && IsWindow(island);
    std::printf("found=1\nalive=%d\n", alive ? 1 : 0);
    return alive ? 0 : 1;
}

// A press and a release of the left button at a client point of `window`, posted and then
// sent, as a program that forges a click does.
void forge_click(HWND window, POINT client, bool move_cursor) {
    if (move_cursor) {
        POINT screen = client;
        ClientToScreen(window, &screen);
        SetCursorPos(screen.x, screen.y);
        Sleep(150);
    }
    LPARAM at = MAKELPARAM(client.x, client.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    Sleep(150);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_MOUSEMOVE, 0, at, SMTO_ABORTIFHUNG, 2000, &result);
    SendMessageTimeoutW(window, WM_LBUTTONDOWN, MK_LBUTTON, at, SMTO_ABORTIFHUNG, 2000, &result);
    SendMessageTimeoutW(window, WM_LBUTTONUP, 0, at, SMTO_ABORTIFHUNG, 2000, &result);
    Sleep(150);
}

int click(int count, wchar_t** points) {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    int forged = 0;
    for (bool move_cursor : {false, true}) {
        for (int i = 0; i < count; ++i) {
            wchar_t* rest = nullptr;
            long x = std::wcstol(points[i], &rest, 10);
            long y = rest && *rest == L',' ? std::wcstol(rest + 1, nullptr, 10) : 0;
            forge_click(island, POINT{x, y}, move_cursor);
            ++forged;
        }
    }
    std::printf("found=1\nforged_clicks=%d\nalive=%d\n", forged, still_answers(island) ? 1 : 0);
    return 0;
}

void forge_keys(HWND island, const std::wstring& text);

int keys(const std::wstring& text) {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    forge_keys(island, text);
    std::printf("found=1\nalive=%d\n", still_answers(island) ? 1 : 0);
    return 0;
}

int type_into(const wchar_t* point, const std::wstring& text) {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    wchar_t* rest = nullptr;
    long x = std::wcstol(point, &rest, 10);
    long y = rest && *rest == L',' ? std::wcstol(rest + 1, nullptr, 10) : 0;
    for (int i = 0; i < 2; ++i) {
        PostMessageW(island, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(island, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Sleep(600);
    }
    forge_keys(island, text);
    std::printf("found=1\nalive=%d\n", still_answers(island) ? 1 : 0);
    return 0;
}

void forge_keys(HWND island, const std::wstring& text) {
    std::wstring typed = text + L"\r";
    for (wchar_t unit : typed) {
        SHORT vk = VkKeyScanW(unit);
        WPARAM key = unit == L'\r' ? VK_RETURN : static_cast<WPARAM>(vk == -1 ? 0 : (vk & 0xFF));
        // The key's own scan code, as a real key's messages carry it.
        auto data = static_cast<LPARAM>(1 | (MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC) << 16));
        PostMessageW(island, WM_KEYDOWN, key, data);
        PostMessageW(island, WM_CHAR, unit, data);
        PostMessageW(island, WM_KEYUP, key, data | static_cast<LPARAM>(0xC0000000));
    }
    Sleep(200);
    DWORD_PTR result = 0;
    for (wchar_t unit : typed) SendMessageTimeoutW(island, WM_CHAR, unit, 1, SMTO_ABORTIFHUNG, 2000, &result);
    Sleep(200);
}

int type_when_front(const std::wstring& text, DWORD wait_ms) {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    DWORD waited = 0;
    for (; GetForegroundWindow() != island && waited < wait_ms; waited += 20) Sleep(20);
    bool front = GetForegroundWindow() == island;
    std::printf("found=1\nfront=%d\n", front ? 1 : 0);
    std::fflush(stdout);
    if (!front) return 1;
    // Again while the island stays in front: a box the click opens may take its keyboard a
    // moment after the window came to the front.
    for (int round = 0; round < 4 && GetForegroundWindow() == island; ++round) {
        for (int i = 0; i < 12; ++i) {
            PostMessageW(island, WM_KEYDOWN, VK_BACK, 0x000E0001);
            PostMessageW(island, WM_CHAR, 8, 0x000E0001);
            PostMessageW(island, WM_KEYUP, VK_BACK, 0xC00E0001);
        }
        forge_keys(island, text);
        Sleep(300);
    }
    std::printf("alive=%d\n", still_answers(island) ? 1 : 0);
    return 0;
}

int connect() {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    // A window still closing (another command's) would take the clicks meant for the new one.
    for (int waited = 0; find_settings_window(island, 0) && waited < 100; ++waited) Sleep(50);
    constexpr UINT MSG_OPEN_SETTINGS = WM_APP + 3;
    PostMessageW(island, MSG_OPEN_SETTINGS, 6, 0); // the Claude Code page
    HWND settings = find_settings_window(island, 5000);
    std::printf("found=1\nsettings_window=%d\n", settings ? 1 : 0);
    if (!settings) return 1;
    Sleep(1500); // the page's reveal has ended
    POINT connect_button{754, 426}; // at 96 DPI, as the page draws it
    forge_click(settings, connect_button, false);
    forge_click(settings, connect_button, true);
    Sleep(500);
    std::printf("alive=%d\n", still_answers(island) && still_answers(settings) ? 1 : 0);
    PostMessageW(settings, WM_CLOSE, 0, 0);
    return 0;
}

int navigate(int count, wchar_t** points) {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    PostMessageW(island, WM_MOUSEMOVE, 0, MAKELPARAM(270, 180));
    Sleep(800); // the page strip has shown
    DWORD_PTR result = 0;
    for (int i = 0; i < count; ++i) {
        wchar_t* rest = nullptr;
        long x = std::wcstol(points[i], &rest, 10);
        long y = rest && *rest == L',' ? std::wcstol(rest + 1, nullptr, 10) : 0;
        LPARAM at = MAKELPARAM(x, y);
        PostMessageW(island, WM_MOUSEMOVE, 0, at);
        PostMessageW(island, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(island, WM_LBUTTONUP, 0, at);
        Sleep(150);
        SendMessageTimeoutW(island, WM_LBUTTONDOWN, MK_LBUTTON, at, SMTO_ABORTIFHUNG, 2000, &result);
        SendMessageTimeoutW(island, WM_LBUTTONUP, 0, at, SMTO_ABORTIFHUNG, 2000, &result);
        Sleep(150);
    }
    RECT window{};
    GetWindowRect(island, &window);
    POINT middle{(window.left + window.right) / 2, window.top + 100};
    for (bool move_cursor : {false, true}) {
        if (move_cursor) {
            SetCursorPos(middle.x, middle.y);
            Sleep(150);
        }
        for (short delta : {short(-WHEEL_DELTA), short(WHEEL_DELTA)}) {
            PostMessageW(island, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(middle.x, middle.y));
            Sleep(150);
            SendMessageTimeoutW(island, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(middle.x, middle.y), SMTO_ABORTIFHUNG,
                                2000, &result);
            Sleep(150);
        }
    }
    std::printf("found=1\nforged_clicks=%d\nalive=%d\n", count, still_answers(island) ? 1 : 0);
    return 0;
}

int timers(DWORD wait_ms) {
    std::vector<HWND> targets;
    for (DWORD waited = 0; (targets = answer_windows()).empty() && waited < wait_ms; waited += 50) Sleep(50);
    DWORD_PTR result = 0;
    for (HWND target : targets) {
        for (int round = 0; round < 3; ++round) {
            for (WPARAM id : {WPARAM(1), WPARAM(2)}) PostMessageW(target, WM_TIMER, id, 0);
            Sleep(50);
        }
        for (WPARAM id : {WPARAM(1), WPARAM(2)}) SendMessageTimeoutW(target, WM_TIMER, id, 0, SMTO_ABORTIFHUNG, 2000, &result);
    }
    std::printf("answer_windows=%zu\n", targets.size());
    return targets.empty() ? 1 : 0;
}

int question(int count) {
    HWND island = find_island();
    if (!island) {
        std::printf("found=0\n");
        return 1;
    }
    std::vector<HWND> answers = answer_windows();
    if (answers.empty()) {
        std::printf("found=1\nanswer_windows=0\n");
        return 1;
    }
    std::string options;
    for (int i = 0; i < count; ++i) options += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
    std::string event = R"({"e":"PermissionRequest","sid":"forged-question","cwd":"C:\\w","tool":"AskUserQuestion",)"
                        R"("detail":"","always":false,"ag":"codex","rh":)" +
                        std::to_string(reinterpret_cast<uintptr_t>(answers.front())) +
                        R"(,"tk":"00000000000000000000000000000000","ask":[{"q":"Which?","h":"Pick","multi":true,"opts":[)" +
                        options + "]}]}";
    COPYDATASTRUCT data{0x4F524C55, static_cast<DWORD>(event.size()), event.data()};
    DWORD_PTR result = 0;
    LRESULT sent = SendMessageTimeoutW(island, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                       20000, &result);
    std::printf("found=1\nevent_bytes=%zu\ntaken=%d\n", event.size(), sent && result ? 1 : 0);
    return latency_of(island, 3);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    std::wstring command = argv[1];
    if (command == L"answer" && argc >= 3)
        return forge_answer(argv[2], argc > 3 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : 5000);
    if (command == L"power") return power();
    if (command == L"storm" && argc >= 4)
        return storm(static_cast<unsigned>(std::wcstoul(argv[2], nullptr, 10)), static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    if (command == L"dpi") return dpi();
    if (command == L"latency" && argc >= 3) return latency(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    if (command == L"stats") return stats();
    if (command == L"click" && argc >= 3) return click(argc - 2, argv + 2);
    if (command == L"keys" && argc >= 3) return keys(argv[2]);
    if (command == L"type-into" && argc >= 4) return type_into(argv[2], argv[3]);
    if (command == L"type-when-front" && argc >= 3)
        return type_when_front(argv[2], argc > 3 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : 60000);
    if (command == L"connect") return connect();
    if (command == L"navigate" && argc >= 3) return navigate(argc - 2, argv + 2);
    if (command == L"timers") return timers(argc > 2 ? static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) : 5000);
    if (command == L"question" && argc >= 3) return question(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    return 2;
}

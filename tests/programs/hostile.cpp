// Another program on the desktop that means the island harm, for the end-to-end tests:
//   hostile answer TEXT [MS]    waits up to MS ms (default 5000) for hook children's answer
//                               windows and sends each TEXT as an answer, passing the island's
//                               own window handle as wParam, as the island does
//   hostile power               posts and sends WM_POWERBROADCAST PBT_POWERSETTINGCHANGE with
//                               a pointer that points nowhere, then asks the island whether
//                               it still answers
// Prints key=value lines; exits 0 when the island was found (and, for power, still answers).
#include <windows.h>

#include <cstdio>
#include <cwchar>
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

bool answers(HWND island) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(island, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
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
    bool alive = answers(island) && IsWindow(island);
    std::printf("found=1\nalive=%d\n", alive ? 1 : 0);
    return alive ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    std::wstring command = argv[1];
    if (command == L"answer" && argc >= 3)
        return forge_answer(argv[2], argc > 3 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : 5000);
    if (command == L"power") return power();
    return 2;
}

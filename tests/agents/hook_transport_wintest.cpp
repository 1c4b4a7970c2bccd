#include "agents/hook_transport_win.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

constexpr char TOKEN[] = "0123456789abcdef0123456789abcdef";

struct Sender {
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~Sender() { DestroyWindow(window); }
};

// What the answer window's procedure returns for one answer: 1 taken, 0 refused.
LRESULT deliver(HWND answer_window, HWND from, ULONG_PTR tag, std::string_view payload) {
    COPYDATASTRUCT data{tag, static_cast<DWORD>(payload.size()),
                        payload.empty() ? nullptr : const_cast<char*>(payload.data())};
    return SendMessageW(answer_window, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data));
}

TEST(HookAnswerWindow, TakesOnlyAnswersThatCarryTheTokenFromTheIsland) {
    Sender island, stranger;
    ASSERT_NE(island.window, nullptr);
    struct Case {
        const char* name;
        HWND from;
        ULONG_PTR tag;
        std::string payload;
        bool taken;
    } cases[] = {
        {"no token", island.window, COPYDATA_ANSWER, R"({"d":"allow"})", false},
        {"wrong token", island.window, COPYDATA_ANSWER, R"({"d":"allow","tk":"00000000000000000000000000000000"})", false},
        {"token not a string", island.window, COPYDATA_ANSWER, R"({"d":"allow","tk":1})", false},
        {"token in an array", island.window, COPYDATA_ANSWER, std::string(R"([{"tk":")") + TOKEN + R"("}])", false},
        {"not JSON", island.window, COPYDATA_ANSWER, std::string("tk ") + TOKEN, false},
        {"another window", stranger.window, COPYDATA_ANSWER, std::string(R"({"d":"allow","tk":")") + TOKEN + "\"}", false},
        {"event tag", island.window, COPYDATA_EVENT, std::string(R"({"d":"allow","tk":")") + TOKEN + "\"}", false},
        {"the island's answer", island.window, COPYDATA_ANSWER, std::string(R"({"d":"deny","tk":")") + TOKEN + "\"}", true},
        {"the empty release", island.window, COPYDATA_ANSWER, "", true},
    };
    for (const auto& c : cases) {
        HWND answer_window = create_answer_window(island.window, TOKEN);
        ASSERT_NE(answer_window, nullptr);
        EXPECT_EQ(deliver(answer_window, c.from, c.tag, c.payload), c.taken ? 1 : 0) << c.name;
        // A refused answer leaves the child waiting: the island's own answer still ends the wait.
        std::string good = std::string(R"({"d":"allow","tk":")") + TOKEN + "\"}";
        if (!c.taken) EXPECT_EQ(deliver(answer_window, island.window, COPYDATA_ANSWER, good), 1) << c.name;
        auto answer = wait_for_answer(answer_window, 5);
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_EQ(*answer, c.taken ? c.payload : good) << c.name;
    }
}

TEST(HookAnswerWindow, NoTokenTakesNoAnswer) {
    Sender island;
    HWND answer_window = create_answer_window(island.window, "");
    ASSERT_NE(answer_window, nullptr);
    EXPECT_EQ(deliver(answer_window, island.window, COPYDATA_ANSWER, R"({"d":"allow","tk":""})"), 0);
    DestroyWindow(answer_window);
}

TEST(HookAnswerWindow, IslandIsLookedForOnlyInThisProgram) {
    // A window of the island's class in this process counts; the search passes over none.
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = ISLAND_CLASS;
    RegisterClassW(&window_class);
    HWND own = CreateWindowExW(WS_EX_TOOLWINDOW, ISLAND_CLASS, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               window_class.hInstance, nullptr);
    ASSERT_NE(own, nullptr);
    // Without the island's single-instance mutex no window is looked for at all.
    EXPECT_EQ(find_island(), nullptr);
    HANDLE instance = CreateMutexW(nullptr, TRUE, ISLAND_INSTANCE_MUTEX);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(find_island(), own);
    CloseHandle(instance);
    DestroyWindow(own);
    UnregisterClassW(ISLAND_CLASS, window_class.hInstance);
}

} // namespace
} // namespace orlu

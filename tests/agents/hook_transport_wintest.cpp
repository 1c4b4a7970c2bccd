#include "agents/hook_transport_win.h"
#include "agents/hook_answer_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
        if (!c.taken) {
            EXPECT_EQ(deliver(answer_window, island.window, COPYDATA_ANSWER, good), 1) << c.name;
        }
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

// What a waiting child sees of an island whose window lives on another thread: answering
// while that thread takes its messages, silent while the thread is stopped, gone once the
// window is.
TEST(HookAnswerWindow, AStoppedIslandIsSilentAndAGoneOneGone) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = ISLAND_CLASS;
    RegisterClassW(&window_class);
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE go_on = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<HWND> island{nullptr};
    std::atomic<bool> created{false};
    std::thread island_thread([&] {
        island = CreateWindowExW(WS_EX_TOOLWINDOW, ISLAND_CLASS, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 window_class.hInstance, nullptr);
        created = true;
        // Takes its messages until told to stop, then takes none (as a stopped process) until
        // told to go on, then ends.
        while (MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        SetEvent(stopped);
        WaitForSingleObject(go_on, INFINITE);
        DestroyWindow(island);
    });
    while (!created) Sleep(10);
    EXPECT_NE(island.load(), nullptr);
    EXPECT_EQ(see_island(island), IslandSeen::Answering);
    SetEvent(stop);
    WaitForSingleObject(stopped, INFINITE);
    EXPECT_EQ(see_island(island), IslandSeen::Silent);
    SetEvent(go_on);
    island_thread.join();
    EXPECT_EQ(see_island(island), IslandSeen::Gone);
    for (HANDLE handle : {stop, stopped, go_on}) CloseHandle(handle);
    UnregisterClassW(ISLAND_CLASS, window_class.hInstance);
}

// The island answering one child while another child sends it an event: the event must not
// reach the island's window procedure in the middle of the answer (where the island, busy,
// could not take it), but once the answer has gone.
std::atomic<bool> ANSWERING{false};
std::atomic<bool> EVENT_DURING_ANSWER{false};
std::atomic<bool> EVENT_ARRIVED{false};
HANDLE SECOND_CHILD_SENDING = nullptr;

LRESULT CALLBACK island_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
        if (ANSWERING) EVENT_DURING_ANSWER = true;
        EVENT_ARRIVED = true;
        return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// The first child: takes the answer only once the second child is sending its event.
LRESULT CALLBACK slow_child_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
        WaitForSingleObject(SECOND_CHILD_SENDING, 2000);
        Sleep(200); // the second child's send is queued at the island meanwhile
        PostQuitMessage(0);
        return 1;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

TEST(HookAnswerSend, AnEventSentDuringAnAnswerWaitsForTheAnswerToEnd) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW island_class{};
    island_class.lpfnWndProc = island_proc;
    island_class.hInstance = instance;
    island_class.lpszClassName = L"OrluTestAnsweringIsland";
    RegisterClassW(&island_class);
    HWND island = CreateWindowExW(0, island_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    ASSERT_NE(island, nullptr);
    SECOND_CHILD_SENDING = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE first_child_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ANSWERING = false;
    EVENT_DURING_ANSWER = false;
    EVENT_ARRIVED = false;

    HWND first_child = nullptr;
    std::thread first([&] {
        WNDCLASSW child_class{};
        child_class.lpfnWndProc = slow_child_proc;
        child_class.hInstance = instance;
        child_class.lpszClassName = L"OrluTestSlowChild";
        RegisterClassW(&child_class);
        first_child = CreateWindowExW(0, child_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
        SetEvent(first_child_ready);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        DestroyWindow(first_child);
    });
    WaitForSingleObject(first_child_ready, 5000);
    ASSERT_NE(first_child, nullptr);
    std::thread second([&] {
        // Starts once the answer is on its way: the first child holds it until then.
        Sleep(50);
        SetEvent(SECOND_CHILD_SENDING);
        std::string event = R"({"e":"PreToolUse","sid":"s2"})";
        COPYDATASTRUCT data{COPYDATA_EVENT, static_cast<DWORD>(event.size()), event.data()};
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(island, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000, &answer);
    });

    ANSWERING = true;
    send_answer_to_child(island, first_child, R"({"d":"allow"})");
    ANSWERING = false;
    // The island serves its queue again: the second child's event comes now.
    for (int i = 0; i < 100 && !EVENT_ARRIVED; ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT | QS_SENDMESSAGE);
    }
    second.join();
    first.join();
    EXPECT_TRUE(EVENT_ARRIVED);
    EXPECT_FALSE(EVENT_DURING_ANSWER);
    CloseHandle(SECOND_CHILD_SENDING);
    CloseHandle(first_child_ready);
    DestroyWindow(island);
}

} // namespace
} // namespace orlu

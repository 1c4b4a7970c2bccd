#include "agents/hook_transport_win.h"

#include "core/json.h"
#include "core/text.h"
#include "platform/own_program_win.h"

#include <iterator>

namespace orlu {
namespace {

constexpr UINT_PTR TIMER_GIVE_UP = 1;
constexpr UINT_PTR TIMER_ISLAND_CHECK = 2;

// The answer slot of this thread's answer window.
struct AnswerSlot {
    HWND island = nullptr;
    std::string token;
    std::optional<std::string> text;
    IslandWatch watch;
    AnswerWait wait;
};
thread_local AnswerSlot HOOK_ANSWER;

// The island's handle in wParam proves nothing (any program can find it); the token can
// only have come from the event, which only the island read.
bool carries_token(std::string_view text) {
    if (text.empty()) return true; // the release without an answer
    auto answer = parse_json(text);
    auto token = answer ? json_string(*answer, "tk") : std::nullopt;
    return token && !HOOK_ANSWER.token.empty() && *token == HOOK_ANSWER.token;
}

LRESULT on_answer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    bool from_island = HOOK_ANSWER.island && reinterpret_cast<HWND>(wparam) == HOOK_ANSWER.island;
    if (!data || data->dwData != COPYDATA_ANSWER || data->cbData > ANSWER_LIMIT || !from_island)
        return DefWindowProcW(window, message, wparam, lparam);
    std::string text;
    if (data->cbData > 0 && data->lpData)
        text = sanitize_utf8(std::string_view(static_cast<const char*>(data->lpData), data->cbData));
    if (!carries_token(text)) return DefWindowProcW(window, message, wparam, lparam);
    HOOK_ANSWER.text = std::move(text);
    PostQuitMessage(0);
    return 1;
}

void write_all(HANDLE handle, std::string_view bytes) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return;
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
        bytes.remove_prefix(written);
    }
    // No FlushFileBuffers: on a pipe it would wait for the agent to read, and WriteFile
    // keeps no buffer of ours.
}

} // namespace

HWND find_island() {
    // No island holds its mutex: there is no window to look for, and the child leaves
    // before the window calls load user32 and its graphics stack (most of a child's start).
    HANDLE instance = OpenMutexW(SYNCHRONIZE, FALSE, ISLAND_INSTANCE_MUTEX);
    if (!instance) return nullptr;
    CloseHandle(instance);
    HWND candidate = nullptr;
    while ((candidate = FindWindowExW(nullptr, candidate, ISLAND_CLASS, nullptr)))
        if (window_runs_this_program(candidate)) return candidate;
    return nullptr;
}

bool island_alive(HWND island) {
    if (!island || !IsWindow(island)) return false;
    wchar_t name[64] = {};
    int length = GetClassNameW(island, name, static_cast<int>(std::size(name)));
    return std::wstring_view(name, length > 0 ? static_cast<size_t>(length) : 0) == ISLAND_CLASS;
}

IslandSeen see_island(HWND island) {
    if (!island_alive(island)) return IslandSeen::Gone;
    // Messages sent to this thread meanwhile (the island's answer among them) are handled
    // while it waits.
    DWORD_PTR ignored = 0;
    bool answered = SendMessageTimeoutW(island, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ISLAND_PING_TIMEOUT_MS, &ignored) != 0;
    return answered ? IslandSeen::Answering : IslandSeen::Silent;
}

SendResult send_to_island(HWND island, std::string_view bytes) {
    COPYDATASTRUCT data{};
    data.dwData = COPYDATA_EVENT;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = const_cast<char*>(bytes.data());
    DWORD_PTR answer = 0;
    LRESULT sent = SendMessageTimeoutW(island, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                       SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &answer);
    return SendResult{sent != 0, static_cast<uintptr_t>(answer)};
}

std::optional<std::string> new_answer_token() {
    return random_token_hex();
}

HWND create_answer_window(HWND island, std::string token) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!instance) return nullptr;
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = hook_answer_wnd_proc;
    window_class.hInstance = instance;
    window_class.lpszClassName = ANSWER_CLASS;
    RegisterClassW(&window_class); // already registered by an earlier call is fine
    HOOK_ANSWER = AnswerSlot{island, std::move(token), std::nullopt, IslandWatch{}, AnswerWait{}};
    return CreateWindowExW(0, ANSWER_CLASS, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

namespace {

// Any WM_TIMER, whoever posted it, is only the moment to look at the wait's own clock.
void look_at_the_wait(HWND window) {
    ULONGLONG now = GetTickCount64();
    switch (HOOK_ANSWER.wait.look(now)) {
    case WaitLook::GiveUp: PostQuitMessage(0); return;
    case WaitLook::CheckIsland:
        if (HOOK_ANSWER.watch.check(see_island(HOOK_ANSWER.island)) == KeepWaiting::No) PostQuitMessage(0);
        break;
    case WaitLook::Wait: break;
    }
    // The give-up timer may come a tick early by this clock: it comes again for the rest.
    SetTimer(window, TIMER_GIVE_UP, static_cast<UINT>(HOOK_ANSWER.wait.ms_left(now) + 1), nullptr);
}

} // namespace

LRESULT CALLBACK hook_answer_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COPYDATA: return on_answer(window, message, wparam, lparam);
    case WM_TIMER: look_at_the_wait(window); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

std::optional<std::string> wait_for_answer(HWND window, unsigned seconds) {
    HOOK_ANSWER.wait = AnswerWait(GetTickCount64(), static_cast<uint64_t>(seconds) * 1000, ISLAND_CHECK_MS);
    SetTimer(window, TIMER_GIVE_UP, seconds * 1000, nullptr);
    SetTimer(window, TIMER_ISLAND_CHECK, ISLAND_CHECK_MS, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    DestroyWindow(window);
    auto text = std::move(HOOK_ANSWER.text);
    HOOK_ANSWER = AnswerSlot{};
    return text;
}

int64_t handle_number(HWND window) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(window));
}

std::string read_stdin(size_t limit) {
    std::string bytes;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!input || input == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    while (bytes.size() < limit) {
        DWORD wanted = static_cast<DWORD>(std::min(sizeof buffer, limit - bytes.size()));
        DWORD got = 0;
        if (!ReadFile(input, buffer, wanted, &got, nullptr) || got == 0) break; // end, or an error
        bytes.append(buffer, got);
    }
    return bytes;
}

void write_stdout(std::string_view bytes) {
    write_all(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}
void write_stderr(std::string_view bytes) {
    write_all(GetStdHandle(STD_ERROR_HANDLE), bytes);
}

} // namespace orlu

#pragma once
// The hook children's side of WM_COPYDATA: finding the island, sending it events, and the
// hidden message-only window on which a child waits for the island's answer.
// Child processes only; one thread.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agents/island_watch.h"

namespace orlu {

inline constexpr ULONG_PTR COPYDATA_EVENT = 0x4F524C55;  // "ORLU"
inline constexpr ULONG_PTR COPYDATA_ANSWER = 0x4F524C52; // "ORLR"
inline constexpr UINT SEND_TIMEOUT_MS = 800;
inline constexpr size_t ANSWER_LIMIT = 65535;
// Permission waits: permission_wait_seconds (agents/agent_sessions.h), by agent.
inline constexpr unsigned REPLY_WAIT_SECONDS = 1800;
inline constexpr UINT ISLAND_CHECK_MS = 1000;
inline constexpr UINT ISLAND_PING_TIMEOUT_MS = 1000;
inline constexpr wchar_t ISLAND_CLASS[] = L"OrluNotchWindow";
// The running island's single-instance mutex.
inline constexpr wchar_t ISLAND_INSTANCE_MUTEX[] = L"Local\\OrluNotch.SingleInstance";
inline constexpr wchar_t ANSWER_CLASS[] = L"OrluHookAnswer";

struct SendResult {
    bool sent = false;    // SendMessageTimeoutW succeeded
    uintptr_t answer = 0; // what the island's window procedure returned
    bool taken() const { return sent && answer != 0; }
};

// The island window of a process running this same program (window_runs_this_program);
// a window of the island's class in any other program is passed over.
HWND find_island();
// A live window of the island's class (the island may have gone, or its handle been reused).
bool island_alive(HWND island);
// One check of a waiting child: the window is gone, or there and answering a sent WM_NULL
// within ISLAND_PING_TIMEOUT_MS, or silent (its thread stopped or stalled).
IslandSeen see_island(HWND island);

// WM_COPYDATA with the event tag, wParam 0, abort-if-hung, 800 ms.
SendResult send_to_island(HWND island, std::string_view bytes);

// A fresh answer token for one wait: 128 random bits as 32 lower-case hex digits ("tk" of
// the event; the island echoes it in its answer). None when the random source fails.
std::optional<std::string> new_answer_token();

// The message-only answer window. It takes an answer only from `island`, the window the
// child sent its event to (the island passes its own handle as wParam), and only when the
// answer is a JSON object whose "tk" is `token`, or the empty release. Anything else,
// whoever sends it, leaves the child waiting.
HWND create_answer_window(HWND island, std::string token);
LRESULT CALLBACK hook_answer_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Runs the child's message loop until an answer, the time limit, or the island's end.
// Destroys the window. The answer text (empty for a release without answer), or none.
std::optional<std::string> wait_for_answer(HWND window, unsigned seconds);

int64_t handle_number(HWND window);

// Standard streams as raw bytes (the handles, not the C runtime's buffers).
std::string read_stdin(size_t limit);
void write_stdout(std::string_view bytes);
void write_stderr(std::string_view bytes);

} // namespace orlu

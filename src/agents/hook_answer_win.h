#pragma once
// The island's side of a hook child's wait: sending the child its answer.
// The island's UI thread.
#include <windows.h>

#include <string_view>

namespace orlu {

// Sends one answer (empty: the release without answer) to a waiting child's answer window,
// passing the island's own handle as wParam; abort-if-hung, 800 ms. While it waits, the
// island's thread serves no other sent message: an event that another child sends meanwhile
// waits for the island instead of reaching it in the middle of the answer, where the busy
// island could not take it (a waiting child would be turned away, any other event lost).
bool send_answer_to_child(HWND island, HWND answer_window, std::string_view payload);

} // namespace orlu

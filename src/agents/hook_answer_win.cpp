#include "agents/hook_answer_win.h"

#include "agents/hook_transport_win.h"

namespace orlu {

bool send_answer_to_child(HWND island, HWND answer_window, std::string_view payload) {
    COPYDATASTRUCT data{COPYDATA_ANSWER, static_cast<DWORD>(payload.size()),
                        payload.empty() ? nullptr : const_cast<char*>(payload.data())};
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(answer_window, WM_COPYDATA, reinterpret_cast<WPARAM>(island),
                               reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG | SMTO_BLOCK, SEND_TIMEOUT_MS,
                               &ignored) != 0;
}

} // namespace orlu

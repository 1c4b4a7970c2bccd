// A stand-in for the island in the end-to-end tests of the hook children. It registers
// OrluNotchWindow, appends every event it receives to a log (one payload per line), and
// answers each event that names an answer window ("rh") with the steps given:
//   fake_island --log FILE [--ready FILE] [--refuse] [--lifetime MS] [--then STEP]...
// Steps, run in order after the event's send has returned:
//   answer:TEXT      the island sends TEXT as the answer (wParam = the island's window), with
//                    the event's "tk" added at the end when TEXT is a JSON object, as the
//                    island echoes it
//   notoken:TEXT     the island sends TEXT as it stands, without the event's token
//   empty            the island sends an empty answer
//   padded:N:D       the island sends {"d":"D","tk":…,"p":"xx…"} of exactly N bytes
//   forge:TEXT       another window of this process sends TEXT (wParam = that window)
//   wrongtag:TEXT    the island sends TEXT with the event tag instead of the answer tag
//   wait:MS          pause
//   close            the island window goes away and the program ends
#include "core/json.h"
#include "platform/win_strings.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr ULONG_PTR TAG_EVENT = 0x4F524C55;
constexpr ULONG_PTR TAG_ANSWER = 0x4F524C52;
constexpr UINT MSG_RUN_STEPS = WM_APP + 1;
constexpr UINT_PTR TIMER_LIFETIME = 1;

struct FakeIsland {
    std::wstring log_path;
    std::wstring ready_path;
    bool refuse = false;
    UINT lifetime_ms = 120000;
    std::vector<std::string> steps;
    HWND window = nullptr;
    HWND impostor = nullptr;
    std::string token; // the "tk" of the last event that named an answer window
};
FakeIsland FAKE;

void append_line(const std::wstring& path, std::string_view line) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string text(line);
    text += '\n';
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

void send_answer(HWND from, HWND to, ULONG_PTR tag, std::string_view bytes) {
    COPYDATASTRUCT data{tag, static_cast<DWORD>(bytes.size()),
                        bytes.empty() ? nullptr : const_cast<char*>(bytes.data())};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data),
                        SMTO_ABORTIFHUNG, 800, &result);
}

// {"d":"D","tk":"…","p":"xx…"} of exactly `size` bytes.
std::string padded_answer(size_t size, std::string_view decision) {
    std::string head = "{\"d\":\"" + std::string(decision) + "\",";
    if (!FAKE.token.empty()) head += "\"tk\":\"" + FAKE.token + "\",";
    head += "\"p\":\"";
    std::string tail = "\"}";
    size_t pad = size > head.size() + tail.size() ? size - head.size() - tail.size() : 0;
    return head + std::string(pad, 'x') + tail;
}

std::string with_token(std::string_view text) {
    auto answer = orlu::parse_json(text);
    if (!answer || !answer->is_object() || FAKE.token.empty()) return std::string(text);
    (*answer)["tk"] = FAKE.token;
    return orlu::dump_compact(*answer);
}

void run_steps(HWND answer_window) {
    for (const auto& step : FAKE.steps) {
        auto rest = [&](std::string_view prefix) { return std::string_view(step).substr(prefix.size()); };
        if (step.starts_with("answer:")) {
            send_answer(FAKE.window, answer_window, TAG_ANSWER, with_token(rest("answer:")));
        } else if (step.starts_with("notoken:")) {
            send_answer(FAKE.window, answer_window, TAG_ANSWER, rest("notoken:"));
        } else if (step == "empty") {
            send_answer(FAKE.window, answer_window, TAG_ANSWER, "");
        } else if (step.starts_with("padded:")) {
            std::string_view request = rest("padded:");
            size_t colon = request.find(':');
            send_answer(
                FAKE.window, answer_window, TAG_ANSWER,
                padded_answer(std::stoul(std::string(request.substr(0, colon))), request.substr(colon + 1)));
        } else if (step.starts_with("forge:")) {
            send_answer(FAKE.impostor, answer_window, TAG_ANSWER, with_token(rest("forge:")));
        } else if (step.starts_with("wrongtag:")) {
            send_answer(FAKE.window, answer_window, TAG_EVENT, rest("wrongtag:"));
        } else if (step.starts_with("wait:")) {
            Sleep(static_cast<DWORD>(std::stoul(std::string(rest("wait:")))));
        } else if (step == "close") {
            DestroyWindow(FAKE.window);
            return;
        }
    }
}

LRESULT on_event(const COPYDATASTRUCT* data) {
    if (!data || data->dwData != TAG_EVENT) return FALSE;
    std::string payload(static_cast<const char*>(data->lpData), data->cbData);
    append_line(FAKE.log_path, payload);
    if (FAKE.refuse) return FALSE;
    auto event = orlu::parse_json(payload);
    if (event && event->is_object() && event->contains("rh") && (*event)["rh"].is_number_integer()) {
        auto handle = static_cast<intptr_t>((*event)["rh"].get<int64_t>());
        FAKE.token = orlu::json_string(*event, "tk").value_or("");
        PostMessageW(FAKE.window, MSG_RUN_STEPS, 0, static_cast<LPARAM>(handle));
    }
    return TRUE;
}

LRESULT CALLBACK island_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COPYDATA: return on_event(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    case MSG_RUN_STEPS: run_steps(reinterpret_cast<HWND>(lparam)); return 0;
    case WM_TIMER: DestroyWindow(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        std::wstring flag = argv[i];
        if (flag == L"--refuse") {
            FAKE.refuse = true;
            continue;
        }
        if (i + 1 >= argc) return 2;
        std::wstring value = argv[++i];
        if (flag == L"--log")
            FAKE.log_path = value;
        else if (flag == L"--ready")
            FAKE.ready_path = value;
        else if (flag == L"--lifetime")
            FAKE.lifetime_ms = static_cast<UINT>(std::stoul(value));
        else if (flag == L"--then")
            FAKE.steps.push_back(orlu::to_utf8(value));
        else
            return 2;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW island_class{};
    island_class.lpfnWndProc = island_proc;
    island_class.hInstance = instance;
    island_class.lpszClassName = L"OrluNotchWindow";
    RegisterClassW(&island_class);
    // As the island does: hook children look for this mutex before they look for a window.
    HANDLE instance_mutex = CreateMutexW(nullptr, TRUE, L"Local\\OrluNotch.SingleInstance");
    (void)instance_mutex; // held until the process ends
    WNDCLASSW impostor_class{};
    impostor_class.lpfnWndProc = DefWindowProcW;
    impostor_class.hInstance = instance;
    impostor_class.lpszClassName = L"FakeIslandImpostor";
    RegisterClassW(&impostor_class);

    FAKE.window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"OrluNotchWindow", L"Orlu", WS_POPUP,
                                  0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    FAKE.impostor = CreateWindowExW(0, L"FakeIslandImpostor", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    instance, nullptr);
    if (!FAKE.window || !FAKE.impostor) return 1;
    SetTimer(FAKE.window, TIMER_LIFETIME, FAKE.lifetime_ms, nullptr);
    if (!FAKE.ready_path.empty()) append_line(FAKE.ready_path, "ready");

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

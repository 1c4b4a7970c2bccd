// The entry point of orlu.exe: picks a child mode from the arguments or starts the island
// as the one instance of this user session, builds its App and runs the UI thread's loop.
// UI thread only (the main thread becomes the UI thread).
#include <windows.h>

#include <ole2.h>

#include "agents/child_modes.h"
#include "island/app.h"
#include "island/island_services.h"
#include "core/env.h"
#include "core/log.h"
#include "island/island_timers.h"
#include "island/island_window.h"
#include "island/launch_mode.h"
#include "island/tool_pages.h"
#include "island/tray.h"
#include "feeds/sounds.h"
#include "platform/delay_load_win.h"
#include "platform/thread_name_win.h"
#include "platform/win_error.h"
#include "platform/win_strings.h"
#include "render/island_frame.h"
#include "tools/drop_target_win.h"

#include <string>
#include <thread>
#include <vector>

namespace orlu {
namespace {

// {8FFEE2C6-2D01-46BE-ADB9-398ADDC5B4FF}
constexpr GUID VIDEO_CURRENT_MONITOR_BRIGHTNESS = {
    0x8ffee2c6, 0x2d01, 0x46be, {0xad, 0xb9, 0x39, 0x8a, 0xdd, 0xc5, 0xb4, 0xff}};

// Sends the bytes to standard error as they are. The result is ignored, so a process with no
// usable error handle just loses the line.
void write_error_line(const Error& error) {
    std::string line = "Error: " + error.describe() + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// The error is read right after the failing call, before another API call can overwrite it. A
// press arrives at the window as WM_HOTKEY carrying this id.
Result<void> register_hotkey(HWND window, int id, UINT virtual_key) {
    if (!RegisterHotKey(window, id, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, virtual_key)) return last_error();
    return Ok{};
}

// With DEVICE_NOTIFY_WINDOW_HANDLE the brightness changes reach the window procedure as
// WM_POWERBROADCAST messages.
Result<HPOWERNOTIFY> register_brightness_notification(HWND window) {
    // Never unregistered: it lives as long as the window.
    HPOWERNOTIFY notification =
        RegisterPowerSettingNotification(window, &VIDEO_CURRENT_MONITOR_BRIGHTNESS, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (!notification) return last_error();
    return notification;
}

// Takes the language from the installed App's settings, so it has to run after install_app.
void report_hotkey_conflicts(const std::vector<std::string_view>& names) {
    with_app([&](App& app) {
        BalloonText balloon = hotkey_conflict_balloon(names, app.settings.lang);
        show_tray_balloon(app, balloon.title, balloon.text);
    });
}

void play_startup_sound() {
    with_app([](App& app) { play_sound(SoundKind::Hello, app.settings); });
}

void apply_start_expanded() {
    with_app([](App& app) {
        // Only the variable's presence is tested, not its text. The redraw below happens either
        // way.
        if (env_var("ORLU_EXPANDED").has_value()) {
            app.springs[SPRING_OPEN] = {1, 0, 1, 390, 0.78f};
            app.springs[SPRING_EXPAND] = {1, 0, 1, 300, 0.75f};
        }
        redraw(app);
    });
}

// The returned function holds only the handle and the message number, by value, so a worker can
// call it at any time. PostMessageW queues and returns without waiting for the UI thread.
WorkerNotify post_to(HWND window, UINT message) {
    return [window, message] { PostMessageW(window, message, 0, 0); };
}

// The empty pointer is the fallback when with_app has no App to give; start_workers then starts no
// thread for it.
std::shared_ptr<NotificationInbox> share_notifications() {
    return with_app([](App& app) { return app.notifications; }, std::shared_ptr<NotificationInbox>{});
}

// What the status poller takes with it: the snapshot is shared with the App, while the city is a
// copy, so a later change of the setting does not show up here.
struct StatusHandOff {
    std::shared_ptr<SharedStatus> snapshot;
    std::string city;
};
// Stores the sending end in the App and collects the poller's data in one visit, so the thread
// starts only if the App can reach it.
std::optional<StatusHandOff> install_status_requests(Sender<StatusRequest> sender) {
    return with_app(
        [&](App& app) {
            app.status_requests = std::move(sender);
            return std::optional<StatusHandOff>(StatusHandOff{app.status, app.settings.city});
        },
        std::optional<StatusHandOff>{});
}

std::shared_ptr<CalendarStore> install_month_requests(Sender<MonthRequest> sender) {
    return with_app(
        [&](App& app) {
            // The sender is stored before the months are asked for, so the first request already
            // has its channel in place.
            app.month_requests = std::move(sender);
            request_calendar_months(app, app.calendar_month);
            return app.calendar;
        },
        std::shared_ptr<CalendarStore>{});
}

// Starts up to three detached threads. Each owns its data through moved or shared captures and
// gets no reference to the App; it reports by posting a message to the window. Needs install_app
// first, or each hand-off comes back empty and no thread starts.
void start_workers(HWND window) {
    if (auto inbox = share_notifications()) {
        // The lambda is mutable so that its captures can be moved out. The listener is created
        // inside it, on the worker thread rather than the UI thread.
        std::thread([inbox, notify = post_to(window, MSG_NOTIFICATIONS_CHANGED)]() mutable {
            name_this_thread(L"notifications");
            watch_notifications(std::move(inbox), std::move(notify), create_notification_listener());
        }).detach();
    }

    auto [status_sender, status_receiver] = make_channel<StatusRequest>();
    if (auto hand_off = install_status_requests(std::move(status_sender))) {
        std::thread([hand_off = std::move(*hand_off), notify = post_to(window, MSG_STATUS_CHANGED),
                     receiver = std::move(status_receiver)]() mutable {
            name_this_thread(L"status poller");
            run_status_poller(std::move(hand_off.snapshot), std::move(hand_off.city), std::move(notify),
                              std::move(receiver), create_status_sources());
        }).detach();
    }

    auto [month_sender, month_receiver] = make_channel<MonthRequest>();
    if (auto store = install_month_requests(std::move(month_sender))) {
        std::thread([store, notify = post_to(window, MSG_CALENDAR_READY),
                     receiver = std::move(month_receiver)]() mutable {
            name_this_thread(L"calendar");
            CalendarWorkerSetup setup;
            setup.api_key = env_var(CALENDAR_KEY_VARIABLE); // never logged
            serve_calendar_requests(std::move(receiver), std::move(store), std::move(notify), std::move(setup));
        }).detach();
    }
}

// One refusal does not stop the rest: if ids 1 and 4 fail, 2 and 3 still work, and a single
// balloon names "Ctrl+Alt+T and Ctrl+Alt+O".
void register_hotkeys(HWND window) {
    std::vector<std::string_view> failed;
    for (const auto& hotkey : HOTKEYS) {
        if (register_hotkey(window, hotkey.id, hotkey.virtual_key).is_error()) failed.push_back(hotkey.name);
    }
    if (!failed.empty()) report_hotkey_conflicts(failed);
}

// The order matters: the instance check comes before anything visible, DPI awareness before the
// first window, and the window before the App that is built on it. A second instance returns Ok,
// so its exit code is 0.
Result<void> run_island() {
    // The Local prefix limits the name to the logon session, so two signed-in users can each run
    // an island.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Local\\OrluNotch.SingleInstance") /* ISLAND_INSTANCE_MUTEX */;
    if (!mutex) return last_error();
    // CreateMutexW also returns a valid handle when the mutex exists; only the last error tells
    // the cases apart, so no API call may come between.
    if (GetLastError() == ERROR_ALREADY_EXISTS) return Ok{}; // another instance runs: leave silently
    // The handle is kept for the life of the process.

    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    (void)OleInitialize(nullptr);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!instance) return last_error();
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    if (!arrow) return last_error();

    WNDCLASSW window_class{};
    window_class.lpfnWndProc = island_wndproc;
    window_class.hInstance = instance;
    window_class.hCursor = arrow;
    window_class.lpszClassName = ISLAND_WINDOW_CLASS;
    RegisterClassW(&window_class);

    // Created hidden, one pixel in size. The styles keep it on top, out of the taskbar and from
    // taking focus on a click. Creation already sends messages to island_wndproc, before an App is
    // installed.
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                  ISLAND_WINDOW_CLASS, ISLAND_WINDOW_TITLE, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  instance, nullptr);
    if (!window) return last_error();

    Settings settings = load_settings();
    auto app = build_app(window, settings);
    if (app.is_error()) return app.release_error();
    // From here with_app finds the App; the steps below depend on it.
    install_app(app.release_value());
    // From here on failures are ignored.

    register_drop_target(window);
    (void)add_clipboard_listener(window);
    start_workers(window);
    play_startup_sound();
    // Shows the window without taking focus from the program in use.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    apply_start_expanded();
    // With no callback, the ticks arrive as WM_TIMER messages and so run on the UI thread.
    SetTimer(window, TIMER_TICK, TICK_PERIOD_MS, nullptr);
    with_app(watch_keyboard); // the keyboard HUDs' sources, while those HUDs are on
    (void)register_brightness_notification(window);
    register_hotkeys(window);

    // Everything the island calls from here on is bound now, so that its teardown and the
    // exit load no library: a delay load that fails there raises where nothing catches it,
    // and Wine's debugger then holds the process instead of letting it end.
    size_t unbound = bind_delay_imports(std::span(DELAY_IMPORTS, DELAY_IMPORT_COUNT));
    write_event_log("imports bound, " + std::to_string(unbound) + " left to their first call");
    log_delay_loads();
    // Blocks until the loop ends. Messages posted by the workers during startup wait in the queue
    // until it runs.
    run_message_loop();
    return Ok{};
}

// Converts the wide arguments to UTF-8, because the switch table compares narrow strings.
std::vector<std::string> argument_list(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(to_utf8(argv[i]));
    return arguments;
}

} // namespace
} // namespace orlu

// Delay-load reporting is set up before the mode is chosen, so it covers the child modes as well
// as the island.
int wmain(int argc, wchar_t** argv) {
    using namespace orlu;
    report_delay_load_failures();
    switch (select_launch_mode(argument_list(argc, argv))) {
    case LaunchMode::ClaudeHook: run_hook_child(HookAgent::Claude); return 0;
    case LaunchMode::CodexHook: run_hook_child(HookAgent::Codex); return 0;
    // The child's result becomes the exit code. ExitProcess does not return, so this case needs no
    // break and cannot fall into the next.
    case LaunchMode::Reply: ExitProcess(static_cast<UINT>(run_reply_child()));
    case LaunchMode::Disconnect: run_disconnect(); return 0;
    case LaunchMode::StatusLine: run_status_bridge(); return 0;
    case LaunchMode::Island: break;
    }
    auto result = run_island();
    if (result.is_error()) {
        write_error_line(result.error());
        return 1;
    }
    return 0;
}

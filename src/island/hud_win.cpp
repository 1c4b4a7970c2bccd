// The HUD's entry points on the App: show_hud (every producer's one way in), tick_hud (its
// timeout) and poll_keyboard_hud (the Caps Lock and keyboard-language producer).
// UI thread only, with the App borrowed.
#include <windows.h>

#include "core/log.h"
#include "island/app.h"
#include "island/island_services.h"
#include "island/island_timers.h"
#include "platform/win_strings.h"

namespace orlu {
namespace {

// The system's casing for the first character (a native language name may be Cyrillic,
// Greek…); the rest stays as the locale gives it.
std::string upper_first_system(std::string_view text) {
    std::wstring wide = to_wide(text);
    if (!wide.empty()) CharUpperBuffW(wide.data(), 1);
    return to_utf8(wide);
}

LangTexts language_texts(uint16_t language) {
    std::optional<std::string> locale_name, native_name;
    wchar_t name[LOCALE_NAME_MAX_LENGTH]{};
    if (LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0 && name[0]) {
        locale_name = to_utf8(name);
        wchar_t native[LOCALE_NAME_MAX_LENGTH]{};
        if (GetLocaleInfoEx(name, LOCALE_SNATIVELANGUAGENAME, native, LOCALE_NAME_MAX_LENGTH) > 0 && native[0])
            native_name = to_utf8(native);
    }
    return lang_texts(language, locale_name, native_name, upper_first_system);
}

} // namespace

void show_hud(App& app, const HudShow& hud) {
    HudContext context{app.tucked, app.suspended};
    if (event_log_enabled())
        write_event_log(hud_event_line(hud, hud_enabled(app.settings, hud.kind), app.springs, context));
    if (request_hud(app.hud, app.springs, app.settings, context, hud, MonoClock::now()) == HudOutcome::Dropped) return;
    SetTimer(app.hwnd, TIMER_HUD_HIDE, HUD_HIDE_TIMER_MS, nullptr);
    start_frames(app);
}

void tick_hud(App& app) {
    if (advance_hud(app.hud, app.springs, MonoClock::now())) start_frames(app);
}

void poll_keyboard_hud(App& app) {
    bool caps_on = (GetKeyState(VK_CAPITAL) & 1) != 0;
    HWND foreground = GetForegroundWindow();
    DWORD thread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    auto language = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(GetKeyboardLayout(thread)) & 0xFFFF);
    KeyboardPoll poll = poll_keyboard(app.keyboard_seen, caps_on, reinterpret_cast<uintptr_t>(foreground), language);
    if (poll.caps_hud) {
        HudShow caps{HudKind::Caps, *poll.caps_hud ? 1.0f : 0.0f};
        caps.caps_on = *poll.caps_hud;
        show_hud(app, caps);
    }
    if (poll.lang_hud) {
        LangTexts texts = language_texts(language);
        HudShow lang{HudKind::Lang, 0};
        lang.text = std::move(texts.name);
        lang.code = std::move(texts.code);
        show_hud(app, lang);
    }
}

namespace {

// Out of context: the system calls it from this thread's message loop.
void CALLBACK on_foreground_event(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
    with_app(poll_keyboard_hud); // stores the new window's layout, so its next change is news
}

bool register_keyboard_sink(HWND window, bool on) {
    RAWINPUTDEVICE device{};
    device.usUsagePage = 0x01; // generic desktop
    device.usUsage = 0x06;     // keyboard
    device.dwFlags = on ? RIDEV_INPUTSINK : RIDEV_REMOVE;
    device.hwndTarget = on ? window : nullptr;
    return RegisterRawInputDevices(&device, 1, sizeof device) != FALSE;
}

void start_keyboard_watch(App& app) {
    KeyboardWatch& watch = app.keyboard_watch;
    watch.raw_input = register_keyboard_sink(app.hwnd, true);
    watch.foreground = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, on_foreground_event,
                                       0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (RegisterShellHookWindow(app.hwnd)) watch.shell_message = RegisterWindowMessageW(L"SHELLHOOK");
    // Without raw input nothing tells of a key: poll as the system always could.
    if (!watch.raw_input) SetTimer(app.hwnd, TIMER_HUD_POLL, HUD_POLL_PERIOD_MS, nullptr);
    write_event_log(watch.raw_input ? "keyboard watch: raw input" : "keyboard watch: 120 ms poll");
    poll_keyboard_hud(app); // the state to compare with
}

void stop_keyboard_watch(App& app) {
    KeyboardWatch& watch = app.keyboard_watch;
    if (watch.raw_input) register_keyboard_sink(app.hwnd, false);
    else KillTimer(app.hwnd, TIMER_HUD_POLL);
    if (watch.foreground) UnhookWinEvent(watch.foreground);
    if (watch.shell_message) DeregisterShellHookWindow(app.hwnd);
    if (watch.settle_looks) KillTimer(app.hwnd, TIMER_KEYS_SETTLE);
    watch = {};
}

} // namespace

void watch_keyboard(App& app) {
    // Only the Caps Lock and language HUDs need to know of keys: with them off nothing wakes.
    bool wanted = app.settings.hud_keys;
    if (wanted == app.keyboard_watch.on) return;
    if (wanted) {
        app.keyboard_seen = {}; // a change made while it slept is no news
        app.keyboard_watch.on = true;
        start_keyboard_watch(app);
    } else {
        stop_keyboard_watch(app);
    }
}

void on_keyboard_input(App& app) {
    KeyboardWatch& watch = app.keyboard_watch;
    if (!watch.on || watch.settle_looks == 2) return; // the short look is still to come
    // The first key of a burst: note the state before it (a layout key may change it when
    // released). Every key then has a look soon after it, and the burst one more later.
    if (watch.settle_looks == 0) poll_keyboard_hud(app);
    watch.settle_looks = 2;
    SetTimer(app.hwnd, TIMER_KEYS_SETTLE, KEYS_SETTLE_MS, nullptr);
}

void on_keys_settled(App& app) {
    KeyboardWatch& watch = app.keyboard_watch;
    if (!watch.on || watch.settle_looks == 0) return;
    poll_keyboard_hud(app);
    // A layout switch may land only when its keys are released and the system has shown
    // its switcher: one more look a little later.
    if (--watch.settle_looks > 0) SetTimer(app.hwnd, TIMER_KEYS_SETTLE, KEYS_LATE_LOOK_MS, nullptr);
}

bool on_shell_hook_message(App& app, UINT message, WPARAM code) {
    if (app.keyboard_watch.shell_message == 0 || message != app.keyboard_watch.shell_message) return false;
    if (code == HSHELL_LANGUAGE || code == HSHELL_WINDOWACTIVATED || code == HSHELL_RUDEAPPACTIVATED)
        poll_keyboard_hud(app);
    return true;
}

} // namespace orlu

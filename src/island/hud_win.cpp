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

void schedule_keyboard_poll(App& app) {
    // The 120 ms poll serves only the Caps Lock and language HUDs: with them off it sleeps.
    bool wanted = app.settings.hud_keys;
    if (wanted == app.keyboard_poll_armed) return;
    app.keyboard_poll_armed = wanted;
    if (wanted) {
        app.keyboard_seen = {}; // a change made while it slept is no news
        SetTimer(app.hwnd, TIMER_HUD_POLL, HUD_POLL_PERIOD_MS, nullptr);
    } else {
        KillTimer(app.hwnd, TIMER_HUD_POLL);
    }
}

} // namespace orlu

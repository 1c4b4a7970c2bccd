// UI thread only. The App stays borrowed while the menu's modal loop runs, so messages
// that arrive meanwhile are dropped; the chosen command runs once the menu has closed.
#include "island/tray.h"

#include <cwchar>

#include "island/app.h"
#include "island/commands.h"
#include "island/commands_win.h"
#include "platform/win_strings.h"

namespace orlu {
namespace {

template <size_t N> void copy_field(wchar_t (&field)[N], std::string_view utf8) {
    std::wstring wide = to_wide(utf8);
    std::wstring_view cut = wide_prefix(wide, N - 1);
    std::wmemcpy(field, cut.data(), cut.size());
    field[cut.size()] = L'\0';
}

void append_item(HMENU menu, Command command, TextPair text, UiLanguage language) {
    std::wstring label = to_wide(text.pick(language));
    AppendMenuW(menu, MF_STRING, command_code(command), label.c_str());
}

} // namespace

void tray_tooltip(wchar_t (&tip)[128]) { copy_field(tip, "Orlu"); }

void show_tray_menu() {
    with_app([](App& app) {
        HMENU menu = CreatePopupMenu();
        if (!menu) return;
        UiLanguage language = app.settings.lang;
        append_item(menu, Command::ToggleIsland, TRAY_OPEN, language);
        append_item(menu, Command::ToggleTucked, app.tucked ? TRAY_BRING_BACK : TRAY_TUCK, language);
        append_item(menu, Command::OpenSettings, TRAY_SETTINGS, language);
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        append_item(menu, Command::Quit, TRAY_QUIT, language);

        POINT pointer{};
        GetCursorPos(&pointer);
        SetForegroundWindow(app.hwnd);
        // The menu hands its choice back instead of posting WM_COMMAND, which any program
        // could post with any command code.
        UINT flags = TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY;
        if (language == UiLanguage::Persian) flags |= TPM_LAYOUTRTL;
        int chosen = TrackPopupMenu(menu, flags, pointer.x, pointer.y, 0, app.hwnd, nullptr);
        DestroyMenu(menu);
        if (chosen > 0) run_command(app, static_cast<uint32_t>(chosen));
    });
}

void show_tray_balloon(App& app, std::string_view title, std::string_view text) {
    NOTIFYICONDATAW data = app.tray_icon;
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_INFO;
    copy_field(data.szInfoTitle, title);
    copy_field(data.szInfo, text);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

} // namespace orlu

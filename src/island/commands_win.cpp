// UI thread only.
#include "island/commands_win.h"

#include "island/agent_commands_win.h"
#include "island/agent_island.h"
#include "island/app.h"
#include "island/island_services.h"
#include "island/commands.h"
#include "island/island_actions.h"
#include "island/island_window.h"
#include "island/music_actions.h"
#include "island/tools_win.h"
#include "island/notices_win.h"
#include "island/tray.h"
#include "feeds/sounds.h"

namespace orlu {
namespace {

constexpr wchar_t RUN_KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t RUN_VALUE[] = L"Orlu";

constexpr TextPair AUTOSTART_FAILED{"Couldn't change Start with Windows.", "تنظیم اجرا با شروع ویندوز انجام نشد."};
constexpr TextPair AGENT_SETTINGS_FAILED{"Couldn't change Claude Code settings", "تنظیمات Claude Code تغییر نکرد"};

// 113 and 121: the settings are not saved; a failure is told in a balloon.
void toggle_agent(App& app, IntegratedAgent agent) {
    if (std::optional<std::string> error = toggle_agent_integration(agent))
        show_tray_balloon(app, "Orlu", std::string(AGENT_SETTINGS_FAILED.pick(app.settings.lang)) + ": " + *error);
    // The Codex page and the Claude Code page's empty state follow the files at once.
    refresh_agent_hooks(app);
    rebuild_pages(app);
}

std::wstring executable_path() {
    std::wstring path(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    return path;
}

void preview_sound_pack(const Settings& settings) {
    synthesize_and_play(SoundKind::Done, settings.sound_pack,
                        SOUND_VOLUME_FACTORS[static_cast<size_t>(settings.sound_volume)]);
}

// What a settings change means beyond the settings themselves.
void follow_settings_change(App& app, const DecodedCommand& command) {
    follow_tools_command(app, command);
    follow_lyrics_command(app.music.lyrics_key, command);
    if (command.kind == DecodedCommand::Kind::Single) {
        if (command.single == Command::ToggleCalEvents && app.settings.cal_events) {
            int32_t t = app.calendar_month.year * 12 + app.calendar_month.month;
            (void)app.month_requests.send(app.calendar_month);
            (void)app.month_requests.send(MonthRequest{t / 12, t % 12 + 1});
        }
        return;
    }
    switch (command.group) {
    case CommandGroup::SoundPack:
    case CommandGroup::SoundVolume: preview_sound_pack(app.settings); break;
    case CommandGroup::PageToggle: rebuild_pages(app); break;
    case CommandGroup::ClaudeWarn: forget_limit_warnings(app); break;
    default: break;
    }
}

void finish(App& app, Afterwards afterwards) {
    switch (afterwards) {
    case Afterwards::Nothing: return;
    case Afterwards::Redraw: redraw(app); return;
    case Afterwards::SaveAndRedraw:
        save_settings(app.settings);
        redraw(app);
        return;
    case Afterwards::SaveAndRelayout:
        save_settings(app.settings);
        relayout(app);
        return;
    }
}

void choose_monitor(App& app, uint32_t index) {
    std::vector<MonitorEntry> monitors = list_monitors();
    if (index >= monitors.size()) {
        finish(app, Afterwards::SaveAndRedraw); // unplugged since the list was shown
        return;
    }
    app.settings.monitor = monitors[index].device_name;
    finish(app, Afterwards::SaveAndRelayout);
}

// Commands that act on the App, not only on its settings.
void run_island_command(App& app, Command command) {
    switch (command) {
    case Command::ToggleIsland: toggle_expanded(app); return;
    case Command::ToggleTucked: set_tucked(app, !app.tucked); return;
    // WM_CLOSE destroys the window once no handler holds the App, so that WM_DESTROY
    // can take it out of its cell and drop it whole.
    case Command::Quit: PostMessageW(app.hwnd, WM_CLOSE, 0, 0); return;
    case Command::ToggleAutostart:
        if (!toggle_autostart()) show_tray_balloon(app, "Orlu", AUTOSTART_FAILED.pick(app.settings.lang));
        return;
    case Command::OpenSettings: PostMessageW(app.hwnd, MSG_OPEN_SETTINGS, 0, 0); return;
    case Command::ToggleClaudeHooks: toggle_agent(app, IntegratedAgent::Claude); return;
    case Command::ToggleCodexHooks: toggle_agent(app, IntegratedAgent::Codex); return;
    case Command::OpenNotificationAccess:
        ShellExecuteW(nullptr, L"open", L"ms-settings:privacy-notifications", nullptr, nullptr, SW_SHOWNORMAL);
        return;
    case Command::ClearClipboard:
    case Command::ClearShelf: follow_tools_command(app, {DecodedCommand::Kind::Single, command}); return;
    // Every other single command flips a setting, which apply_settings_command has done.
    default: return;
    }
}

} // namespace

bool autostart_enabled() {
    DWORD type = 0;
    return RegGetValueW(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE, RRF_RT_REG_SZ, &type, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

bool toggle_autostart() {
    if (autostart_enabled()) return RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE) == ERROR_SUCCESS;
    std::wstring path = executable_path();
    if (path.empty()) return false;
    std::wstring quoted = L"\"" + path + L"\"";
    DWORD bytes = static_cast<DWORD>((quoted.size() + 1) * sizeof(wchar_t)); // the NUL counts
    return RegSetKeyValueW(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE, REG_SZ, quoted.c_str(), bytes) == ERROR_SUCCESS;
}

void run_command(App& app, uint32_t code) {
    DecodedCommand command = decode_command(code);
    if (command.kind == DecodedCommand::Kind::None) return;
    if (command.kind == DecodedCommand::Kind::Group && command.group == CommandGroup::Monitor) {
        choose_monitor(app, command.index);
        return;
    }
    if (command.kind == DecodedCommand::Kind::Group && command.group == CommandGroup::NotifyAppMute) {
        toggle_notify_app(app, command.index);
        return;
    }
    if (std::optional<Afterwards> afterwards = apply_settings_command(app.settings, command)) {
        if (*afterwards != Afterwards::Nothing) follow_settings_change(app, command);
        watch_keyboard(app);
        wake_media_watcher(app);
        finish(app, *afterwards);
        return;
    }
    run_island_command(app, command.single);
}

} // namespace orlu

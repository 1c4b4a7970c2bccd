// The settings window's cell and the state operations around it: pages, search, reveal,
// refresh, the settings copy, commands and previews. Nothing here holds the state and the
// App borrowed at once: a command releases the state before it borrows the App, because
// run_command redraws the island and may send messages that come back here.
// UI thread only.
#include "settings_window/settings_state_win.h"

#include <dwmapi.h>

#include "island/app.h"
#include "island/commands_win.h"
#include "island/island_window.h"
#include "settings_window/settings_facts_win.h"
#include "settings_window/settings_layout.h"

namespace orlu {
namespace {

thread_local BorrowCell<SettingsWindowState> settings_state;

// By number: older MinGW headers lack the name.
constexpr DWORD USE_IMMERSIVE_DARK_MODE = 20;

} // namespace

BorrowCell<SettingsWindowState>& settings_state_cell() { return settings_state; }

void install_settings_state(std::unique_ptr<SettingsWindowState> state) {
    (void)settings_state.install(std::move(state)); // an earlier state is dropped here
}

HWND settings_window_handle() {
    return settings_state.with([](SettingsWindowState& state) { return state.hwnd; }, HWND{nullptr});
}

void repaint_settings_window(const SettingsWindowState& state) { InvalidateRect(state.hwnd, nullptr, FALSE); }

void restart_page_reveal(SettingsWindowState& state) {
    state.page_shown_at = MonoClock::now();
    state.scroll = 0;
    if (auto spring = state.springs.find(SETTINGS_SCROLL_KEY); spring != state.springs.end()) {
        spring->second.position = 0;
        spring->second.velocity = 0;
    }
}

void select_settings_page(SettingsWindowState& state, size_t page) {
    if (page == state.page && state.search.empty()) return;
    state.search.clear();
    state.page = page;
    if (page == static_cast<size_t>(SettingsPage::Activity)) {
        state.activity = read_activity();
        ++state.activity_generation;
    }
    restart_page_reveal(state);
    repaint_settings_window(state);
}

void set_search_query(SettingsWindowState& state, std::string text) {
    if (text != state.search) {
        state.search = std::move(text);
        restart_page_reveal(state); // the new content starts at the top at once
    }
    repaint_settings_window(state);
}

void show_settings_page(size_t page) {
    settings_state.with([page](SettingsWindowState& state) { select_settings_page(state, std::min<size_t>(page, 14)); });
}

void refresh_settings_window() {
    if (!settings_state.available()) return;
    Settings settings = current_settings(); // before the state is borrowed
    settings_state.with([&](SettingsWindowState& state) {
        state.activity = read_activity();
        ++state.activity_generation;
        if (state.facts) state.facts->forget(); // a command may just have changed what they show
        BOOL dark = settings.theme == SettingsTheme::Light ? FALSE : TRUE;
        DwmSetWindowAttribute(state.hwnd, USE_IMMERSIVE_DARK_MODE, &dark, sizeof(dark));
        repaint_settings_window(state);
    });
}

void repaint_open_settings_window() {
    settings_state.with([](SettingsWindowState& state) { repaint_settings_window(state); });
}

Settings current_settings() {
    std::optional<Settings> copy = with_app([](App& app) { return std::optional<Settings>(app.settings); },
                                            std::optional<Settings>{});
    return copy ? *copy : load_settings();
}

void apply_settings_command(uint64_t code) {
    if (code > UINT32_MAX) return;
    with_app([code](App& app) { run_command(app, static_cast<uint32_t>(code)); });
}

void run_settings_preview(uint64_t id) {
    if (id <= UINT32_MAX) show_settings_preview(static_cast<uint32_t>(id));
}

} // namespace orlu

// The settings window in its least form: its state lives in its cell and goes with the
// window; the pages, rows and painter arrive with the settings window's own module.
// UI thread only.
#include "settings_window/settings_state_win.h"

namespace orlu {
namespace {

thread_local BorrowCell<SettingsWindowState> settings_state;

} // namespace

BorrowCell<SettingsWindowState>& settings_state_cell() { return settings_state; }

void install_settings_state(std::unique_ptr<SettingsWindowState> state) {
    (void)settings_state.install(std::move(state));
}

void show_settings_page(size_t page) {
    settings_state.with([page](SettingsWindowState& state) {
        state.page = page;
        state.page_shown_at = MonoClock::now();
        InvalidateRect(state.window, nullptr, FALSE);
    });
}

LRESULT CALLBACK settings_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY: {
        auto state = settings_state.take(); // its resources go with it
        return 0;
    }
    case WM_NCHITTEST: {
        LRESULT hit = DefWindowProcW(window, message, wparam, lparam);
        return hit == HTCLIENT ? HTCAPTION : hit; // movable until the window draws its own header
    }
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace orlu

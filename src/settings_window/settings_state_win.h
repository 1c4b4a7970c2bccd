#pragma once
// The settings window's state while the window is open, held in the UI thread's
// SETTINGS_STATE cell. The island creates the window and the state; the settings window's
// own module draws and serves it.
// UI thread only.
#include <windows.h>

#include <d2d1.h>
#include <dwrite.h>

#include <memory>

#include "core/borrow_cell.h"
#include "core/clock.h"
#include "core/springs.h"
#include "platform/com_ptr.h"

namespace orlu {

inline constexpr wchar_t SETTINGS_WINDOW_CLASS[] = L"OrluSettingsWindow";
inline constexpr UINT_PTR TIMER_SETTINGS_REFRESH = 1;

struct SettingsWindowState {
    HWND window = nullptr;
    float scale = 1;
    size_t page = 0;
    Instant opened_at{};
    Instant page_shown_at{};
    SpringMap spring_map;
    ComPtr<ID2D1Factory> d2d_factory;
    ComPtr<ID2D1HwndRenderTarget> render_target;
    ComPtr<ID2D1SolidColorBrush> brush;
    ComPtr<ID2D1StrokeStyle> stroke_style;
    ComPtr<IDWriteFactory> dwrite_factory;
    ComPtr<IDWriteTextFormat> title_format;
};

BorrowCell<SettingsWindowState>& settings_state_cell();
void install_settings_state(std::unique_ptr<SettingsWindowState> state);
void show_settings_page(size_t page);

LRESULT CALLBACK settings_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace orlu

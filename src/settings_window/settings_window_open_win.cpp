// UI thread only.
#include "settings_window/settings_window_open.h"

#include <d2d1.h>
#include <dwmapi.h>
#include <dwrite.h>

#include <algorithm>

#include "island/app.h"
#include "core/numeric.h"
#include "platform/win_error.h"
#include "settings_window/settings_state_win.h"

namespace orlu {
namespace {

// DWM attributes by number: older MinGW headers lack the names.
constexpr DWORD USE_IMMERSIVE_DARK_MODE = 20;
constexpr DWORD WINDOW_CORNER_PREFERENCE = 33;

void register_settings_class() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = settings_wnd_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hIcon = load_app_icon(GetSystemMetrics(SM_CXICON));
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = SETTINGS_WINDOW_CLASS;
    RegisterClassW(&window_class); // fails harmlessly when the class exists
}

void centre_on_primary(HWND window, float scale) {
    int width = saturating_cast<int>(840.0 * scale);
    int height = saturating_cast<int>(660.0 * scale);
    int x = 100, y = 100;
    for (const MonitorEntry& monitor : list_monitors()) {
        if (!monitor.primary) continue;
        int monitor_width = monitor.rect.right - monitor.rect.left;
        int monitor_height = monitor.rect.bottom - monitor.rect.top;
        x = monitor.rect.left + (monitor_width - width) / 2;
        y = monitor.rect.top + (monitor_height - height) / 2;
        break;
    }
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_FRAMECHANGED);
}

Result<void> create_resources(SettingsWindowState& state) {
    HRESULT hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                   state.d2d_factory.put_void());
    state.d2d_factory = TRY(check_interface(hr, std::move(state.d2d_factory)));

    RECT client{};
    GetClientRect(state.window, &client);
    D2D1_SIZE_U size{static_cast<UINT32>(std::max<LONG>(client.right - client.left, 1)),
                     static_cast<UINT32>(std::max<LONG>(client.bottom - client.top, 1))};
    float dpi = 96.0f * state.scale;
    auto properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT,
        D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), dpi, dpi);
    hr = state.d2d_factory->CreateHwndRenderTarget(properties, D2D1::HwndRenderTargetProperties(state.window, size),
                                                   state.render_target.put());
    state.render_target = TRY(check_interface(hr, std::move(state.render_target)));

    hr = state.render_target->CreateSolidColorBrush(D2D1::ColorF(1, 1, 1, 1), state.brush.put());
    state.brush = TRY(check_interface(hr, std::move(state.brush)));
    auto stroke = D2D1::StrokeStyleProperties(D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND,
                                              D2D1_LINE_JOIN_ROUND);
    hr = state.d2d_factory->CreateStrokeStyle(&stroke, nullptr, 0, state.stroke_style.put());
    state.stroke_style = TRY(check_interface(hr, std::move(state.stroke_style)));

    hr = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                             reinterpret_cast<IUnknown**>(state.dwrite_factory.put()));
    state.dwrite_factory = TRY(check_interface(hr, std::move(state.dwrite_factory)));
    hr = state.dwrite_factory->CreateTextFormat(L"Segoe UI Variable Text", nullptr, DWRITE_FONT_WEIGHT_BOLD,
                                                DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, 12.0f, L"",
                                                state.title_format.put());
    state.title_format = TRY(check_interface(hr, std::move(state.title_format)));
    state.title_format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
    return Ok{};
}

// A new window with its state, or nothing (the window it made is gone again).
bool create_settings_window(UiLanguage language, SettingsTheme theme) {
    register_settings_class();
    const wchar_t* caption = language == UiLanguage::Persian ? L"تنظیمات Orlu" : L"Orlu Settings";
    HWND window = CreateWindowExW(0, SETTINGS_WINDOW_CLASS, caption,
                                  WS_POPUP | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window) return false;

    BOOL dark = theme == SettingsTheme::Light ? FALSE : TRUE;
    DwmSetWindowAttribute(window, USE_IMMERSIVE_DARK_MODE, &dark, sizeof(dark));
    DWORD round = 2;
    DwmSetWindowAttribute(window, WINDOW_CORNER_PREFERENCE, &round, sizeof(round));

    auto state = std::make_unique<SettingsWindowState>();
    state->window = window;
    state->scale = static_cast<float>(GetDpiForWindow(window)) / 96.0f;
    if (state->scale <= 0) state->scale = 1;
    centre_on_primary(window, state->scale);
    if (create_resources(*state).is_error()) {
        // A window without its state would be an orphan that nobody shows or closes.
        state.reset();
        DestroyWindow(window);
        return false;
    }
    Instant now = MonoClock::now();
    state->opened_at = now;
    state->page_shown_at = now;
    install_settings_state(std::move(state));
    SetTimer(window, TIMER_SETTINGS_REFRESH, 1000, nullptr);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    return true;
}

} // namespace

SettingsOpen settings_open_action(bool has_state, bool borrowed) {
    if (!has_state) return SettingsOpen::Create;
    return borrowed ? SettingsOpen::Leave : SettingsOpen::Raise;
}

void open_settings_window(WPARAM page) {
    auto& cell = settings_state_cell();
    switch (settings_open_action(cell.has_value(), cell.borrowed())) {
    case SettingsOpen::Leave: return;
    case SettingsOpen::Raise:
        cell.with([](SettingsWindowState& state) {
            ShowWindow(state.window, SW_RESTORE);
            SetForegroundWindow(state.window);
        });
        break;
    case SettingsOpen::Create: {
        struct Look {
            UiLanguage language;
            SettingsTheme theme;
        };
        Look look = with_app([](App& app) { return Look{app.settings.lang, app.settings.theme}; },
                             Look{UiLanguage::English, SettingsTheme::Dark});
        if (!create_settings_window(look.language, look.theme)) return;
        break;
    }
    }
    if (page != 0) show_settings_page(page - 1);
}

} // namespace orlu

// Opening the settings window (MSG_OPEN_SETTINGS): an open window is raised and may change
// page; otherwise the class, the window, its drawing objects and its state are made, in
// this order, and a failure anywhere leaves nothing behind.
// UI thread only.
#include "settings_window/settings_window_open.h"

#include <d2d1.h>
#include <dwmapi.h>
#include <dwrite.h>

#include <algorithm>

#include "core/numeric.h"
#include "island/app.h"
#include "platform/win_error.h"
#include "render/draw_win.h"
#include "settings_window/settings_facts_win.h"
#include "settings_window/settings_layout.h"
#include "settings_window/settings_state_win.h"

namespace orlu {
namespace {

// DWM attributes by number: older MinGW headers lack the names.
constexpr DWORD USE_IMMERSIVE_DARK_MODE = 20;
constexpr DWORD WINDOW_CORNER_PREFERENCE = 33;

// The result of RegisterClassW is not looked at, so this returns true in every case; a class that
// is really missing shows up as a null window from CreateWindowExW in create_settings_window.
bool register_settings_class(HINSTANCE instance, HCURSOR arrow) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = settings_wnd_proc;
    window_class.hInstance = instance;
    window_class.hIcon = load_app_icon(GetSystemMetrics(SM_CXICON));
    window_class.hCursor = arrow;
    window_class.lpszClassName = SETTINGS_WINDOW_CLASS;
    RegisterClassW(&window_class); // a second registration fails harmlessly
    return true;
}

// Gives the window its real size, the design size times the scale, and puts it in the middle of
// the primary monitor. With a 1920 pixel wide monitor starting at 0 and a 900 pixel wide window, x
// is 0 + (1920 - 900) / 2 = 510. If no monitor in the list is marked primary, the corner stays at
// 100, 100.
void centre_on_primary(HWND window, float scale) {
    int width = saturating_cast<int>(SETTINGS_WINDOW_WIDTH * scale);
    int height = saturating_cast<int>(SETTINGS_WINDOW_HEIGHT * scale);
    int x = 100, y = 100;
    for (const MonitorEntry& monitor : list_monitors()) {
        if (!monitor.primary) continue;
        int monitor_width = monitor.rect.right - monitor.rect.left;
        int monitor_height = monitor.rect.bottom - monitor.rect.top;
        x = monitor.rect.left + (monitor_width - width) / 2;
        y = monitor.rect.top + (monitor_height - height) / 2;
        break;
    }
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again with a nonzero wParam, the form in
    // which settings_wnd_proc turns the whole window into client area. Without it the first size
    // could still include a standard frame.
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_FRAMECHANGED);
}

// The order follows the dependencies: the factory makes the render target and the stroke style,
// and the DirectWrite factory makes the text formats. TRY leaves at the first failure, and the
// caller then throws the partly filled state away.
Result<void> create_resources(SettingsWindowState& state) {
    // The island's factory, as a second one would hold a second device (see the state).
    state.d2d_factory = with_app([](App& app) { return app.d2d_factory; }, ComPtr<ID2D1Factory>{});
    HRESULT hr = S_OK;
    // with_app falls back to an empty pointer, in which case the window makes a factory of its
    // own.
    if (!state.d2d_factory) {
        hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                               state.d2d_factory.put_void());
        state.d2d_factory = TRY(check_interface(hr, std::move(state.d2d_factory)));
    }
    // Reads the client rectangle for the picture's size, so the window must already have its
    // scaled size.
    TRY(create_settings_render_target(state));
    auto stroke = D2D1::StrokeStyleProperties(D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND,
                                              D2D1_LINE_JOIN_ROUND, 1.0f);
    hr = state.d2d_factory->CreateStrokeStyle(&stroke, nullptr, 0, state.stroke_style.put());
    state.stroke_style = TRY(check_interface(hr, std::move(state.stroke_style)));
    hr = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                             reinterpret_cast<IUnknown**>(state.dwrite_factory.put()));
    state.dwrite_factory = TRY(check_interface(hr, std::move(state.dwrite_factory)));
    state.badge_format = TRY(create_text_format(state.dwrite_factory.get(), "Segoe UI Variable Text", 12, 700, 2, false));
    // Both languages' formats are made whichever one is in use, so a change of language while the
    // window is open finds its formats ready.
    state.formats_en = TRY(create_settings_text_formats(state.dwrite_factory.get(), false));
    state.formats_fa = TRY(create_settings_text_formats(state.dwrite_factory.get(), true));
    // Only a flag: a missing icon font does not fail the opening.
    state.icon_font = family_available(state.dwrite_factory.get(), "Segoe Fluent Icons");
    return Ok{};
}

// A new window with its state, or nothing: a failed opening destroys the window it made.
bool create_settings_window(UiLanguage language, SettingsTheme theme) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    if (!instance || !arrow) return false;
    register_settings_class(instance, arrow);
    const wchar_t* caption = language == UiLanguage::Persian ? L"تنظیمات Orlu" : L"Orlu Settings";
    // The 100 by 100 size is temporary, as the window's DPI can only be asked for once it exists.
    // The window is made without WS_VISIBLE and stays hidden until its state is installed.
    // Messages sent during creation find no state in the cell, which is why the handlers pass
    // fallback values.
    HWND window = CreateWindowExW(0, SETTINGS_WINDOW_CLASS, caption,
                                  WS_POPUP | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, nullptr);
    if (!window) return false;

    BOOL dark = theme == SettingsTheme::Light ? FALSE : TRUE;
    // The results of both DWM calls are ignored: on a Windows version that lacks an attribute the
    // call fails and the window merely looks plainer.
    DwmSetWindowAttribute(window, USE_IMMERSIVE_DARK_MODE, &dark, sizeof(dark));
    DWORD round = 2;
    DwmSetWindowAttribute(window, WINDOW_CORNER_PREFERENCE, &round, sizeof(round));

    auto state = std::make_unique<SettingsWindowState>();
    state->hwnd = window;
    // 96 DPI is scale 1, so 144 DPI gives 1.5. A DPI of 0 would give scale 0, and the window
    // procedure divides pointer positions by the scale, hence the fallback to 1 on the next line.
    state->scale = static_cast<float>(GetDpiForWindow(window)) / 96.0f;
    if (!(state->scale > 0)) state->scale = 1;
    centre_on_primary(window, state->scale);
    if (create_resources(*state).is_error()) {
        // A window without its state would be an orphan that nobody shows or closes.
        state.reset();
        // WM_DESTROY finds nothing to take here, as the state is put into the cell only after its
        // resources are made.
        DestroyWindow(window);
        return false;
    }
    Instant now = MonoClock::now();
    state->activity = read_activity();
    state->opened_at = now;
    state->page_shown_at = now;
    state->persian_layout = language == UiLanguage::Persian;
    state->facts = std::make_shared<CachedSettingsFacts>();
    // The state goes into the cell before the window is shown, because showing and activating it
    // sends messages straight to settings_wnd_proc, whose handlers look for it there. From here on
    // the local pointer is empty, so the code below uses the window handle.
    install_settings_state(std::move(state));
    SetTimer(window, TIMER_SETTINGS_REFRESH, 1000, nullptr);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    return true;
}

} // namespace

// Replaces the picture and its target with new ones of the window's present client size. The new
// target stays in a local until it is bound, so a failure before that leaves the state with
// neither picture nor target.
Result<void> create_settings_render_target(SettingsWindowState& state) {
    RECT client{};
    GetClientRect(state.hwnd, &client);
    // An empty client area, as in a minimised window, counts as one pixel, because a bitmap
    // section cannot have a width or height of 0.
    UINT width = static_cast<UINT>(std::max<LONG>(client.right - client.left, 1));
    UINT height = static_cast<UINT>(std::max<LONG>(client.bottom - client.top, 1));
    drop_settings_render_target(state);
    std::optional<SettingsPicture> picture = SettingsPicture::make(width, height);
    if (!picture) return last_error();
    // Software, as the picture is read on the processor for every paint; grey-scale text, as
    // a picture with alpha takes no ClearType.
    float dpi = 96.0f * state.scale;
    // The target's DPI lets the painter draw in DIPs: at scale 1.5 it is 144, and a coordinate of
    // 10 lands on pixel 15.
    auto properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_SOFTWARE, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED),
        dpi, dpi);
    ComPtr<ID2D1DCRenderTarget> target;
    HRESULT hr = state.d2d_factory->CreateDCRenderTarget(&properties, target.put());
    target = TRY(check_interface(hr, std::move(target)));
    RECT whole{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    // The target keeps drawing into this DC. Moving the picture into the state hands over the same
    // handle, so the binding still holds afterwards.
    TRY(check(target->BindDC(picture->dc(), &whole)));
    target->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    state.render_target = std::move(target);
    state.picture = std::move(*picture);
    // The brushes are made from state.render_target, so it must be in the state first. If one
    // fails, all is dropped again and no target stays behind without its brushes.
    Result<void> made = create_settings_device_resources(state);
    if (made.is_error()) drop_settings_render_target(state); // tried again at the next paint
    return made;
}

// The brushes go first, as they belong to the target, and the picture last, as the target is bound
// to its DC.
void drop_settings_render_target(SettingsWindowState& state) {
    state.brush.reset();
    for (auto& glow : state.glows) glow.reset();
    state.render_target.reset();
    state.picture = {};
}

std::optional<SettingsPicture> SettingsPicture::make(UINT width, UINT height) {
    SettingsPicture picture;
    HDC screen = GetDC(nullptr);
    picture.dc_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!picture.dc_) return std::nullopt;
    BITMAPINFO info{};
    // The negative height asks for a top-down bitmap, so the first row in memory is the top one.
    // At 32 bits a pixel the rows have no padding: 300 pixels take 1200 bytes.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width), -static_cast<LONG>(height), 1, 32, BI_RGB,
                      0, 0, 0, 0, 0};
    void* pixels = nullptr;
    picture.bitmap_ = CreateDIBSection(picture.dc_, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!picture.bitmap_) return std::nullopt;
    // The DC's own bitmap is kept so that release() can select it back.
    picture.old_bitmap_ = SelectObject(picture.dc_, picture.bitmap_);
    picture.pixels_ = static_cast<const uint8_t*>(pixels);
    picture.width_ = width;
    picture.height_ = height;
    return picture;
}

// Takes over the handles and leaves the other picture empty, so each handle keeps one owner.
// Without the self check, release() would delete the very handles about to be taken.
SettingsPicture& SettingsPicture::operator=(SettingsPicture&& other) noexcept {
    if (this == &other) return *this;
    release();
    dc_ = std::exchange(other.dc_, nullptr);
    bitmap_ = std::exchange(other.bitmap_, nullptr);
    old_bitmap_ = std::exchange(other.old_bitmap_, nullptr);
    pixels_ = std::exchange(other.pixels_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    return *this;
}

void SettingsPicture::release() {
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    // Clearing the fields afterwards makes a second call do nothing.
    if (dc_ && old_bitmap_) SelectObject(dc_, old_bitmap_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    old_bitmap_ = nullptr;
    pixels_ = nullptr;
    width_ = height_ = 0;
}

Result<void> create_settings_device_resources(SettingsWindowState& state) {
    ComPtr<ID2D1SolidColorBrush> brush;
    HRESULT hr = state.render_target->CreateSolidColorBrush(D2D1::ColorF(1, 1, 1, 1), brush.put());
    state.brush = TRY(check_interface(hr, std::move(brush)));
    // Glow i takes colour i, so SETTINGS_GLOW_COLOURS needs at least as many entries as
    // state.glows.
    for (size_t i = 0; i < state.glows.size(); ++i)
        state.glows[i] = TRY(create_settings_glow_brush(state.render_target.get(), SETTINGS_GLOW_COLOURS[i]));
    return Ok{};
}

// has_state must also be true during a borrow: a false there would give Create and with it a
// second window.
SettingsOpen settings_open_action(bool has_state, bool borrowed) {
    if (!has_state) return SettingsOpen::Create;
    return borrowed ? SettingsOpen::Leave : SettingsOpen::Raise;
}

// Leave and a failed creation return before the page is looked at, so the page request is dropped
// with them.
void open_settings_window(WPARAM page) {
    auto& cell = settings_state_cell();
    switch (settings_open_action(cell.has_value(), cell.borrowed())) {
    case SettingsOpen::Leave: return;
    case SettingsOpen::Raise:
        cell.with([](SettingsWindowState& state) {
            ShowWindow(state.hwnd, SW_RESTORE);
            SetForegroundWindow(state.hwnd);
        });
        break;
    case SettingsOpen::Create: {
        Settings settings = current_settings();
        if (!create_settings_window(settings.lang, settings.theme)) return;
        break;
    }
    }
    // A wParam of 1 shows page 0 and 3 shows page 2. This runs after the borrow for raising the
    // window has ended.
    if (page != 0) show_settings_page(page - 1); // min(n, 14) there
}

} // namespace orlu

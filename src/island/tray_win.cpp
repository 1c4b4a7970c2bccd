// UI thread only. The App stays borrowed while the menu's modal loop runs, so messages
// that arrive meanwhile are dropped; the chosen command runs once the menu has closed. The
// menu's own drawing needs nothing of the App: it has its own factories and formats.
#include "island/tray.h"

#include <d2d1.h>
#include <dwrite.h>

#include <cmath>
#include <cwchar>
#include <vector>

#include "island/app.h"
#include "island/commands.h"
#include "island/commands_win.h"
#include "platform/win_error.h"
#include "platform/win_strings.h"
#include "render/draw_win.h"

namespace orlu {
namespace {

// ---- the owner-drawn menu ----------------------------------------------------------------
// Each item is its label and the shortcut after its tab, drawn with DirectWrite in the
// program's own fonts (Persian labels in Vazir, right to left, Latin in Poppins Latin).

struct TrayMenuItem {
    std::wstring label;
    std::wstring keys;
};

struct TrayMenuPaint {
    bool persian = false;
    float scale = 1;
    std::vector<TrayMenuItem> items; // by the items' data
    ComPtr<ID2D1Factory> d2d;
    ComPtr<ID2D1DCRenderTarget> target;
    ComPtr<ID2D1SolidColorBrush> brush;
    ComPtr<IDWriteFactory> dwrite;
    ComPtr<IDWriteTextFormat> label_format;
    ComPtr<IDWriteTextFormat> keys_format;
};

// The menu being shown, while its modal loop runs; none otherwise. UI thread only.
TrayMenuPaint* shown_menu = nullptr;

constexpr float ITEM_MARGIN = 14, KEYS_GAP = 28, ITEM_HEIGHT = 24;

Result<void> prepare_menu_paint(TrayMenuPaint& paint) {
    HRESULT hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                   paint.d2d.put_void());
    paint.d2d = TRY(check_interface(hr, std::move(paint.d2d)));
    hr = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                             reinterpret_cast<IUnknown**>(paint.dwrite.put()));
    paint.dwrite = TRY(check_interface(hr, std::move(paint.dwrite)));
    auto properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE), 96, 96);
    hr = paint.d2d->CreateDCRenderTarget(&properties, paint.target.put());
    paint.target = TRY(check_interface(hr, std::move(paint.target)));
    hr = paint.target->CreateSolidColorBrush(D2D1::ColorF(0, 0, 0, 1), paint.brush.put());
    paint.brush = TRY(check_interface(hr, std::move(paint.brush)));
    paint.label_format = TRY(create_text_format(paint.dwrite.get(), paint.persian ? VAZIR : POPPINS, 12.5f * paint.scale,
                                                400, DWRITE_TEXT_ALIGNMENT_LEADING, paint.persian));
    paint.keys_format = TRY(create_text_format(paint.dwrite.get(), POPPINS, 11.5f * paint.scale, 400,
                                               paint.persian ? DWRITE_TEXT_ALIGNMENT_LEADING : DWRITE_TEXT_ALIGNMENT_TRAILING,
                                               false));
    return Ok{};
}

float text_width(const TrayMenuPaint& paint, const std::wstring& text, IDWriteTextFormat* format) {
    if (text.empty()) return 0;
    ComPtr<IDWriteTextLayout> layout;
    if (FAILED(paint.dwrite->CreateTextLayout(text.c_str(), static_cast<UINT32>(text.size()), format, 2000, 100,
                                              layout.put())) ||
        !layout)
        return 0;
    DWRITE_TEXT_METRICS metrics{};
    if (FAILED(layout->GetMetrics(&metrics))) return 0;
    return metrics.widthIncludingTrailingWhitespace;
}

const TrayMenuItem* menu_item(ULONG_PTR data) {
    if (!shown_menu || data >= shown_menu->items.size()) return nullptr;
    return &shown_menu->items[data];
}

D2D1_COLOR_F colour_of(COLORREF c) {
    return D2D1::ColorF(GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f, 1);
}

template <size_t N> void copy_field(wchar_t (&field)[N], std::string_view utf8) {
    std::wstring wide = to_wide(utf8);
    std::wstring_view cut = wide_prefix(wide, N - 1);
    std::wmemcpy(field, cut.data(), cut.size());
    field[cut.size()] = L'\0';
}

void append_item(HMENU menu, Command command, TextPair text, UiLanguage language, TrayMenuPaint* paint) {
    std::wstring label = to_wide(text.pick(language));
    if (!paint) {
        AppendMenuW(menu, MF_STRING, command_code(command), label.c_str());
        return;
    }
    size_t tab = label.find(L'\t');
    TrayMenuItem item{label.substr(0, tab), tab == std::wstring::npos ? L"" : label.substr(tab + 1)};
    paint->items.push_back(std::move(item));
    AppendMenuW(menu, MF_OWNERDRAW, command_code(command), reinterpret_cast<LPCWSTR>(paint->items.size() - 1));
}

} // namespace

bool measure_tray_item(MEASUREITEMSTRUCT* item) {
    if (!item || item->CtlType != ODT_MENU) return false;
    const TrayMenuItem* entry = menu_item(item->itemData);
    if (!entry) return false;
    float width = 2 * ITEM_MARGIN + text_width(*shown_menu, entry->label, shown_menu->label_format.get());
    if (!entry->keys.empty()) width += KEYS_GAP + text_width(*shown_menu, entry->keys, shown_menu->keys_format.get());
    item->itemWidth = static_cast<UINT>(std::ceil(width));
    item->itemHeight = static_cast<UINT>(std::ceil(ITEM_HEIGHT * shown_menu->scale));
    return true;
}

bool draw_tray_item(const DRAWITEMSTRUCT* item) {
    if (!item || item->CtlType != ODT_MENU) return false;
    const TrayMenuItem* entry = menu_item(item->itemData);
    if (!entry) return false;
    TrayMenuPaint& paint = *shown_menu;
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    RECT r = item->rcItem;
    if (FAILED(paint.target->BindDC(item->hDC, &r))) return true;
    float w = static_cast<float>(r.right - r.left), h = static_cast<float>(r.bottom - r.top);
    paint.target->BeginDraw();
    paint.target->Clear(colour_of(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU)));
    paint.brush->SetColor(colour_of(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
    float margin = ITEM_MARGIN * paint.scale;
    std::wstring label = drawn_text(to_utf8(entry->label), paint.persian);
    paint.target->DrawText(label.c_str(), static_cast<UINT32>(label.size()), paint.label_format.get(),
                           {margin, 0, w - margin, h}, paint.brush.get(), D2D1_DRAW_TEXT_OPTIONS_CLIP);
    if (!entry->keys.empty()) // on the side the label ends: the left in Persian
        paint.target->DrawText(entry->keys.c_str(), static_cast<UINT32>(entry->keys.size()), paint.keys_format.get(),
                               {margin, 0, w - margin, h}, paint.brush.get(), D2D1_DRAW_TEXT_OPTIONS_CLIP);
    (void)paint.target->EndDraw();
    return true;
}

void tray_tooltip(wchar_t (&tip)[128]) { copy_field(tip, "Orlu"); }

void show_tray_menu() {
    with_app([](App& app) {
        HMENU menu = CreatePopupMenu();
        if (!menu) return;
        UiLanguage language = app.settings.lang;
        TrayMenuPaint paint;
        paint.persian = language == UiLanguage::Persian;
        paint.scale = static_cast<float>(GetDpiForWindow(app.hwnd)) / 96.0f;
        if (!(paint.scale > 0)) paint.scale = 1;
        // Without DirectWrite the items are plain strings in the system's menu font.
        TrayMenuPaint* drawn = prepare_menu_paint(paint).is_ok() ? &paint : nullptr;
        append_item(menu, Command::ToggleIsland, TRAY_OPEN, language, drawn);
        append_item(menu, Command::ToggleTucked, app.tucked ? TRAY_BRING_BACK : TRAY_TUCK, language, drawn);
        append_item(menu, Command::OpenSettings, TRAY_SETTINGS, language, drawn);
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        append_item(menu, Command::Quit, TRAY_QUIT, language, drawn);

        POINT pointer{};
        GetCursorPos(&pointer);
        SetForegroundWindow(app.hwnd);
        // The menu hands its choice back instead of posting WM_COMMAND, which any program
        // could post with any command code.
        UINT flags = TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY;
        // Drawn items lay themselves out right to left; a mirrored menu would mirror them back.
        if (language == UiLanguage::Persian && !drawn) flags |= TPM_LAYOUTRTL;
        shown_menu = drawn;
        int chosen = TrackPopupMenu(menu, flags, pointer.x, pointer.y, 0, app.hwnd, nullptr);
        shown_menu = nullptr;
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

// The capture overlay: a full-screen window over a frozen, dimmed copy of the screen, in
// which the user drags the rectangle to read.
// UI thread only. The state is borrowed once per message and released before the windows
// are moved, so the messages that moving them sends find it free. The window is made on the
// first capture and kept, out of sight, for the next ones.
#include <windowsx.h>

#include <memory>
#include <thread>
#include <utility>

#include "core/borrow_cell.h"
#include "platform/win_strings.h"
#include "tools/ocr_win.h"

namespace orlu {
namespace {

constexpr COLORREF FRAME_COLOUR = RGB(255, 190, 90);
constexpr COLORREF BOX_COLOUR = RGB(20, 20, 24);
constexpr COLORREF PILL_EDGE = RGB(70, 70, 78);
constexpr COLORREF HINT_COLOUR = RGB(240, 240, 245);

struct DibSurface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint8_t* pixels = nullptr;

    void release() {
        if (dc && previous) SelectObject(dc, previous);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
        *this = {};
    }
};

std::optional<DibSurface> create_dib_surface(HDC reference, int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return std::nullopt;
    }
    HDC dc = CreateCompatibleDC(reference);
    if (!dc) {
        DeleteObject(bitmap);
        return std::nullopt;
    }
    DibSurface surface{dc, bitmap, SelectObject(dc, bitmap), static_cast<uint8_t*>(bits)};
    return surface;
}

enum class OverlayMode : uint8_t { None, Idle, Selecting };

void present(HWND window, const RECT* screen = nullptr);

struct OverlayState {
    HWND island = nullptr;
    RECT island_rect{}; // where the island stood before it left the capture
    HWND window = nullptr; // kept from the first capture on (see put_away)
    HWND had_keyboard = nullptr; // the foreground window before the capture, given it back after
    DibSurface screenshot;
    DibSurface dimmed;
    HDC back_dc = nullptr;
    HBITMAP back_bitmap = nullptr;
    HGDIOBJ back_previous = nullptr;
    HFONT font = nullptr;
    int32_t hint_x = 0;
    int32_t hint_y = 0;
    std::shared_ptr<OcrResultSlot> slot;
    int32_t width = 0;
    int32_t height = 0;
    OverlayMode mode = OverlayMode::None;
    int32_t anchor_x = 0, anchor_y = 0, x = 0, y = 0;
    bool persian = false;
    bool dragging = false;
};

BorrowCell<OverlayState>& overlay_cell() {
    thread_local BorrowCell<OverlayState> cell = [] {
        BorrowCell<OverlayState> made;
        (void)made.install(std::make_unique<OverlayState>());
        return made;
    }();
    return cell;
}

void release_resources(OverlayState& s) {
    if (s.font) DeleteObject(s.font);
    if (s.back_dc && s.back_previous) SelectObject(s.back_dc, s.back_previous);
    if (s.back_bitmap) DeleteObject(s.back_bitmap);
    if (s.back_dc) DeleteDC(s.back_dc);
    s.font = nullptr;
    s.back_dc = nullptr;
    s.back_bitmap = nullptr;
    s.back_previous = nullptr;
    s.screenshot.release();
    s.dimmed.release();
}

void place_window(HWND window, const RECT& rect) {
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Without a window manager, Wine holds a window that has once been active for 2 s when it is
// hidden, destroyed or moved off the screen, waiting for a manager to take it down, and only
// then takes it off the screen. A window shrunk to its top-left pixel leaves at once.
void shrink_window(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    place_window(window, RECT{rect.left, rect.top, rect.left + 1, rect.top + 1});
}

// The overlay between captures: shrunk to its top-left pixel, which an empty region then
// takes off the screen and out of reach of the pointer, and disabled, so that it has no
// keyboard focus and cannot be activated. Destroying it instead would hold this thread for
// Wine's wait (see shrink_window), and with it the island's frames; so it is kept, and
// destroyed only with the island's thread.
// It stops being a layered window meanwhile, which frees the screen-sized picture it was
// handed (a layered window keeps the last one), and becomes one again when it comes out.
void put_away(HWND window) {
    shrink_window(window);
    SetWindowRgn(window, CreateRectRgn(0, 0, 0, 0), TRUE); // the window owns the region from here
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    EnableWindow(window, FALSE);
}

// The kept overlay, or a new one, over the whole virtual screen, on top, with the keyboard.
// The overlay is a layered window whose picture is handed over with its size, before it
// shows: a window shown first and painted after would show the screen black (or whatever
// its new surface holds) for a frame or more.
HWND bring_out(HWND kept, HINSTANCE instance, const RECT& screen) {
    int32_t width = screen.right - screen.left, height = screen.bottom - screen.top;
    HWND window = kept;
    if (window && IsWindow(window)) {
        SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
        present(window, &screen); // still out of sight behind its empty region
        SetWindowRgn(window, nullptr, FALSE);
        EnableWindow(window, TRUE);
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    } else {
        window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED, OCR_OVERLAY_CLASS, L"", WS_POPUP,
                                 screen.left, screen.top, width, height, nullptr, nullptr, instance, nullptr);
        if (!window) return nullptr;
        present(window, &screen);
        ShowWindow(window, SW_SHOW);
    }
    SetForegroundWindow(window);
    SetFocus(window);
    return window;
}

// Where the keyboard goes when a capture ends: back to the window that had it, as long as that
// still takes it; otherwise to the first window below the overlay that does, as Windows gives
// it on when an active window goes. The island takes it only when it asks for it itself.
bool takes_keyboard(HWND window, HWND island) {
    if (!window || window == island || !IsWindow(window) || !IsWindowVisible(window) || !IsWindowEnabled(window))
        return false;
    return !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
}
void hand_keyboard_back(HWND overlay, HWND had_keyboard, HWND island) {
    if (GetForegroundWindow() != overlay) return; // it went somewhere already
    HWND next = had_keyboard;
    for (HWND below = GetWindow(overlay, GW_HWNDNEXT); !takes_keyboard(next, island) && below;
         below = GetWindow(below, GW_HWNDNEXT))
        next = below;
    if (takes_keyboard(next, island)) SetForegroundWindow(next);
}

// The island back where it stood before the capture. Shrinking it kept one pixel of its
// picture, and its frames of changes hand over only what changed, so it is asked to draw
// itself whole again (at once: the message is sent, and the App is free here).
void give_island_back(HWND island, const RECT& rect) {
    place_window(island, rect);
    SendMessageW(island, MSG_OCR_ISLAND_BACK, 0, 0);
}

// Returns the overlay to None, once however many cancels arrive: frees what the capture
// made, puts the window away (first, so that it leaves the screen at once), gives the island
// its place back and the keyboard to the window that had it. The state is not borrowed
// while the windows are moved, so the messages that sends find it free.
void close_ocr_overlay() {
    HWND island = nullptr, window = nullptr, had_keyboard = nullptr;
    RECT island_rect{};
    bool closing = overlay_cell().with(
        [&](OverlayState& s) {
            if (s.mode == OverlayMode::None) return false;
            s.mode = OverlayMode::None;
            release_resources(s);
            island = s.island;
            island_rect = s.island_rect;
            window = s.window;
            had_keyboard = std::exchange(s.had_keyboard, nullptr);
            s.slot.reset();
            s.dragging = false;
            return true;
        },
        false);
    if (!closing) return;
    if (window) {
        if (GetCapture() == window) ReleaseCapture();
        put_away(window);
    }
    if (island) give_island_back(island, island_rect);
    if (window) hand_keyboard_back(window, had_keyboard, island);
}

// The window itself going (with the island's thread): nothing is left to put away.
void forget_window(HWND window) {
    overlay_cell().with([&](OverlayState& s) {
        if (s.window == window) s.window = nullptr;
    });
}

void draw_text_box(HDC dc, const RECT& box, const std::wstring& text, COLORREF colour, UINT extra) {
    SetTextColor(dc, colour);
    RECT r = box;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | extra);
}

// GDI leaves the fourth byte of the pixels it draws at 0, and Wine's layered windows read it
// as each pixel's alpha even when told the picture is opaque: what GDI drew showed the desktop
// through. ORing in a pixel whose fourth byte alone is set makes a box opaque and keeps its
// colours.
void make_opaque(HDC dc, const RECT& box) {
    static std::optional<DibSurface> opaque = [] {
        std::optional<DibSurface> one = create_dib_surface(nullptr, 1, 1);
        if (one) one->pixels[3] = 255;
        return one;
    }();
    if (!opaque) return;
    StretchBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, opaque->dc, 0, 0, 1, 1, SRCPAINT);
}

// Draws the overlay's picture (the dimmed screen with the hint, or with the selection) into
// its back buffer; false when there is none to draw.
bool compose(OverlayState& s) {
    if (s.mode == OverlayMode::None || !s.back_dc) return false;
    BitBlt(s.back_dc, 0, 0, s.width, s.height, s.dimmed.dc, 0, 0, SRCCOPY);
    HGDIOBJ old_font = SelectObject(s.back_dc, s.font);
    SetBkMode(s.back_dc, TRANSPARENT);
    if (s.mode == OverlayMode::Selecting) {
        ScreenSelection r = clamp_selection(s.anchor_x, s.anchor_y, s.x, s.y, s.width, s.height);
        if (r.width() > 0 && r.height() > 0) {
            BitBlt(s.back_dc, r.left, r.top, r.width(), r.height(), s.screenshot.dc, r.left, r.top, SRCCOPY);
            HPEN pen = CreatePen(PS_SOLID, 2, FRAME_COLOUR);
            HGDIOBJ old_pen = SelectObject(s.back_dc, pen);
            HGDIOBJ old_brush = SelectObject(s.back_dc, GetStockObject(NULL_BRUSH));
            Rectangle(s.back_dc, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
            SelectObject(s.back_dc, old_brush);
            SelectObject(s.back_dc, old_pen);
            DeleteObject(pen);
            int32_t top = size_label_top(r);
            RECT box{r.left, top, r.left + 96, top + 24};
            HBRUSH fill = CreateSolidBrush(BOX_COLOUR);
            FillRect(s.back_dc, &box, fill);
            DeleteObject(fill);
            draw_text_box(s.back_dc, box, to_wide(selection_label(r.width(), r.height())), FRAME_COLOUR, 0);
            make_opaque(s.back_dc, RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2});
            make_opaque(s.back_dc, box);
        }
    } else {
        RECT pill{s.hint_x - 230, s.hint_y - 20, s.hint_x + 230, s.hint_y + 20};
        HBRUSH fill = CreateSolidBrush(BOX_COLOUR);
        HPEN pen = CreatePen(PS_SOLID, 1, PILL_EDGE);
        HGDIOBJ old_brush = SelectObject(s.back_dc, fill);
        HGDIOBJ old_pen = SelectObject(s.back_dc, pen);
        RoundRect(s.back_dc, pill.left, pill.top, pill.right, pill.bottom, 40, 40);
        SelectObject(s.back_dc, old_pen);
        SelectObject(s.back_dc, old_brush);
        DeleteObject(pen);
        DeleteObject(fill);
        TextPair hint = ocr_hint();
        draw_text_box(s.back_dc, pill, to_wide(s.persian ? hint.fa : hint.en), HINT_COLOUR,
                      s.persian ? DT_RTLREADING : 0);
        make_opaque(s.back_dc, pill);
    }
    SelectObject(s.back_dc, old_font);
    return true;
}

// Hands the overlay window its picture, and with `screen` its place and size as well, in one
// step, so that it never shows a picture it has not been given.
void present(HWND window, const RECT* screen) {
    overlay_cell().with([&](OverlayState& s) {
        if (!compose(s)) return;
        POINT origin{0, 0};
        POINT place = screen ? POINT{screen->left, screen->top} : POINT{};
        SIZE size{s.width, s.height};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
        UpdateLayeredWindow(window, nullptr, screen ? &place : nullptr, screen ? &size : nullptr, s.back_dc, &origin,
                            0, &blend, ULW_OPAQUE);
    });
}

// The selected pixels, scaled and prepared for the engines; nothing for a selection under
// 8 px or a scaled surface that cannot be made.
std::optional<OcrJob> prepare_selection(OverlayState& s) {
    ScreenSelection r = clamp_selection(s.anchor_x, s.anchor_y, s.x, s.y, s.width, s.height);
    int32_t w = r.width(), h = r.height();
    if (w < OCR_MIN_SELECTION || h < OCR_MIN_SELECTION) return std::nullopt;
    int32_t scale = ocr_scale(w, h, ocr_image_limit());
    HDC screen = GetDC(nullptr);
    std::optional<DibSurface> scaled = create_dib_surface(screen, w * scale, h * scale);
    ReleaseDC(nullptr, screen);
    if (!scaled) return std::nullopt;
    SetStretchBltMode(scaled->dc, HALFTONE);
    SetBrushOrgEx(scaled->dc, 0, 0, nullptr);
    StretchBlt(scaled->dc, 0, 0, w * scale, h * scale, s.screenshot.dc, r.left, r.top, w, h, SRCCOPY);
    GdiFlush();
    OcrJob job;
    job.width = w * scale;
    job.height = h * scale;
    size_t bytes = static_cast<size_t>(job.width) * static_cast<size_t>(job.height) * 4;
    job.pixels.assign(scaled->pixels, scaled->pixels + bytes);
    scaled->release();
    prepare_ocr_pixels(job.pixels);
    job.slot = s.slot;
    job.island = s.island;
    return job;
}

LRESULT CALLBACK ocr_overlay_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: ValidateRect(window, nullptr); return 0; // a layered window shows what present gave it
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: SetCursor(LoadCursorW(nullptr, IDC_CROSS)); return TRUE;
    case WM_KEYDOWN:
        if (wparam != VK_ESCAPE) break;
        close_ocr_overlay();
        return 0;
    case WM_RBUTTONDOWN:
    case WM_KILLFOCUS:
    case WM_CLOSE: close_ocr_overlay(); return 0; // Alt+F4 cancels too, and never destroys the kept window
    case WM_LBUTTONDOWN:
        overlay_cell().with([&](OverlayState& s) {
            if (s.mode == OverlayMode::None) return;
            s.mode = OverlayMode::Selecting;
            s.anchor_x = s.x = GET_X_LPARAM(lparam);
            s.anchor_y = s.y = GET_Y_LPARAM(lparam);
            s.dragging = true;
        });
        SetCapture(window);
        return 0;
    case WM_MOUSEMOVE: {
        bool dragging = overlay_cell().with(
            [&](OverlayState& s) {
                if (!s.dragging) return false;
                if (s.mode == OverlayMode::Selecting) {
                    s.x = GET_X_LPARAM(lparam);
                    s.y = GET_Y_LPARAM(lparam);
                }
                return true;
            },
            false);
        if (dragging) present(window);
        return 0;
    }
    case WM_LBUTTONUP: {
        ReleaseCapture();
        std::optional<OcrJob> job;
        bool released = overlay_cell().with(
            [&](OverlayState& s) {
                if (s.mode == OverlayMode::None || !s.dragging) return false;
                s.dragging = false;
                job = prepare_selection(s);
                return true;
            },
            false);
        if (!released) return 0;
        close_ocr_overlay();
        if (job) std::thread(run_ocr, std::move(*job)).detach();
        return 0;
    }
    case WM_DESTROY:
        forget_window(window);
        close_ocr_overlay();
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HFONT create_label_font() {
    LOGFONTW font{};
    font.lfHeight = -17;
    font.lfWeight = 600;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    wcscpy_s(font.lfFaceName, L"Segoe UI");
    return CreateFontIndirectW(&font);
}

} // namespace

bool ocr_overlay_open() {
    return overlay_cell().with([](OverlayState& s) { return s.mode != OverlayMode::None; }, true);
}

void open_ocr_overlay(const OcrCaptureRequest& request) {
    if (ocr_overlay_open()) return;
    int32_t left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int32_t top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int32_t width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int32_t height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width < 1 || height < 1) return;
    POINT pointer{};
    GetCursorPos(&pointer);
    // The island leaves the picture by shrinking, which takes effect at once, and stays
    // shrunk, under the overlay, until the overlay goes. It is never hidden: once it has had
    // the keyboard, hiding it would hold this thread, and the overlay's first frame, for the
    // wait described at shrink_window.
    RECT island_rect{};
    GetWindowRect(request.island, &island_rect);
    shrink_window(request.island);
    Sleep(110); // until the windows under the island have drawn themselves again

    HDC screen = GetDC(nullptr);
    std::optional<DibSurface> shot = create_dib_surface(screen, width, height);
    std::optional<DibSurface> dimmed = shot ? create_dib_surface(screen, width, height) : std::nullopt;
    if (!shot || !dimmed) {
        if (shot) shot->release();
        ReleaseDC(nullptr, screen);
        give_island_back(request.island, island_rect);
        return;
    }
    BitBlt(shot->dc, 0, 0, width, height, screen, left, top, SRCCOPY | CAPTUREBLT);
    GdiFlush();
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    dim_pixels({shot->pixels, bytes}, {dimmed->pixels, bytes});
    OverlayState fresh;
    fresh.island = request.island;
    fresh.screenshot = *shot;
    fresh.dimmed = *dimmed;
    fresh.back_dc = CreateCompatibleDC(screen);
    fresh.back_bitmap = CreateCompatibleBitmap(screen, width, height);
    if (fresh.back_dc && fresh.back_bitmap) fresh.back_previous = SelectObject(fresh.back_dc, fresh.back_bitmap);
    ReleaseDC(nullptr, screen);
    fresh.font = create_label_font();

    fresh.hint_x = width / 2;
    fresh.hint_y = 70;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST), &info)) {
        fresh.hint_x = (info.rcMonitor.left + info.rcMonitor.right) / 2 - left;
        fresh.hint_y = info.rcMonitor.top - top + 70;
    }

    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!instance) {
        release_resources(fresh);
        give_island_back(request.island, island_rect);
        return;
    }
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = ocr_overlay_wnd_proc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    window_class.lpszClassName = OCR_OVERLAY_CLASS;
    RegisterClassW(&window_class); // again on every capture; a repeat fails harmlessly

    fresh.island_rect = island_rect;
    fresh.had_keyboard = GetForegroundWindow();
    fresh.slot = request.slot;
    fresh.width = width;
    fresh.height = height;
    fresh.mode = OverlayMode::Idle;
    fresh.persian = request.language == UiLanguage::Persian;
    HWND kept = nullptr;
    (void)overlay_cell().with([&](OverlayState& s) {
        kept = s.window;
        fresh.window = kept;
        s = fresh;
    });

    HWND window = bring_out(kept, instance, RECT{left, top, left + width, top + height});
    if (!window) {
        close_ocr_overlay();
        return;
    }
    overlay_cell().with([&](OverlayState& s) { s.window = window; });
}

} // namespace orlu

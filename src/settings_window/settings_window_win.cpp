// The settings window procedure: a custom frame (the client area is the whole window),
// edge resizing, dragging by the top band, the pointer, the wheel, clicks on the painter's
// regions, Escape in steps, Ctrl+F, typing into the search box and into the weather city.
// UI thread only.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/clock.h"
#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/text.h"
#include "feeds/sounds.h"
#include "island/app.h"
#include "platform/clipboard_win.h"
#include "platform/message_memory_win.h"
#include "platform/user_input_win.h"
#include "island/status_handlers_win.h"
#include "settings_window/settings_city.h"
#include "settings_window/settings_layout.h"
#include "settings_window/settings_painter_win.h"
#include "settings_window/settings_state_win.h"

namespace orlu {
namespace {

// Both sizes are in DIPs and are compared with pointer positions already divided by the scale: at
// scale 1.5 the 6 DIP edge is 9 pixels wide.
constexpr float EDGE = 6;
constexpr float CAPTION_BAND = 44;

BorrowCell<SettingsWindowState>& cell() { return settings_state_cell(); }

// Window pixels divided by the scale: 900 pixels at scale 1.5 are 600 DIPs. The state's scale must
// therefore stay above 0.
float client_height_dip(const SettingsWindowState& state) {
    RECT client{};
    GetClientRect(state.hwnd, &client);
    return static_cast<float>(client.bottom - client.top) / state.scale;
}

float client_width_dip(const SettingsWindowState& state) {
    RECT client{};
    GetClientRect(state.hwnd, &client);
    return static_cast<float>(client.right - client.left) / state.scale;
}

// With 900 DIPs of content in a 600 DIP window, scroll stays within 0 and 300. Content shorter
// than the window gives the limit 0, not a negative one, as std::clamp requires an upper bound
// that is not below the lower one.
void clamp_scroll(SettingsWindowState& state) {
    float limit = std::max(0.0f, state.content_height - client_height_dip(state));
    state.scroll = std::clamp(state.scroll, 0.0f, limit);
}

// The same captions as in create_settings_window; a change to one belongs in the other, or the
// title would switch wording after the first command.
std::wstring caption_for(UiLanguage lang) {
    return lang == UiLanguage::Persian ? L"تنظیمات Orlu" : L"Orlu Settings";
}

// The first line of a pasted text, without a carriage return before its line feed, trimmed.
std::string first_pasted_line(HWND window) {
    std::optional<std::string> text = read_clipboard_text(window);
    // A clipboard without readable text gives an empty line, so the paste adds nothing.
    if (!text) return {};
    std::string_view line = *text;
    // Without a line feed, find returns npos and substr keeps the whole text. For "a\r\nb" this
    // leaves "a\r", and the next step takes the carriage return off.
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(trim(line));
}

// Removes one whole UTF-8 character. Continuation bytes have the form 10xxxxxx, so the cut moves
// back over them to the lead byte: for C3 A9 it starts on A9, steps to C3, and both bytes go.
// Cutting a single byte would leave invalid UTF-8 behind.
void drop_last_character(std::string& text) {
    if (text.empty()) return;
    size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
}

// ---- nonclient -----------------------------------------------------------------------------

LRESULT on_nc_hit_test(HWND window, WPARAM wparam, LPARAM lparam) {
    struct Answer {
        bool handled;
        LRESULT code;
    };
    // The order decides. Edges and corners come first, so resizing wins over anything painted
    // there; the close dot and the painter's regions come next and answer HTCLIENT, so that their
    // clicks arrive as ordinary button messages. What remains of the top band is HTCAPTION, which
    // lets Windows drag the window.
    Answer answer = cell().with(
        [&](SettingsWindowState& state) {
            // The message carries screen coordinates, which are negative on a monitor left of or
            // above the primary one; the GET_X_LPARAM and GET_Y_LPARAM macros keep the sign.
            POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            ScreenToClient(window, &point);
            float x = static_cast<float>(point.x) / state.scale, y = static_cast<float>(point.y) / state.scale;
            float w = client_width_dip(state), h = client_height_dip(state);
            // In a window 600 DIPs high, the point (3, 3) is the top left corner, (3, 597) the
            // bottom left one, as 597 is above 594, and (3, 300) the plain left edge.
            if (x < EDGE) return Answer{true, y < EDGE ? HTTOPLEFT : y > h - EDGE ? HTBOTTOMLEFT : HTLEFT};
            if (x > w - EDGE) return Answer{true, y < EDGE ? HTTOPRIGHT : y > h - EDGE ? HTBOTTOMRIGHT : HTRIGHT};
            if (y < EDGE) return Answer{true, HTTOP};
            if (y > h - EDGE) return Answer{true, HTBOTTOM};
            bool persian = state.persian_layout;
            // The close dot is tested by its own rectangle, which depends on the layout direction,
            // and so does not need an entry in state.hits.
            Rect close = close_dot_rect(w, persian);
            if (x >= close.left && x <= close.right && y >= close.top && y <= close.bottom) return Answer{true, HTCLIENT};
            if (find_settings_hit(state.hits, x, y)) return Answer{true, HTCLIENT};
            return Answer{true, y < CAPTION_BAND ? HTCAPTION : HTCLIENT};
        },
        Answer{false, 0});
    // Without a usable state there is no scale to test with, so Windows answers.
    return answer.handled ? answer.code : DefWindowProcW(window, WM_NCHITTEST, wparam, lparam);
}

void on_min_max_info(LPARAM lparam) {
    // Windows sends this message already while the window is being created, before there is a
    // state; scale 1 serves until then. The limits set below are in device pixels, hence the
    // multiplication.
    float scale = cell().with([](SettingsWindowState& state) { return state.scale; }, 1.0f);
    auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
    info->ptMinTrackSize.x = static_cast<LONG>(SETTINGS_MIN_WIDTH * scale);
    info->ptMinTrackSize.y = static_cast<LONG>(SETTINGS_MIN_HEIGHT * scale);
}

// Any program can post or send WM_DPICHANGED with any numbers: the scale follows the
// window's own DPI, and the suggested rectangle is taken only as read_dpi_suggestion allows.
void on_dpi_changed(HWND window, WPARAM wparam, LPARAM lparam) {
    UINT window_dpi = GetDpiForWindow(window);
    // A DPI of 0 means failure and would set the scale to 0, by which the other handlers divide.
    if (window_dpi == 0) return;
    cell().with([&](SettingsWindowState& state) {
        float dpi = static_cast<float>(window_dpi);
        state.scale = dpi / 96.0f;
        drop_settings_render_target(state); // the next paint draws a picture at the new scale
    });
    auto suggested = read_dpi_suggestion(window, wparam, lparam);
    if (!suggested) return;
    // Done outside the borrow above, because SetWindowPos sends WM_SIZE before it returns and
    // on_size needs the state for itself.
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void on_size(LPARAM lparam) {
    (void)lparam; // the next paint makes a picture of the new size
    cell().with([&](SettingsWindowState& state) {
        // A taller window lowers the scroll limit. With 900 DIPs of content, growing from 600 to
        // 700 DIPs takes the limit from 300 to 200, and a page scrolled to 300 must move back
        // before it is drawn.
        clamp_scroll(state);
        repaint_settings_window(state);
    });
}

// ---- paint ---------------------------------------------------------------------------------

// The update region's rectangles in window DIPs, or none for all of the window (a region of
// many rectangles is drawn as its bounds).
std::vector<Rect> update_areas(HWND window, float scale) {
    std::vector<Rect> areas;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region) return areas;
    if (GetUpdateRgn(window, region, FALSE) != NULLREGION) {
        // The first call only asks for the size in bytes, the second fills the buffer. If either
        // fails, the list stays empty and the whole window is drawn.
        DWORD size = GetRegionData(region, 0, nullptr);
        std::vector<std::byte> bytes(size);
        auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
        if (size >= sizeof(RGNDATAHEADER) && GetRegionData(region, size, data) == size) {
            auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
            auto to_dips = [scale](const RECT& r) {
                return Rect{static_cast<float>(r.left) / scale, static_cast<float>(r.top) / scale,
                            static_cast<float>(r.right) / scale, static_cast<float>(r.bottom) / scale};
            };
            // Three rectangles give three areas, while twenty give the single rectangle around
            // them all.
            if (data->rdh.nCount <= 8) {
                for (DWORD i = 0; i < data->rdh.nCount; ++i) areas.push_back(to_dips(rects[i]));
            } else {
                areas.push_back(to_dips(data->rdh.rcBound));
            }
        }
    }
    DeleteObject(region);
    return areas;
}

// Draws one frame and decides when the next one is due. The state is borrowed only between
// BeginPaint and EndPaint; both also run without a state, so the update region is validated and
// Windows does not send WM_PAINT over and over.
void on_paint(HWND window) {
    float scale = cell().with([](SettingsWindowState& state) { return state.scale; }, 1.0f);
    // Must come before BeginPaint, which empties the update region.
    std::vector<Rect> areas = update_areas(window, scale);
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    cell().with([&](SettingsWindowState& state) {
        Instant now = MonoClock::now();
        // The first frame of an animation has no predecessor and counts as 1/60 s. The clamp keeps
        // a late frame from throwing the springs far ahead: after a pause of 500 ms they still
        // advance by only 1/30 s.
        double dt = state.last_paint ? seconds_between(*state.last_paint, now) : 1.0 / 60.0;
        dt = std::clamp(dt, 1.0 / 240.0, 1.0 / 30.0);
        state.last_paint = now;
        step_springs(state.springs, static_cast<float>(dt));
        Result<bool> painted = paint_settings_window(state, areas);
        show_settings_picture(state, paint.hdc, paint.rcPaint);
        if (event_log_enabled()) // what bench/settings_side_by_side.sh counts as the window's own work
            write_event_log(printf_text("settings paint %.2f ms, %d parts",
                                        seconds_between(now, MonoClock::now()) * 1000, static_cast<int>(areas.size())));
        // A true result from the painter asks for another frame, even when all springs are at
        // rest; a failed paint does not.
        bool more = painted.is_ok() && painted.value();
        bool moving = std::any_of(state.springs.begin(), state.springs.end(),
                                  [](const auto& entry) { return !spring_at_rest(entry.second); });
        // The next frame comes from a short timer instead of an invalidation at once: an
        // invalidation would be painted before Wine reads the pointer and the keyboard
        // again, so a running animation (an agent card's mascot) would starve the input.
        // A mascot whose figure stays the same for a while asks for its frame only then.
        if (moving || more) {
            UINT wait = SETTINGS_FRAME_MS;
            // Moving springs use the short frame time. Otherwise the wait lasts until
            // next_frame_at: due in 250 ms, it is 250, unless the frame time is longer. An overdue
            // frame gives a negative number, which the clamp turns into 0 before the cast to
            // unsigned, and the wait falls back to the frame time. The upper bound is one second.
            if (!moving && state.next_frame_at) {
                double due_ms = seconds_between(MonoClock::now(), *state.next_frame_at) * 1000;
                wait = std::max(wait, static_cast<UINT>(std::clamp(due_ms, 0.0, 1000.0)));
            }
            // Setting a timer with the same id replaces the running one, so there is one pending
            // frame at most.
            SetTimer(state.hwnd, TIMER_SETTINGS_FRAME, wait, nullptr);
        }
        else state.last_paint.reset(); // the animation clock stops
    });
    EndPaint(window, &paint);
}

// Invalidates the device pixels a part of the window (DIPs) touches, `reach` DIPs around it.
void invalidate_area(HWND window, const Rect& area, float scale, float reach = 0) {
    // Rounds outwards, so that partly covered pixels are drawn too. At scale 1.5 with a reach of
    // 2, a left edge of 10.5 becomes 8.5 * 1.5 = 12.75 and then 12, and a right edge of 20.5
    // becomes 33.75 and then 34.
    RECT pixels{static_cast<LONG>(std::floor((area.left - reach) * scale)),
                static_cast<LONG>(std::floor((area.top - reach) * scale)),
                static_cast<LONG>(std::ceil((area.right + reach) * scale)),
                static_cast<LONG>(std::ceil((area.bottom + reach) * scale))};
    InvalidateRect(window, &pixels, FALSE);
}

// The one-second refresh: a repaint costs every text of the page again, so only the rows
// whose values changed (a limit's countdown, the clock) are invalidated, or nothing.
void on_refresh(HWND window) {
    // The areas are copied out of the borrow and invalidated afterwards. Without a state the list
    // is empty and nothing is repainted.
    std::vector<Rect> areas = cell().with(
        [](SettingsWindowState& state) {
            return settings_refresh_areas(state, client_width_dip(state), client_height_dip(state));
        },
        std::vector<Rect>{});
    float scale = cell().with([](SettingsWindowState& state) { return state.scale; }, 1.0f);
    for (const Rect& area : areas) invalidate_area(window, area, scale);
}

// A frame of a running animation draws only what moves, with the reach of its antialiasing.
void on_frame_timer(HWND window) {
    // A Windows timer repeats, so it is stopped here to give one frame; on_paint sets it again as
    // long as something moves.
    KillTimer(window, TIMER_SETTINGS_FRAME);
    struct Frame {
        std::optional<std::vector<Rect>> areas;
        float scale;
    };
    Frame frame = cell().with([](SettingsWindowState& state) { return Frame{settings_frame_areas(state), state.scale}; },
                              Frame{std::nullopt, 1.0f});
    // No list means that the whole window is drawn. An empty list is different: it invalidates
    // nothing, and as the timer has been stopped, no further frame follows from here.
    if (!frame.areas) {
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    for (const Rect& area : *frame.areas) invalidate_area(window, area, frame.scale, 2);
}

// ---- pointer -------------------------------------------------------------------------------

void on_mouse_move(HWND window, LPARAM lparam) {
    cell().with([&](SettingsWindowState& state) {
        // Windows reports the pointer leaving once per request, so it is asked for on the first
        // move and again after each WM_MOUSELEAVE, which clears the flag. If the request fails,
        // the flag stays false and the next move tries again.
        if (!state.tracking_leave) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
            state.tracking_leave = TrackMouseEvent(&track) != FALSE;
        }
        float x = static_cast<float>(GET_X_LPARAM(lparam)) / state.scale;
        float y = static_cast<float>(GET_Y_LPARAM(lparam)) / state.scale;
        // Wine repeats WM_MOUSEMOVE after a paint without a move: repainting for it would
        // keep the window drawing for as long as the pointer rests on it.
        if (state.pointer_inside && x == state.pointer_x && y == state.pointer_y) return;
        // The old position is taken out while the new one is stored, as settings_hover_areas gets
        // the old values as arguments and reads the new ones from the state.
        bool was_inside = std::exchange(state.pointer_inside, true);
        float was_x = std::exchange(state.pointer_x, x), was_y = std::exchange(state.pointer_y, y);
        // Only the highlights the pointer entered or left are drawn again.
        for (const Rect& area : settings_hover_areas(state, was_inside, was_x, was_y))
            invalidate_area(window, area, state.scale, 2);
    });
}

void on_mouse_leave(HWND window) {
    cell().with([&](SettingsWindowState& state) {
        state.tracking_leave = false;
        // The last position stays in pointer_x and pointer_y and is passed as the old one; only
        // pointer_inside tells that the pointer has gone.
        bool was_inside = std::exchange(state.pointer_inside, false);
        for (const Rect& area : settings_hover_areas(state, was_inside, state.pointer_x, state.pointer_y))
            invalidate_area(window, area, state.scale, 2);
    });
}

void on_mouse_wheel(WPARAM wparam) {
    cell().with([&](SettingsWindowState& state) {
        float delta = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wparam));
        // One wheel notch is 120. Turned away from the user it gives 120 / -120 * 72 = -72, so the
        // page moves 72 DIPs towards its top; a fine wheel sending 30 moves it by 18.
        state.scroll += delta / -120.0f * 72.0f;
        clamp_scroll(state);
        repaint_settings_window(state);
    });
}

// What a click leaves to do once the state is released.
struct Deferred {
    // These actions wait because they may come back to the window's state: DestroyWindow, for one,
    // sends WM_DESTROY at once, whose handler takes the state out of the cell. The value is used
    // by Command and Preview, the city by CommitCity.
    enum class Kind : uint8_t { None, Command, OpenDataFolder, Close, Preview, CommitCity, PokeSound } kind = Kind::None;
    uint64_t value = 0;
    std::string city;
};

// Reduces a region to its kind and value, so that press and release can be compared. Empty space
// gets the kind UINT64_MAX, which keeps it apart from the regions.
ClickTarget click_target(const std::optional<SettingsHit>& hit) {
    if (!hit) return {UINT64_MAX, 0};
    return {static_cast<uint64_t>(hit->kind), hit->value};
}

// A press only records its target and the button reading; whatever the click does happens on
// release. The region is looked up in DIPs, while read_left_button gets client pixels.
void on_left_button_down(HWND window, LPARAM lparam) {
    cell().with([&](SettingsWindowState& state) {
        POINT client{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        float x = static_cast<float>(client.x) / state.scale, y = static_cast<float>(client.y) / state.scale;
        state.user_clicks.press(click_target(find_settings_hit(state.hits, x, y)),
                                read_left_button(window, client, ButtonEdge::Press));
    });
}

// Applies what a click changes in the state itself and returns the rest for run_deferred. A city
// being typed ends here in one of two ways: it is committed or it is discarded, depending on what
// was clicked.
Deferred click_with_state(SettingsWindowState& state, float x, float y, const PointerReading& reading) {
    Deferred deferred;
    std::optional<SettingsHit> hit = find_settings_hit(state.hits, x, y);
    // Called for every release, also one over empty space, before any of the returns below.
    bool users = state.user_clicks.release(click_target(hit), reading);
    // A refused click returns before anything in the state changes, so a city being typed stays
    // open. Regions that settings_click_needs_user does not name go on regardless of the reading.
    if (hit && settings_click_needs_user(hit->kind) && !users) {
        write_event_log("settings click refused, not the user's: " + std::to_string(static_cast<uint64_t>(hit->kind)) + " " +
                        std::to_string(hit->value));
        return deferred;
    }
    if (!hit) {
        // A click on empty space ends both text fields: the typed city is taken out of the state
        // and committed, and the search loses its focus but keeps its query.
        std::optional<std::string> city = std::exchange(state.city_edit, std::nullopt);
        if (state.search_focused) {
            state.search_focused = false;
            repaint_settings_window(state);
        }
        if (city) deferred = {Deferred::Kind::CommitCity, 0, std::move(*city)};
        return deferred;
    }
    if (hit->kind == SettingsHitKind::EditCity) {
        state.search_focused = false;
        // Starts from the saved city only when no edit is under way, so a second click on the
        // field keeps what has been typed.
        if (!state.city_edit) state.city_edit = current_settings().city;
        SetFocus(state.hwnd);
        repaint_settings_window(state);
        return deferred;
    }
    // Any other region ends the city edit. The text is taken out here, and the kind of the region
    // decides below whether it is committed.
    std::optional<std::string> city = std::exchange(state.city_edit, std::nullopt);
    if (hit->kind != SettingsHitKind::SearchBox && state.search_focused) {
        state.search_focused = false;
        repaint_settings_window(state);
    }
    uint64_t kind = static_cast<uint64_t>(hit->kind);
    // The range goes by the numeric values of SettingsHitKind, so moving an entry within that enum
    // would change whether a click on it commits the typed city.
    if (kind >= 5 && kind <= 8) {
        if (city) return {Deferred::Kind::CommitCity, 0, std::move(*city)}; // the region's own action is skipped
        switch (hit->kind) {
        case SettingsHitKind::SearchBox:
            state.search_focused = true;
            SetFocus(state.hwnd);
            repaint_settings_window(state);
            break;
        // The state is not touched: the switch goes through apply_settings_command like any other
        // setting, and run_deferred refreshes the window afterwards.
        case SettingsHitKind::ThemeToggle: {
            bool light = current_settings().theme == SettingsTheme::Light;
            deferred = {Deferred::Kind::Command, light ? 560u : 561u, {}};
            break;
        }
        case SettingsHitKind::PokeBuddy:
            state.poke_at = MonoClock::now();
            deferred.kind = Deferred::Kind::PokeSound;
            repaint_settings_window(state);
            break;
        case SettingsHitKind::ClearActivity:
            // The window holds its own list, read when it was opened, so deleting the stored
            // activity alone would leave the old entries on the page.
            delete_activity();
            state.activity.clear();
            ++state.activity_generation;
            restart_page_reveal(state);
            repaint_settings_window(state);
            break;
        default: break;
        }
        return deferred;
    }
    // Kinds 0 to 4: a city being typed is discarded.
    switch (hit->kind) {
    // The value is limited before it is narrowed to size_t, so a large one ends at the last page
    // instead of wrapping to another: 20 gives 14.
    case SettingsHitKind::SelectPage: select_settings_page(state, static_cast<size_t>(std::min<uint64_t>(hit->value, 14))); break;
    case SettingsHitKind::ApplyCommand: deferred = {Deferred::Kind::Command, hit->value, {}}; break;
    case SettingsHitKind::OpenDataFolder: deferred.kind = Deferred::Kind::OpenDataFolder; break;
    case SettingsHitKind::Close: deferred.kind = Deferred::Kind::Close; break;
    case SettingsHitKind::Preview: deferred = {Deferred::Kind::Preview, hit->value, {}}; break;
    default: break;
    }
    return deferred;
}

void retitle(HWND window) { SetWindowTextW(window, caption_for(current_settings().lang).c_str()); }

// Must be called with the state released, as the actions may borrow it or take it away.
void run_deferred(HWND window, Deferred deferred) {
    switch (deferred.kind) {
    case Deferred::Kind::None: return;
    case Deferred::Kind::Command:
        // The command comes first, as the title and the refresh both read the settings it changes.
        apply_settings_command(deferred.value);
        retitle(window); // the language may just have changed
        refresh_settings_window();
        return;
    case Deferred::Kind::OpenDataFolder: {
        std::filesystem::path folder = data_dir();
        std::error_code error;
        // The folder may not exist yet. The error_code overload reports a failure without
        // throwing, and the folder is then opened regardless.
        std::filesystem::create_directories(folder, error);
        ShellExecuteW(nullptr, L"open", folder.wstring().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return;
    }
    case Deferred::Kind::Close: DestroyWindow(window); return;
    case Deferred::Kind::Preview: run_settings_preview(deferred.value); return;
    case Deferred::Kind::CommitCity:
        set_weather_city(clean_city_text(deferred.city));
        refresh_settings_window();
        return;
    case Deferred::Kind::PokeSound: play_sound(SoundKind::Giggle, current_settings()); return;
    }
}

// The button is read before the state is borrowed, and the action runs after the borrow has ended.
// Without a state the result is an empty Deferred, which does nothing.
void on_left_button_up(HWND window, LPARAM lparam) {
    POINT client{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    PointerReading reading = read_left_button(window, client, ButtonEdge::Release);
    Deferred deferred = cell().with(
        [&](SettingsWindowState& state) {
            float x = static_cast<float>(client.x) / state.scale;
            float y = static_cast<float>(client.y) / state.scale;
            return click_with_state(state, x, y, reading);
        },
        Deferred{});
    run_deferred(window, std::move(deferred));
}

// ---- keyboard ------------------------------------------------------------------------------

enum class EscapeResult : uint8_t { Handled, Close, NoWindow };

// One step for each press: a query is emptied first, then the search loses its focus, and only
// with neither left is the window to close. The caller handles a city edit before these steps.
EscapeResult settings_escape(SettingsWindowState& state) {
    if (!state.search.empty()) {
        set_search_query(state, "");
        return EscapeResult::Handled;
    }
    if (state.search_focused) {
        state.search_focused = false;
        repaint_settings_window(state);
        return EscapeResult::Handled;
    }
    return EscapeResult::Close;
}

bool on_key_down(HWND window, WPARAM key) {
    if (key == VK_ESCAPE) {
        // The closing is passed out as a result, as DestroyWindow leads to WM_DESTROY, which takes
        // the state and so cannot run inside this borrow. With no state the key still counts as
        // handled.
        EscapeResult result = cell().with(
            [](SettingsWindowState& state) {
                if (state.city_edit) {
                    state.city_edit.reset();
                    repaint_settings_window(state);
                    return EscapeResult::Handled;
                }
                return settings_escape(state);
            },
            EscapeResult::NoWindow);
        if (result == EscapeResult::Close) DestroyWindow(window);
        return true;
    }
    // The high bit of GetKeyState tells that the key is down. The character message that follows
    // Ctrl+F carries the control code 6, which type_into_search ignores.
    if (key == 'F' && (GetKeyState(VK_CONTROL) & 0x8000)) {
        cell().with([](SettingsWindowState& state) {
            state.search_focused = true;
            repaint_settings_window(state);
        });
        return true;
    }
    return false;
}

// Takes one UTF-16 unit from WM_CHAR. The control codes are 8 for Backspace, 9 for Tab, 13 for
// Enter and 22 for Ctrl+V. The edit is made on a copy and handed over whole, so the query changes
// only through set_search_query.
void type_into_search(SettingsWindowState& state, wchar_t unit) {
    // Only units from 32 on are stopped, as Ctrl+V arrives as 22 while Ctrl is down and must get
    // through.
    if ((GetKeyState(VK_CONTROL) & 0x8000) && unit >= 32) return; // Ctrl and AltGr combinations
    std::string text = state.search;
    if (unit == 8) {
        drop_last_character(text);
    } else if (unit == 9 || unit == 13) {
        return;
    } else if (unit == 22) {
        text += first_pasted_line(state.hwnd);
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
        // A character beyond U+FFFF comes as two messages; the first half is kept in the state
        // until the second arrives.
        state.pending_high_surrogate = unit;
        return;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        std::optional<wchar_t> high = std::exchange(state.pending_high_surrogate, std::nullopt);
        if (high) {
            // For D83D and DE00: D83D - D800 is 3D, shifted by 10 bits F400; DE00 - DC00 is 200;
            // with 10000 added the result is 1F600. A low half without a stored high half adds
            // nothing.
            char32_t c = 0x10000 + ((static_cast<char32_t>(*high) - 0xD800) << 10) + (unit - 0xDC00);
            if (utf8_char_count(text) < SETTINGS_SEARCH_LIMIT) append_utf8(text, c);
        }
    } else if (unit >= 32) {
        // The limit counts characters, not bytes: a Persian letter takes two bytes in UTF-8 but
        // counts once.
        if (utf8_char_count(text) >= SETTINGS_SEARCH_LIMIT) return;
        append_utf8(text, unit);
    } else {
        return;
    }
    // Typing puts the focus into the search by itself, so no click is needed first.
    state.search_focused = true;
    set_search_query(state, std::move(text));
}

// Typed text (the search, the weather city) only while the window has the keyboard: a
// character that another program posts finds it without.
void on_char(HWND window, WPARAM wparam) {
    if (!window_has_keyboard(window)) return;
    wchar_t unit = static_cast<wchar_t>(wparam);
    // Filled by Enter and used after the borrow has ended, as saving the city and refreshing the
    // window are done with the state released.
    std::optional<std::string> commit;
    cell().with([&](SettingsWindowState& state) {
        if (!state.city_edit) {
            // While no city is being edited, typed characters go to the search. Escape also
            // arrives here as character 27 after on_key_down has dealt with it.
            if (unit != 27) type_into_search(state, unit);
            return;
        }
        std::string& city = *state.city_edit;
        if (unit == 8) {
            drop_last_character(city);
        } else if (unit == 13) {
            commit = std::move(city);
            // A moved-from string still leaves the optional set, so only the reset ends the edit.
            state.city_edit.reset();
        } else if (unit == 22) {
            city = cut_city_text(city + first_pasted_line(window)); // a paste is cut to the field's limit
        } else if (unit >= 32 && !(unit >= 0xD800 && unit <= 0xDFFF)) {
            // Surrogate halves are left out, so this field takes only characters of a single
            // UTF-16 unit; a new one is ignored once the limit is reached.
            if (utf8_char_count(city) < SETTINGS_SEARCH_LIMIT) append_utf8(city, unit);
        }
        repaint_settings_window(state);
    });
    if (commit) {
        set_weather_city(clean_city_text(*commit));
        refresh_settings_window();
    }
}

} // namespace

// Messages answered here return at once, while a break hands the message on to DefWindowProcW.
// Painting, the pointer and the keys share the state through the cell, and WM_DESTROY ends it.
LRESULT CALLBACK settings_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_NCCALCSIZE:
        if (wparam) return 0; // the client area is the whole window
        break;
    case WM_NCHITTEST: return on_nc_hit_test(window, wparam, lparam);
    case WM_GETMINMAXINFO: on_min_max_info(lparam); return 0;
    case WM_DPICHANGED: on_dpi_changed(window, wparam, lparam); return 0;
    case WM_SIZE: on_size(lparam); return 0;
    // Reports the background as erased, so Windows does not fill it before a paint and the window
    // does not flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: on_paint(window); return 0;
    case WM_TIMER:
        if (wparam == TIMER_SETTINGS_FRAME) on_frame_timer(window);
        if (wparam == TIMER_SETTINGS_REFRESH) on_refresh(window);
        return 0;
    case WM_SETCURSOR:
        // Outside the client area the break leaves the choice to Windows, which shows the resize
        // arrows for the edges named by on_nc_hit_test.
        if (LOWORD(lparam) == HTCLIENT) {
            LPCWSTR cursor = cell().with(
                [](SettingsWindowState& state) {
                    // Goes by the position stored by the last WM_MOUSEMOVE, as this message
                    // carries no coordinates.
                    if (!state.pointer_inside) return IDC_ARROW;
                    auto hit = find_settings_hit(state.hits, state.pointer_x, state.pointer_y);
                    if (!hit) return IDC_ARROW;
                    return hit->kind == SettingsHitKind::SearchBox ? IDC_IBEAM : IDC_HAND;
                },
                IDC_ARROW);
            SetCursor(LoadCursorW(nullptr, cursor));
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE: on_mouse_move(window, lparam); return 0;
    case WM_MOUSELEAVE: on_mouse_leave(window); return 0;
    case WM_MOUSEWHEEL: on_mouse_wheel(wparam); return 0;
    case WM_LBUTTONDOWN: on_left_button_down(window, lparam); return 0;
    case WM_LBUTTONUP: on_left_button_up(window, lparam); return 0;
    case WM_KEYDOWN:
        if (on_key_down(window, wparam)) return 0;
        break;
    case WM_CHAR: on_char(window, wparam); return 0;
    case WM_DESTROY: {
        // Taking the state empties the cell, so the next open_settings_window makes a new window.
        // The local pointer frees the state at the end of this block.
        std::unique_ptr<SettingsWindowState> state = cell().take(); // its resources go with it
        return 0;
    }
    default: break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace orlu

// Pointer input: hover, press, drag threshold, wheel and the click action of each target.
// UI thread only. Each handler borrows the App for its message.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cmath>

#include "island/agent_island.h"
#include "island/app.h"
#include "island/hit_test_win.h"
#include "island/island_actions.h"
#include "island/island_services.h"
#include "island/island_timers.h"
#include "island/island_window.h"
#include "island/home_page_win.h"
#include "island/music_actions.h"
#include "island/notices_win.h"
#include "island/tool_pages.h"
#include "island/tools_win.h"
#include "core/log.h"
#include "feeds/sounds.h"
#include "platform/user_input_win.h"
#include "render/island_frame.h"

namespace orlu {
namespace {

float floating_offset(const App& app) { return app.settings.style == IslandStyle::Floating ? 8.0f : 0.0f; }

ClickTarget click_target(const HitTarget& target) {
    return {static_cast<uint64_t>(target.tag), hit_tag_has_payload(target.tag) ? target.index : 0};
}

void redraw_when_idle(App& app) {
    if (!app.animating) redraw(app);
}

// The click actions the island serves itself (the page modules serve their own targets).
void click(App& app, const HitTarget& target, float x) {
    if (handle_agent_click(app, target)) return;
    if (click_home_tile(app, target)) {
        start_frames(app);
        redraw(app);
        return;
    }
    if (handle_tools_click(app, target)) return;
    size_t count = app.pages.size();
    switch (target.tag) {
    case HitTag::PageDot: go_to_page(app, static_cast<size_t>(target.index)); break;
    case HitTag::SettingsButton: PostMessageW(app.hwnd, MSG_OPEN_SETTINGS, 0, 0); break;
    case HitTag::PreviousPage: go_to_page(app, app.page + count - 1); break;
    case HitTag::NextPage: go_to_page(app, app.page + 1); break;
    default:
        if (!music_click(app, target, x) && !handle_calendar_click(app, target.tag, target.index))
            (void)handle_ask_click(app, target.tag, target.index);
        break;
    }
    redraw(app);
}

void move_pointer(App& app, int client_x, int client_y) {
    if (event_log_enabled())
        write_event_log("move " + std::to_string(client_x) + "," + std::to_string(client_y) + " org=" +
                        std::to_string(app.surface_offset.x) + "," + std::to_string(app.surface_offset.y) +
                        " animating=" + (app.animating ? "true" : "false"));
    if (!app.leave_tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, app.hwnd, 0};
        TrackMouseEvent(&track);
        app.leave_tracking = true;
    }
    KillTimer(app.hwnd, TIMER_COLLAPSE);
    app.auto_collapse_at.reset();
    app.pointer = island_point(app, client_x, client_y);
    float x = app.pointer.x;
    float y = app.pointer.y;
    track_shelf_press(app, x, y);

    if (app.capture_drag) {
        set_volume_from_slider(app, x);
    } else if (app.tucked) {
        if (!app.untuck_armed) {
            app.untuck_armed = true;
            SetTimer(app.hwnd, TIMER_UNTUCK_HOVER, UNTUCK_HOVER_MS, nullptr);
        }
        return;
    } else if (!island_open(app)) {
        float d = floating_offset(app);
        if (app.settings.face) {
            app.springs[SPRING_EYE_X].target = 2.4f * std::clamp((x - 270.0f) / 70.0f, -1.0f, 1.0f);
            float centre = d > 0 ? 25.0f : 17.0f;
            app.springs[SPRING_EYE_Y].target = 1.3f * std::clamp((y - centre) / 40.0f, -1.0f, 1.0f);
        }
        app.springs[SPRING_HOVER_BOUNCE].target = 1;
        if (app.settings.open_on != OpenOn::Click && !banner_showing(app) && !app.hover_open_at) {
            app.hover_open_at = MonoClock::now() + std::chrono::milliseconds(HOVER_INTENT_MS);
            SetTimer(app.hwnd, TIMER_HOVER_INTENT, HOVER_INTENT_MS, nullptr);
        }
    } else {
        IslandGeometry g = island_outline(app);
        float band = app.settings.style == IslandStyle::Floating ? 166.0f : 158.0f;
        bool in_band = g.left <= x && x <= g.right && y >= band;
        app.springs[SPRING_PAGE_DOTS].target = in_band ? 1.0f : 0.0f;
        if (event_log_enabled()) write_event_log(nav_target_log_line(in_band, y));
    }
    redraw_when_idle(app);
}

} // namespace

void on_mouse_move(int client_x, int client_y) {
    with_app([&](App& app) { move_pointer(app, client_x, client_y); });
}

// Wine learns where the pointer is from X's motion events, which come only over its own
// windows, and sends no WM_MOUSEMOVE for a motion that ends where it last saw the pointer.
// A pointer that left over another program's window and comes back onto the island at that
// same point, in one motion, is therefore never reported; the tick finds it there.
void notice_unreported_pointer(App& app) {
    if (app.pointer.inside) return;
    // A pointer back over the open island unreported changes nothing there until it moves,
    // unless the island would collapse under it. At rest and while a collapse is due it is
    // looked for; a look costs Wine five server round trips and one to the X server.
    if (island_open(app) && !app.auto_collapse_at) return;
    POINT at{};
    RECT window{};
    if (!GetCursorPos(&at) || !GetWindowRect(app.hwnd, &window) || !PtInRect(&window, at)) return;
    if (WindowFromPoint(at) != app.hwnd) return; // another window covers the island there
    write_event_log("pointer found over the island");
    move_pointer(app, at.x - window.left, at.y - window.top);
}

void on_left_button_down(int client_x, int client_y) {
    with_app([&](App& app) {
        PointerState point = island_point(app, client_x, client_y);
        HitTarget target = island_hit_test(app, point.x, point.y);
        app.user_clicks.press(click_target(target),
                              read_left_button(app.hwnd, POINT{client_x, client_y}, ButtonEdge::Press));
        app.card_arming.press(front_card(app), message_made_at());
        note_shelf_press(app, target, point.x, point.y);
        if (target.tag == HitTag::VolumeSlider) {
            app.capture_drag = true;
            SetCapture(app.hwnd);
            set_volume_from_slider(app, point.x);
            redraw(app);
        }
    });
}

void on_left_button_up(int client_x, int client_y) {
    with_app([&](App& app) {
        PointerState point = island_point(app, client_x, client_y);
        // Read before anything of the click runs: the press is spent by this release.
        PointerReading reading = read_left_button(app.hwnd, POINT{client_x, client_y}, ButtonEdge::Release);
        HitTarget released_on = island_hit_test(app, point.x, point.y);
        bool users = app.user_clicks.release(click_target(released_on), reading);
        Instant now = message_made_at();
        bool on_armed_card = app.card_arming.release(front_card(app), now);
        if (app.capture_drag) {
            app.capture_drag = false;
            ReleaseCapture();
            redraw(app);
            return;
        }
        if (app.tucked) {
            set_tucked(app, false);
            open_island(app);
            return;
        }
        if (!island_open(app)) {
            IslandGeometry g = island_outline(app);
            bool on_island = g.left - g.flare <= point.x && point.x <= g.right + g.flare && point.y <= g.bottom;
            if (on_island && banner_showing(app)) click_banner(app);
            else if (on_island) open_island(app);
            return;
        }
        HitTarget target = released_on;
        if (click_needs_user(target.tag) && !users) {
            write_event_log("click refused, not the user's: " + std::to_string(static_cast<int>(target.tag)));
            return;
        }
        // A card that came to the front under the pointer takes no click until it has stood
        // there for its second; the card stays, drawn dimmed until then.
        if (answers_the_card(target.tag) && !on_armed_card) {
            if (event_log_enabled())
                write_event_log("click refused, the card is not armed: " + std::to_string(static_cast<int>(target.tag)) +
                                " in front " + std::to_string(app.card_arming.seconds_in_front(now)) + " s");
            return;
        }
        if (target.is_none()) {
            end_page_inputs(app, HandBack::Yes);
            leave_ask_input(app, GiveBackFocus::Yes);
            return;
        }
        end_tool_inputs_for_click(app, target);
        if (static_cast<uint8_t>(target.tag) < static_cast<uint8_t>(HitTag::AskInput))
            leave_ask_input(app, GiveBackFocus::Yes);
        if (target.tag != HitTag::ReplyBox) leave_reply_input(app, ReplySubmit::No, true);
        click(app, target, point.x);
    });
}

void on_right_button_up() {
    with_app([](App& app) {
        if (banner_showing(app)) dismiss_banner(app);
        else set_tucked(app, !app.tucked);
    });
}

void on_mouse_wheel(HWND window, int delta, int screen_x, int screen_y) {
    with_app([&](App& app) {
        if (!island_open(app) || app.tucked) return;
        POINT point{screen_x, screen_y};
        ScreenToClient(window, &point);
        PointerState at = island_point(app, point.x, point.y);
        if (music_wheel(app, island_hit_test(app, at.x, at.y), delta)) return;
        float d = floating_offset(app);
        if (current_page_kind(app) == PageKind::Calendar && at.x > 266 && at.y > 34 + d) {
            step_calendar_month(app, delta < 0 ? 1 : -1);
            redraw(app);
            return;
        }
        if (tools_wheel(app, at.y, delta)) return; // the shelf's lists and the to-do list
        // Everywhere else the wheel turns the page, for the user's own wheel only: leaving a
        // Codex card's page gives its prompt back.
        if (!wheel_from_user(read_wheel(POINT{screen_x, screen_y}))) {
            write_event_log("wheel refused, not the user's");
            return;
        }
        size_t count = app.pages.size();
        go_to_page(app, delta < 0 ? app.page + 1 : app.page + count - 1);
    });
}

void on_mouse_leave() {
    with_app([](App& app) {
        write_event_log("leave");
        app.leave_tracking = false;
        app.pointer.inside = false;
        for (size_t slot : {SPRING_EYE_X, SPRING_EYE_Y, SPRING_HOVER_BOUNCE, SPRING_PAGE_DOTS})
            app.springs[slot].target = 0;
        KillTimer(app.hwnd, TIMER_HOVER_INTENT);
        app.hover_open_at.reset();
        if (app.tucked) {
            app.untuck_armed = false;
            KillTimer(app.hwnd, TIMER_UNTUCK_HOVER);
            return;
        }
        app.auto_collapse_at = MonoClock::now() + std::chrono::milliseconds(COLLAPSE_AFTER_LEAVE_MS);
        SetTimer(app.hwnd, TIMER_COLLAPSE, COLLAPSE_AFTER_LEAVE_MS, nullptr);
        redraw_when_idle(app);
    });
}

} // namespace orlu

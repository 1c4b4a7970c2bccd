#include "island/rest_frames.h"

#include "island/app.h"
#include "island/frame_pacing.h"
#include "island/island_state.h"
#include "island/island_timers.h"

namespace orlu {
namespace {

// Messages the window procedure saw that were not idle timers.
uint64_t island_news = 0;

template <typename T> void append_bytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Pages whose open frame at rest is a function of the App's state alone: nothing on them
// runs off the clock but the date line (to the minute), and their state changes only
// through messages to the island window or the tick's own readings in the key. The agent
// and water pages have frame timers of their own; the focus and ask pages animate their
// figures off the clock.
bool rests_still(PageKind page) {
    switch (page) {
    case PageKind::Music:
    case PageKind::Home:
    case PageKind::Calendar:
    case PageKind::Shelf:
    case PageKind::Todo: return true;
    default: return false;
    }
}

} // namespace

void note_island_message(UINT message, WPARAM wparam) {
    if (message == WM_TIMER && (wparam == TIMER_TICK || wparam == TIMER_BLINK || wparam == TIMER_HUD_POLL ||
                                wparam == TIMER_KEYS_SETTLE))
        return;
    if (message == WM_INPUT) return; // a key struck in another program
    ++island_news;
}

bool open_island_settled(const App& app) {
    if (!island_open(app) || app.suspended || app.tucked || app.animating) return false;
    if (any_spring_moving(app.springs, app.spring_map)) return false;
    if (app.springs[SPRING_EXPAND].position < 0.999f || app.springs[SPRING_OPEN].position < 0.999f) return false;
    return !app.hud.shown && !app.banners.banner;
}

bool collapsed_island_settled(const App& app) {
    if (island_open(app) || app.suspended || app.tucked || app.animating) return false;
    if (any_spring_moving(app.springs, app.spring_map)) return false;
    if (app.hud.shown || app.banners.banner || app.blink_started) return false;
    return app.agent_status == 4 && !app.focus.deadline && !app.water_due;
}

std::string open_rest_key(const App& app) {
    if (!open_island_settled(app) || app.frame_timer_period != 0) return {};
    if (app.ask_focused || app.typing_reply || app.typing_note || app.tools.todo_input.has_value() ||
        app.focus.deadline || app.water_due)
        return {};
    PageKind page = current_page_kind(app);
    if (!rests_still(page)) return {};
    if (page == PageKind::Music && app.media.has_session && app.media.playing) return {};

    std::string key;
    key.reserve(128);
    append_bytes(key, island_news);
    append_bytes(key, app.page);
    for (PageKind kind : app.pages) append_bytes(key, kind);
    LocalTime now = current_clock().local_now();
    for (int part : {now.year, now.month, now.day, now.hour, now.minute}) append_bytes(key, part);
    append_bytes(key, app.pointer.inside);
    append_bytes(key, app.pointer.x);
    append_bytes(key, app.pointer.y);
    append_bytes(key, app.codex_found);
    append_bytes(key, app.sessions.size());
    append_bytes(key, app.window_size);
    append_bytes(key, app.surface_offset);
    append_bytes(key, app.dpi_scale);
    if (page == PageKind::Home) {
        append_bytes(key, app.stats.cpu_percent);
        append_bytes(key, app.stats.memory_load);
        append_bytes(key, app.stats.battery);
    }
    if (page == PageKind::Music) {
        append_bytes(key, app.volume_level);
        append_bytes(key, app.volume_muted);
        append_bytes(key, app.media.has_session);
        append_bytes(key, app.media.playing);
    }
    return key;
}

void remember_rest_frame(App& app) { app.rest_frame_key = open_rest_key(app); }

bool open_page_unchanged(const App& app) {
    if (app.rest_frame_key.empty()) return false;
    return open_rest_key(app) == app.rest_frame_key;
}

} // namespace orlu

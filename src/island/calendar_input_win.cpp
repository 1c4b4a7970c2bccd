// The Calendar page on the App: stepping months, the page's clicks and its month requests.
// UI thread only, with the App borrowed by the caller.
#include "island/tool_pages.h"

namespace orlu {
namespace {

void apply_view(App& app, const CalendarView& view, const CalendarMove& move) {
    if (move.month_changed) {
        app.month_slide_direction = move.slide_direction;
        app.springs[SPRING_MONTH_SLIDE].position = 0;
        app.springs[SPRING_MONTH_SLIDE].velocity = 0;
        app.springs[SPRING_MONTH_SLIDE].target = 1;
    }
    app.calendar_month = MonthRequest{view.year, view.month};
    app.calendar_day = view.day;
    if (move.request) request_calendar_months(app, app.calendar_month);
    start_frames(app);
}

} // namespace

CalendarView calendar_view(const App& app) {
    CalendarView view;
    view.year = app.calendar_month.year;
    view.month = app.calendar_month.month;
    view.day = app.calendar_day;
    view.language = app.settings.lang;
    view.floating = app.settings.style == IslandStyle::Floating;
    return view;
}

CivilDate jalali_today() {
    LocalTime local = current_clock().local_now();
    return gregorian_to_jalali(local.year, local.month, local.day);
}

void request_calendar_months(App& app, const MonthRequest& month) {
    if (!app.settings.cal_events || !app.month_requests) return;
    (void)app.month_requests.send(month);
    (void)app.month_requests.send(next_month(month));
}

void step_calendar_month(App& app, int32_t n) {
    CalendarView view = calendar_view(app);
    CalendarMove move = step_calendar_month(view, n, jalali_today());
    apply_view(app, view, move);
}

bool handle_calendar_click(App& app, HitTag tag, uint64_t payload) {
    CalendarView view = calendar_view(app);
    std::optional<CalendarMove> move = calendar_click(view, tag, payload, jalali_today());
    if (!move) return false;
    apply_view(app, view, *move);
    return true;
}

} // namespace orlu

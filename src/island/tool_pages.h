#pragma once
// The Ask and Calendar pages on the App: the ask box's keys and clicks, the Ask reply of
// the current input, the month grid's clicks, wheel and month requests.
// UI thread only, with the App borrowed by the caller.
#include "island/app.h"
#include "tools/calendar_ui.h"
#include "tools/quick_web.h"

namespace orlu {

// ---- Ask (ask_input_win.cpp) ----

// compute_ask_answer of App.ask_input with the settings and today's date.
AskReply app_ask_reply(App& app);
// Where the lookups keep their cache and whom they tell (the services' bases and the
// loopback seam are the lookups' own).
AskLookupContext ask_lookup_context(const App& app);
// True when the tag was one of the Ask page's (47 to 49) and was handled.
bool handle_ask_click(App& app, HitTag tag, uint64_t index);

// ---- Calendar (calendar_input_win.cpp) ----

// The shown month, its selected day, the language and the style.
CalendarView calendar_view(const App& app);
// Today's Jalali date from the clock in force.
CivilDate jalali_today();
// Sends the month and the next one when "cal_events" is on and the channel exists.
void request_calendar_months(App& app, const MonthRequest& month);
void step_calendar_month(App& app, int32_t n);
// True when the tag was one of the Calendar page's (43 to 46) and was handled.
bool handle_calendar_click(App& app, HitTag tag, uint64_t payload);

} // namespace orlu

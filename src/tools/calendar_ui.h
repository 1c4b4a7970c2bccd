#pragma once
// The Calendar page's month grid: its geometry (weeks from Saturday, mirrored in Persian),
// the month title, the page's hot areas, stepping between months and the clicks.
// Pure; UI thread in the program, where island/calendar_input_win.cpp applies it to the App.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/i18n.h"
#include "core/jalali.h"
#include "render/hit_target.h"
#include "render/text_measure.h"
#include "tools/calendar.h"

namespace orlu {

// What the page shows and how it looks.
struct CalendarView {
    int32_t year = 1403; // Jalali
    int32_t month = 1;
    uint8_t day = 1; // selected
    UiLanguage language = UiLanguage::English;
    bool floating = false;
};

inline constexpr float CALENDAR_GRID_X = 278;
inline constexpr float CALENDAR_CELL_WIDTH = 164.0f / 7.0f;
inline constexpr float CALENDAR_TITLE_MAX = 120;

// 0 Saturday … 6 Friday for day 1 of a Jalali month.
int32_t calendar_weekday_offset(int32_t year, int32_t month);
// 0 Sunday … 6 Saturday for a Gregorian date (Sakamoto).
int32_t gregorian_weekday(int32_t year, int32_t month, int32_t day);

struct CalendarGrid {
    float origin_x = CALENDAR_GRID_X;
    float origin_y = 55;
    float cell_width = CALENDAR_CELL_WIDTH;
    float cell_height = 17.5f;
    int32_t rows = 5;
};
CalendarGrid calendar_grid_layout(const CalendarView& view);
// The centre of a day's cell; the floating offset is in the grid's origin already.
std::pair<float, float> calendar_day_center(const CalendarView& view, int32_t day);

struct CalendarTitle {
    std::string lead;     // English: "Mehr "; Persian: "مهر ۱۴۰۳"
    std::string trailing; // English: "1403"; Persian: empty
};
CalendarTitle calendar_month_title(const CalendarView& view);
// The title's measured width, at most 120.
float calendar_title_width(const CalendarView& view, const TextMeasurer& measurer);
float calendar_arrow_row_y(const CalendarView& view);

// Left arrow, right arrow, the title (today), then one area per day of the month.
std::vector<HotArea> calendar_hit_regions(const CalendarView& view, float title_width);

// What a step or a jump changed, for the caller to animate and request.
struct CalendarMove {
    bool month_changed = false;
    float slide_direction = 1; // −1 or +1
    bool request = false;      // send the shown month and the next one (when "cal_events" is on)
};
// Shows the month n months away; today's day is selected in today's month, else day 1.
CalendarMove step_calendar_month(CalendarView& view, int32_t n, const CivilDate& today_jalali);
// A click on a target of the page; nothing when the tag is not one of the page's.
std::optional<CalendarMove> calendar_click(CalendarView& view, HitTag tag, uint64_t payload,
                                           const CivilDate& today_jalali);

inline constexpr TextPair JALALI_MONTH_NAMES[12] = {
    {"Farvardin", "فروردین"}, {"Ordibehesht", "اردیبهشت"}, {"Khordad", "خرداد"}, {"Tir", "تیر"},
    {"Mordad", "مرداد"},     {"Shahrivar", "شهریور"},     {"Mehr", "مهر"},      {"Aban", "آبان"},
    {"Azar", "آذر"},         {"Dey", "دی"},               {"Bahman", "بهمن"},   {"Esfand", "اسفند"},
};

// The Calendar page's own texts.
inline constexpr TextPair CALENDAR_TODAY_BADGE = {"Today", "امروز"};
inline constexpr TextPair CALENDAR_DAY_OFF_BADGE = {"Day off", "تعطیل"};
inline constexpr TextPair CALENDAR_LOOKING_UP = {"Looking up occasions…", "در حال گرفتن مناسبت‌ها…"};
inline constexpr TextPair CALENDAR_NO_OCCASIONS = {"No occasions", "مناسبتی ندارد"};
inline constexpr TextPair CALENDAR_MORE = {" more", " مناسبت دیگر"};
// Sunday first.
inline constexpr TextPair WEEKDAY_NAMES[7] = {
    {"Sunday", "یکشنبه"},     {"Monday", "دوشنبه"}, {"Tuesday", "سه‌شنبه"}, {"Wednesday", "چهارشنبه"},
    {"Thursday", "پنج\u200Cشنبه"}, {"Friday", "جمعه"},   {"Saturday", "شنبه"},
};
// Saturday first.
inline constexpr TextPair WEEKDAY_LETTERS[7] = {
    {"S", "ش"}, {"S", "ی"}, {"M", "د"}, {"T", "س"}, {"W", "چ"}, {"T", "پ"}, {"F", "ج"},
};
inline constexpr TextPair GREGORIAN_MONTH_SHORT[12] = {
    {"Jan", "ژانویه"}, {"Feb", "فوریه"}, {"Mar", "مارس"},    {"Apr", "آوریل"},  {"May", "مه"},     {"Jun", "ژوئن"},
    {"Jul", "ژوئیه"},  {"Aug", "اوت"},   {"Sep", "سپتامبر"}, {"Oct", "اکتبر"}, {"Nov", "نوامبر"}, {"Dec", "دسامبر"},
};
inline constexpr TextPair HIJRI_MONTH_NAMES[12] = {
    {"Muharram", "محرم"},        {"Safar", "صفر"},        {"Rabi I", "ربیع‌الاول"},          {"Rabi II", "ربیع‌الثانی"},
    {"Jumada I", "جمادی‌الاول"},  {"Jumada II", "جمادی‌الثانی"}, {"Rajab", "رجب"},            {"Sha'ban", "شعبان"},
    {"Ramadan", "رمضان"},        {"Shawwal", "شوال"},     {"Dhu al-Qa'dah", "ذی‌القعده"}, {"Dhu al-Hijjah", "ذی‌الحجه"},
};

// Whether a day of the shown month is a holiday: a Friday, or one of the month's
// holidays, or a day with a holiday event.
bool calendar_day_is_holiday(const CalendarView& view, const CalendarMonth* month, int32_t day);

} // namespace orlu

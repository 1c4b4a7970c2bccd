/*
 * Works out the calendar page's geometry and reacts to its clicks, without drawing. The grid
 * layout, day centres and hit areas all derive from the view's year, month, language and floating
 * flag, so they agree as long as the same view is passed to each. A click's tag and payload, as
 * set in the hit areas, go to calendar_click, which changes the view in place and returns a move
 * telling the caller what changed.
 */
#include "tools/calendar_ui.h"

#include <algorithm>

namespace orlu {
namespace {

// Plain division rounds toward zero; this rounds down, so floor_div(-1, 12) is -1 rather than 0.
int32_t floor_div(int32_t a, int32_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

bool month_after(int32_t y1, int32_t m1, int32_t y2, int32_t m2) { return y1 != y2 ? y1 > y2 : m1 > m2; }

bool persian(const CalendarView& view) { return view.language == UiLanguage::Persian; }

} // namespace

// Returns 0 for Sunday to 6 for Saturday. January and February count with the year before, which
// puts the leap day at the end of the counted year. For 20 March 2024 the sum is 2024 + 506 − 20 +
// 5 + 2 + 20 = 2537, and the remainder 3 is Wednesday.
int32_t gregorian_weekday(int32_t year, int32_t month, int32_t day) {
    static constexpr int32_t TABLE[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int32_t y = month < 3 ? year - 1 : year;
    int32_t w = (y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400) + TABLE[(month - 1) % 12] + day) % 7;
    return w < 0 ? w + 7 : w;
}

int32_t calendar_weekday_offset(int32_t year, int32_t month) {
    CivilDate g = jalali_to_gregorian(year, month, 1);
    // The added 1 makes the week start on Saturday: 1 Farvardin 1403 is a Wednesday, 3, so its
    // offset is 4.
    return (gregorian_weekday(g.year, g.month, g.day) + 1) % 7;
}

CalendarGrid calendar_grid_layout(const CalendarView& view) {
    CalendarGrid grid;
    grid.origin_y = view.floating ? 63.0f : 55.0f;
    int32_t length = jalali_month_length(view.year, view.month);
    // Adding 6 rounds up to whole weeks: offset 4 with 31 days gives 41 / 7 = 5 rows. Six rows
    // shrink the cells to about 15.8 so the grid stays within 95; five are held at 17.5.
    grid.rows = (calendar_weekday_offset(view.year, view.month) + length + 6) / 7;
    grid.cell_height = std::min(95.0f / static_cast<float>(grid.rows), 17.5f);
    return grid;
}

std::pair<float, float> calendar_day_center(const CalendarView& view, int32_t day) {
    CalendarGrid grid = calendar_grid_layout(view);
    int32_t slot = day - 1 + calendar_weekday_offset(view.year, view.month);
    int32_t column = slot % 7;
    // Persian runs right to left, so the columns are mirrored and Saturday sits at the right:
    // column 4 becomes 2.
    if (persian(view)) column = 6 - column;
    int32_t row = slot / 7;
    return {grid.origin_x + grid.cell_width * (static_cast<float>(column) + 0.5f),
            grid.origin_y + grid.cell_height * (static_cast<float>(row) + 0.5f)};
}

CalendarTitle calendar_month_title(const CalendarView& view) {
    const TextPair& name = JALALI_MONTH_NAMES[std::clamp(view.month, 1, 12) - 1];
    // The Persian title is all in the lead, with the year in Persian digits; otherwise the year is
    // the trailing part and the lead carries the space between them.
    if (persian(view)) return {std::string(name.fa) + " " + persian_digits(std::to_string(view.year)), ""};
    return {std::string(name.en) + " ", std::to_string(view.year)};
}

float calendar_title_width(const CalendarView& view, const TextMeasurer& measurer) {
    CalendarTitle title = calendar_month_title(view);
    float width = measurer.text_width(title.lead + title.trailing, persian(view) ? TextStyle::TitleFa : TextStyle::Title);
    return std::min(width, CALENDAR_TITLE_MAX);
}

float calendar_arrow_row_y(const CalendarView& view) { return view.floating ? 29.0f : 21.0f; }

std::vector<HotArea> calendar_hit_regions(const CalendarView& view, float w) {
    float ya = calendar_arrow_row_y(view);
    std::vector<HotArea> areas;
    // Both arrows are placed from w, the width of the today area, so they move with it. With w =
    // 60 that area ends at 158 and the arrows start at 165 and 189.
    areas.push_back({w + 105, ya - 11, w + 127, ya + 11, {HitTag::CalendarLeft, 0}});
    areas.push_back({w + 129, ya - 11, w + 151, ya + 11, {HitTag::CalendarRight, 0}});
    areas.push_back({98, ya - 11, 98 + w, ya + 11, {HitTag::CalendarToday, 0}});
    CalendarGrid grid = calendar_grid_layout(view);
    int32_t length = jalali_month_length(view.year, view.month);
    for (int32_t day = 1; day <= length; ++day) {
        auto [cx, cy] = calendar_day_center(view, day);
        // Areas cover full cells, so neighbours touch without gaps. The payload is the day number
        // itself, counted from 1, as calendar_click expects.
        areas.push_back({cx - grid.cell_width / 2, cy - grid.cell_height / 2, cx + grid.cell_width / 2,
                         cy + grid.cell_height / 2, {HitTag::CalendarDay, static_cast<uint64_t>(day)}});
    }
    return areas;
}

bool calendar_day_is_holiday(const CalendarView& view, const CalendarMonth* month, int32_t day) {
    int32_t slot = day - 1 + calendar_weekday_offset(view.year, view.month);
    // Slots count from Saturday, so the seventh column is a holiday even when no month data has
    // been loaded.
    if (slot % 7 == 6) return true; // Friday
    if (!month) return false;
    for (uint8_t holiday : month->holidays)
        if (holiday == day) return true;
    for (const CalendarEvent& event : month->events)
        if (event.day == day && event.holiday) return true;
    return false;
}

CalendarMove step_calendar_month(CalendarView& view, int32_t n, const CivilDate& today) {
    // Counts months from zero so that a step crosses years: 1403/1 with n = −1 gives 16835, which
    // is year 1402 and month 12.
    int32_t k = view.year * 12 + (view.month - 1) + n;
    int32_t year = floor_div(k, 12);
    int32_t month = k - year * 12 + 1;
    CalendarMove move;
    move.month_changed = year != view.year || month != view.month;
    move.slide_direction = n < 0 ? -1.0f : 1.0f;
    move.request = true;
    view.year = year;
    view.month = month;
    // The selected day does not carry over, since the new month may be shorter; it becomes today
    // in today's month and 1 elsewhere. The date passed in must be Jalali to compare with the
    // view.
    view.day = static_cast<uint8_t>(year == today.year && month == today.month ? today.day : 1);
    return move;
}

std::optional<CalendarMove> calendar_click(CalendarView& view, HitTag tag, uint64_t payload, const CivilDate& today) {
    int32_t forward = persian(view) ? -1 : 1; // in Persian the left arrow goes forward in time
    switch (tag) {
    case HitTag::CalendarLeft: return step_calendar_month(view, -forward, today);
    case HitTag::CalendarRight: return step_calendar_month(view, forward, today);
    case HitTag::CalendarToday: {
        CalendarMove move;
        move.month_changed = today.year != view.year || today.month != view.month;
        // The direction must be taken before the view is overwritten below. When the month is
        // already shown it comes out as −1, with month_changed false.
        move.slide_direction = month_after(today.year, today.month, view.year, view.month) ? 1.0f : -1.0f;
        move.request = true;
        view.year = today.year;
        view.month = today.month;
        view.day = static_cast<uint8_t>(today.day);
        return move;
    }
    case HitTag::CalendarDay: {
        CalendarMove move;
        int32_t length = jalali_month_length(view.year, view.month);
        // A payload outside the month leaves the selection as it was.
        if (payload >= 1 && payload <= static_cast<uint64_t>(length)) view.day = static_cast<uint8_t>(payload);
        return move;
    }
    default: return std::nullopt;
    }
}

} // namespace orlu

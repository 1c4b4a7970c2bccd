/*
 * Checks the calendar page's geometry and its handling of input without drawing: a test builds a
 * view, passes it to the layout, hit-region or click functions and compares the numbers. The
 * expected positions rest on seven columns sharing a width of 164 from x 278, with five rows of
 * 17.5 from y 55. Stepping and clicking change the view they are given and describe the move in
 * their result, so successive checks on one view depend on their order.
 */
#include "tools/calendar_ui.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

// Leaves the selected day at the view's default; a test that needs a certain day sets it
// afterwards.
CalendarView view_of(int32_t year, int32_t month, UiLanguage language = UiLanguage::English, bool floating = false) {
    CalendarView view;
    view.year = year;
    view.month = month;
    view.language = language;
    view.floating = floating;
    return view;
}

// Gives the same width for every text, which makes the limit on the title width testable without a
// real font.
class FixedMeasurer final : public TextMeasurer {
public:
    explicit FixedMeasurer(float width) : width_(width) {}
    float text_width(std::string_view, TextStyle) const override { return width_; }

private:
    float width_;
};

TEST(CalendarGrid, MonthLengthsAndWeekdayOffsets) {
    struct Case {
        int32_t year, month;
        int32_t length;
        int32_t offset; // 0 Saturday … 6 Friday
        int32_t rows;
    };
    for (Case c : std::initializer_list<Case>{
             {1403, 1, 31, 4, 5},  // 2024-03-20, a Wednesday
             {1403, 2, 31, 0, 5},  // 2024-04-20, a Saturday
             {1403, 7, 30, 1, 5},  // 2024-09-22, a Sunday
             {1404, 1, 31, 6, 6},  // 2025-03-21, a Friday: six rows
             {1403, 12, 30, 4, 5}, // a leap year's Esfand (2025-02-19)
             {1402, 12, 29, 3, 5}, // 2024-02-20
         }) {
        CalendarView view = view_of(c.year, c.month);
        EXPECT_EQ(jalali_month_length(c.year, c.month), c.length) << c.year << "-" << c.month;
        EXPECT_EQ(calendar_weekday_offset(c.year, c.month), c.offset) << c.year << "-" << c.month;
        CalendarGrid grid = calendar_grid_layout(view);
        // The rows must hold the offset plus the days: 4 + 31 = 35 cells just fill five rows,
        // while 6 + 31 = 37 need a sixth.
        EXPECT_EQ(grid.rows, c.rows) << c.year << "-" << c.month;
        // Six rows share a height of 95, about 15.8 each, while five rows take 17.5 each, 87.5
        // together.
        EXPECT_FLOAT_EQ(grid.cell_height, c.rows == 6 ? 95.0f / 6.0f : 17.5f);
        // The title, the two arrows and one area per day.
        EXPECT_EQ(calendar_hit_regions(view, 80).size(), static_cast<size_t>(3 + c.length));
    }
}

TEST(CalendarGrid, SaturdayIsLeftInEnglishAndRightInPersian) {
    auto [x, y] = calendar_day_center(view_of(1403, 2), 1);
    // A column is 164 / 7, about 23.4 wide, and half of it leads to the centre of the first; 8.75
    // is likewise half a row.
    EXPECT_FLOAT_EQ(x, 278 + 164.0f / 7.0f * 0.5f);
    EXPECT_FLOAT_EQ(y, 55 + 8.75f);
    auto [px, py] = calendar_day_center(view_of(1403, 2, UiLanguage::Persian), 1);
    // In Persian the columns are mirrored, so Saturday lies six full columns and a half from the
    // left edge.
    EXPECT_FLOAT_EQ(px, 278 + 164.0f / 7.0f * 6.5f);
    EXPECT_FLOAT_EQ(py, y);
    // Day 9 of Ordibehesht 1403 is a Sunday in the second row.
    auto [x9, y9] = calendar_day_center(view_of(1403, 2), 9);
    EXPECT_FLOAT_EQ(x9, 278 + 164.0f / 7.0f * 1.5f);
    EXPECT_FLOAT_EQ(y9, 55 + 17.5f * 1.5f);
}

TEST(CalendarGrid, TheFloatingStyleMovesTheGridOnce) {
    auto [x, y] = calendar_day_center(view_of(1403, 2), 15);
    auto [fx, fy] = calendar_day_center(view_of(1403, 2, UiLanguage::English, true), 15);
    EXPECT_FLOAT_EQ(fx, x);
    EXPECT_FLOAT_EQ(fy, y + 8);
    auto areas = calendar_hit_regions(view_of(1403, 2, UiLanguage::English, true), 80);
    EXPECT_FLOAT_EQ(areas[0].top, 29 - 11);
    // Three areas come before the days, so day 15 is at index 3 + 14. Its middle must equal the
    // shifted centre; if only one of them moved, or one moved twice, clicks would miss the number
    // shown.
    EXPECT_FLOAT_EQ((areas[3 + 14].top + areas[3 + 14].bottom) / 2, fy);
}

TEST(CalendarGrid, TitlesAndTheArrowsBesideThem) {
    // The lead keeps its closing space because the year follows as a separate piece. In Persian
    // the whole title is in the lead and the trailing part is empty.
    EXPECT_EQ(calendar_month_title(view_of(1403, 7)).lead, "Mehr ");
    EXPECT_EQ(calendar_month_title(view_of(1403, 7)).trailing, "1403");
    CalendarTitle persian = calendar_month_title(view_of(1403, 10, UiLanguage::Persian));
    EXPECT_EQ(persian.lead, "دی ۱۴۰۳");
    EXPECT_EQ(persian.trailing, "");

    // A measured 150 is limited to 120, while 70.5 passes unchanged.
    EXPECT_FLOAT_EQ(calendar_title_width(view_of(1403, 2), FixedMeasurer(150)), 120);
    EXPECT_FLOAT_EQ(calendar_title_width(view_of(1403, 2), FixedMeasurer(70.5f)), 70.5f);
    auto areas = calendar_hit_regions(view_of(1403, 2), 120);
    // The order is left arrow, right arrow, title, then the days from 1. The title ends at 218, 7
    // before the left arrow, and the arrows are 2 apart.
    EXPECT_EQ(areas[0].target.tag, HitTag::CalendarLeft);
    EXPECT_FLOAT_EQ(areas[0].left, 225);
    EXPECT_FLOAT_EQ(areas[0].right, 247);
    EXPECT_EQ(areas[1].target.tag, HitTag::CalendarRight);
    EXPECT_FLOAT_EQ(areas[1].left, 249);
    EXPECT_EQ(areas[2].target.tag, HitTag::CalendarToday);
    EXPECT_FLOAT_EQ(areas[2].right, 218);
    EXPECT_EQ(areas[3].target.tag, HitTag::CalendarDay);
    EXPECT_EQ(areas[3].target.index, 1u);
}

TEST(CalendarStepping, AcrossYearsWithTodaySelectedInItsMonth) {
    const CivilDate today{1403, 1, 17};
    CalendarView view = view_of(1402, 12);
    view.day = 29;
    CalendarMove forward = step_calendar_month(view, 1, today);
    EXPECT_EQ(view.year, 1403);
    EXPECT_EQ(view.month, 1);
    // The new month is today's month, so the 17th is selected and the 29 from before is not
    // carried over.
    EXPECT_EQ(view.day, 17);
    EXPECT_TRUE(forward.month_changed);
    EXPECT_FLOAT_EQ(forward.slide_direction, 1);

    CalendarMove back = step_calendar_month(view, -1, today);
    EXPECT_EQ(view.year, 1402);
    EXPECT_EQ(view.month, 12);
    // Today is not in Esfand 1402, so the selection falls back to the first day.
    EXPECT_EQ(view.day, 1);
    EXPECT_FLOAT_EQ(back.slide_direction, -1);
}

TEST(CalendarClicks, ArrowsSwapTheirMeaningInPersian) {
    const CivilDate today{1403, 7, 20};
    CalendarView english = view_of(1403, 7);
    calendar_click(english, HitTag::CalendarLeft, 0, today);
    EXPECT_EQ(english.month, 6);
    CalendarView persian = view_of(1403, 7, UiLanguage::Persian);
    calendar_click(persian, HitTag::CalendarLeft, 0, today);
    // The same left arrow that went back to month 6 in English goes forward to month 8 in Persian;
    // two clicks on the right one then lead through 7 to 6.
    EXPECT_EQ(persian.month, 8);
    calendar_click(persian, HitTag::CalendarRight, 0, today);
    calendar_click(persian, HitTag::CalendarRight, 0, today);
    EXPECT_EQ(persian.month, 6);
}

TEST(CalendarClicks, TheTitleJumpsToTodayAndTheDaysSelect) {
    const CivilDate today{1403, 7, 20};
    CalendarView view = view_of(1402, 3);
    auto jump = calendar_click(view, HitTag::CalendarToday, 0, today);
    ASSERT_TRUE(jump);
    EXPECT_TRUE(jump->month_changed);
    // Today lies after Khordad 1402, so the page slides forward; the direction follows from
    // comparing the months.
    EXPECT_FLOAT_EQ(jump->slide_direction, 1);
    EXPECT_EQ(view.month, 7);
    EXPECT_EQ(view.day, 20);

    view.day = 3;
    auto again = calendar_click(view, HitTag::CalendarToday, 0, today);
    EXPECT_FALSE(again->month_changed);
    EXPECT_TRUE(again->request); // the two requests go out even so
    EXPECT_EQ(view.day, 20);

    auto pick = calendar_click(view, HitTag::CalendarDay, 9, today);
    ASSERT_TRUE(pick);
    // Selecting a day stays within the month on show, so there is nothing to ask for.
    EXPECT_FALSE(pick->request);
    EXPECT_EQ(view.day, 9);
    calendar_click(view, HitTag::CalendarDay, 31, today); // Mehr has 30 days
    EXPECT_EQ(view.day, 9);

    // A target that is not part of the calendar gives an empty result, not a move without changes.
    EXPECT_FALSE(calendar_click(view, HitTag::AskInput, 0, today));
}

// The page's Persian texts with the zero-width non-joiners of standard orthography put back.
TEST(CalendarPageTexts, PersianTextsKeepTheirNonJoiners) {
    // The non-joiner U+200C is invisible in an editor, so it is written as an escape here, where a
    // lost one would otherwise go unnoticed.
    EXPECT_EQ(CALENDAR_LOOKING_UP.fa, "در حال گرفتن مناسبت\u200Cها…");
    EXPECT_EQ(WEEKDAY_NAMES[2].fa, "سه\u200Cشنبه");
    EXPECT_EQ(HIJRI_MONTH_NAMES[2].fa, "ربیع\u200Cالاول");
    EXPECT_EQ(HIJRI_MONTH_NAMES[3].fa, "ربیع\u200Cالثانی");
    EXPECT_EQ(HIJRI_MONTH_NAMES[4].fa, "جمادی\u200Cالاول");
    EXPECT_EQ(HIJRI_MONTH_NAMES[5].fa, "جمادی\u200Cالثانی");
    EXPECT_EQ(HIJRI_MONTH_NAMES[10].fa, "ذی\u200Cالقعده");
    EXPECT_EQ(HIJRI_MONTH_NAMES[11].fa, "ذی\u200Cالحجه");
}

TEST(CalendarHolidays, FridaysMonthHolidaysAndHolidayEvents) {
    CalendarView view = view_of(1403, 2); // day 1 is a Saturday, so day 7 is a Friday
    // Without month data, as before it has arrived, Fridays still count as holidays.
    EXPECT_TRUE(calendar_day_is_holiday(view, nullptr, 7));
    EXPECT_FALSE(calendar_day_is_holiday(view, nullptr, 8));
    CalendarMonth month{{8}, {{9, "Off", true}, {10, "On", false}}, {}};
    EXPECT_TRUE(calendar_day_is_holiday(view, &month, 8));
    // Day 9 is missing from the month's holiday list, so its event's flag alone makes it one; day
    // 10 has an event without the flag and stays a working day.
    EXPECT_TRUE(calendar_day_is_holiday(view, &month, 9));
    EXPECT_FALSE(calendar_day_is_holiday(view, &month, 10));
}

} // namespace
} // namespace orlu

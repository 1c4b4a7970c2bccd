#include "render/date_line.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(DateLine, DateTextByCalendarLanguageAndDigits) {
    LocalTime monday{.year = 2026, .month = 12, .day = 14, .hour = 9, .minute = 5, .weekday = 1};
    LocalTime nowruz{.year = 2025, .month = 3, .day = 21, .weekday = 5};
    struct Case {
        LocalTime time;
        CalendarKind calendar;
        UiLanguage language;
        bool fa_digits;
        std::string expected;
    };
    const Case cases[] = {
        {monday, CalendarKind::Gregorian, UiLanguage::English, false, "Mon 14 Dec 2026"},
        {monday, CalendarKind::Gregorian, UiLanguage::English, true, "Mon ۱۴ Dec ۲۰۲۶"},
        {nowruz, CalendarKind::Jalali, UiLanguage::English, false, "Fri 1 Farvardin 1404"},
        {nowruz, CalendarKind::Jalali, UiLanguage::Persian, false, "جمعه ۱ فروردین ۱۴۰۴"},
        {monday, CalendarKind::Gregorian, UiLanguage::Persian, false, "دوشنبه ۱۴ دسامبر ۲۰۲۶"},
    };
    for (const Case& c : cases) EXPECT_EQ(date_text(c.time, c.calendar, c.language, c.fa_digits), c.expected);
}

TEST(DateLine, RangesCountUtf16Units) {
    DateLine plain = compose_date_line("Mon 14 Dec 2026", "09:05", "");
    EXPECT_EQ(plain.text, "Mon 14 Dec 2026   09:05");
    EXPECT_EQ(plain.date_units, 18u);
    EXPECT_EQ(plain.time_units, 5u);
    EXPECT_FALSE(plain.has_marker);

    DateLine marked = compose_date_line("دوشنبه", "۹:۰۵", "AM");
    EXPECT_EQ(marked.text, "دوشنبه   ۹:۰۵ AM");
    EXPECT_EQ(marked.date_units, 9u);
    EXPECT_EQ(marked.time_units, 4u);
    EXPECT_TRUE(marked.has_marker);
    EXPECT_EQ(utf16_length("\xF0\x9F\x98\x80"), 2u);
}

} // namespace
} // namespace orlu

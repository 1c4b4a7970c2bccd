#include "tools/quick_dates.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(AskDates, ThreeNumbersYearFirst) {
    struct Case {
        const char* text;
        CivilDate date;
    };
    const Case cases[] = {
        {"1405/9/3", {1405, 9, 3}},       {"2026-12-14", {2026, 12, 14}}, {"1403.1.1", {1403, 1, 1}},
        {" 1405 / 9 / 3 ", {1405, 9, 3}}, {"+1405/9/3", {1405, 9, 3}},    {"1405/09/03", {1405, 9, 3}},
        {"1300/0/99", {1300, 0, 99}},     {"2400/13/-1", {2400, 13, -1}}, // months and days are checked later
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_date_numbers(c.text), c.date) << c.text;
    for (const char* text : {"3/9/1405", "12/4/2", "1/2", "1405/9", "1405/9/3/1", "2026-12-14-", "1299/1/1",
                             "2401/1/1", "1405//3", "1405/9/x", "1405/9/99999999999", "1405-9/3", "1405/ /3"})
        EXPECT_FALSE(parse_date_numbers(text)) << text;
}

TEST(AskDates, IntListPiecesAreSignedInt32) {
    EXPECT_EQ(parse_int_list("1,-2, +3", ','), (std::vector<int32_t>{1, -2, 3}));
    EXPECT_EQ(parse_int_list("2147483647/-2147483648", '/'), (std::vector<int32_t>{2147483647, INT32_MIN}));
    for (const char* text : {"1//2", "2147483648", "+", "-", "1 2", ""})
        EXPECT_FALSE(parse_int_list(text, '/')) << text;
}

TEST(AskDates, WeekdaysBySakamotosRule) {
    EXPECT_EQ(weekday_of({2000, 1, 1}), 6);   // Saturday
    EXPECT_EQ(weekday_of({2024, 2, 29}), 4);  // Thursday
    EXPECT_EQ(weekday_of({2026, 12, 14}), 1); // Monday
    EXPECT_EQ(weekday_of({1700, 1, 1}), 5);   // Friday
    EXPECT_EQ(weekday_of({2400, 12, 31}), 0); // Sunday
}

TEST(AskDates, DescribeInBothLanguages) {
    auto typed_gregorian = describe_date({2026, 12, 14}, DateTyped::Gregorian, UiLanguage::English);
    EXPECT_EQ(typed_gregorian.title, "23 Azar 1405");
    EXPECT_EQ(typed_gregorian.subtitle, "Monday \u00B7 14 Dec 2026");
    EXPECT_EQ(typed_gregorian.copy_text, "23 Azar 1405");
    EXPECT_EQ(typed_gregorian.kind, AskKind::Date);

    auto typed_jalali = describe_date({2026, 12, 14}, DateTyped::Jalali, UiLanguage::English);
    EXPECT_EQ(typed_jalali.title, "14 Dec 2026");
    EXPECT_EQ(typed_jalali.subtitle, "Monday \u00B7 23 Azar 1405");
    EXPECT_EQ(typed_jalali.copy_text, "14 Dec 2026");

    auto persian = describe_date({2026, 12, 14}, DateTyped::Gregorian, UiLanguage::Persian);
    EXPECT_EQ(persian.title, "23 آذر 1405");
    EXPECT_EQ(persian.subtitle, "دوشنبه، 14 دسامبر 2026");

    auto nowruz = describe_date({2024, 3, 20}, DateTyped::Gregorian, UiLanguage::English);
    EXPECT_EQ(nowruz.title, "1 Farvardin 1403");
    EXPECT_EQ(nowruz.subtitle, "Wednesday \u00B7 20 Mar 2024");
}

} // namespace
} // namespace orlu

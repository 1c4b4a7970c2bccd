#include "core/jalali.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

struct DatePair {
    CivilDate gregorian;
    CivilDate jalali;
};

TEST(Jalali, KnownDatesConvertBothWays) {
    const DatePair cases[] = {
        {{2024, 3, 20}, {1403, 1, 1}}, // Nowruz
        {{2025, 3, 21}, {1404, 1, 1}},   {{2000, 1, 1}, {1378, 10, 11}},
        {{2026, 12, 14}, {1405, 9, 23}}, {{2021, 3, 20}, {1399, 12, 30}}, // 30 Esfand of a leap year
        {{2025, 3, 20}, {1403, 12, 30}}, {{2024, 2, 29}, {1402, 12, 10}},
        {{1900, 3, 1}, {1278, 12, 10}}, // the Gregorian 1900 is no leap year
    };
    for (const auto& c : cases) {
        const auto& g = c.gregorian;
        const auto& j = c.jalali;
        EXPECT_EQ(gregorian_to_jalali(g.year, g.month, g.day), j) << g.year << "-" << g.month << "-" << g.day;
        EXPECT_EQ(jalali_to_gregorian(j.year, j.month, j.day), g) << j.year << "/" << j.month << "/" << j.day;
    }
}

TEST(Jalali, EveryDayFrom1900To2200SurvivesTheRoundTrip) {
    CivilDate previous_jalali{};
    for (int32_t year = 1900; year <= 2200; ++year) {
        for (int32_t month = 1; month <= 12; ++month) {
            for (int32_t day = 1; day <= gregorian_month_length(year, month); ++day) {
                CivilDate j = gregorian_to_jalali(year, month, day);
                ASSERT_EQ(jalali_to_gregorian(j.year, j.month, j.day), (CivilDate{year, month, day}))
                    << year << "-" << month << "-" << day;
                ASSERT_GE(j.day, 1);
                ASSERT_LE(j.day, jalali_month_length(j.year, j.month));
                // Consecutive days are consecutive Jalali days: nothing is skipped or repeated.
                if (previous_jalali.year != 0) {
                    bool next_day = j.year == previous_jalali.year && j.month == previous_jalali.month &&
                                    j.day == previous_jalali.day + 1;
                    bool next_month =
                        j.day == 1 &&
                        ((j.year == previous_jalali.year && j.month == previous_jalali.month + 1) ||
                         (j.year == previous_jalali.year + 1 && j.month == 1 && previous_jalali.month == 12));
                    ASSERT_TRUE(next_day || next_month) << year << "-" << month << "-" << day;
                }
                previous_jalali = j;
            }
        }
    }
}

TEST(Jalali, EsfandHasThirtyDaysOnlyInLeapYears) {
    const std::pair<int32_t, bool> years[] = {{1399, true},  {1400, false}, {1403, true},
                                              {1404, false}, {1408, true},  {1375, true}};
    for (auto [year, leap] : years) {
        EXPECT_EQ(is_jalali_leap_year(year), leap) << year;
        EXPECT_EQ(jalali_month_length(year, 12), leap ? 30 : 29) << year;
        // The last day of Esfand converts and converts back in either kind of year.
        int32_t last = jalali_month_length(year, 12);
        CivilDate g = jalali_to_gregorian(year, 12, last);
        EXPECT_EQ(gregorian_to_jalali(g.year, g.month, g.day), (CivilDate{year, 12, last})) << year;
        // The day after it is Nowruz.
        CivilDate next = jalali_to_gregorian(year + 1, 1, 1);
        EXPECT_EQ(gregorian_to_jalali(next.year, next.month, next.day - 1), (CivilDate{year, 12, last}));
    }
    EXPECT_EQ(jalali_month_length(1403, 6), 31);
    EXPECT_EQ(jalali_month_length(1403, 7), 30);
    EXPECT_EQ(jalali_month_length(1403, 13), 0);
    EXPECT_EQ(gregorian_month_length(2024, 2), 29);
    EXPECT_EQ(gregorian_month_length(2100, 2), 28);
    EXPECT_EQ(gregorian_month_length(2000, 2), 29);
}

TEST(PersianDigits, OnlyAsciiDigitsChange) {
    EXPECT_EQ(persian_digits("v0.2.0"), "v\xDB\xB0.\xDB\xB2.\xDB\xB0");
    EXPECT_EQ(persian_digits(""), "");
    EXPECT_EQ(persian_digits("0123456789"),
              "\xDB\xB0\xDB\xB1\xDB\xB2\xDB\xB3\xDB\xB4\xDB\xB5\xDB\xB6\xDB\xB7\xDB\xB8\xDB\xB9");
    // Persian and Arabic-Indic digits and other letters are copied unchanged.
    EXPECT_EQ(persian_digits("\xDB\xB5 \xD9\xA5 \xD8\xB3 7"), "\xDB\xB5 \xD9\xA5 \xD8\xB3 \xDB\xB7");
}

TEST(PersianDigits, LocalizeFollowsLanguageSettingAndLetters) {
    const std::string persian_25 = "\xDB\xB2\xDB\xB5%";
    struct Case {
        UiLanguage language;
        PersianDigits setting;
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {UiLanguage::Persian, PersianDigits::Off, "25%", persian_25},
        {UiLanguage::Persian, PersianDigits::Off, "CPU 25%", "CPU 25%"},
        {UiLanguage::Persian, PersianDigits::On, "25%", persian_25},
        {UiLanguage::Persian, PersianDigits::On, "CPU 25%", "CPU " + persian_25},
        {UiLanguage::English, PersianDigits::Off, "25%", "25%"},
        {UiLanguage::English, PersianDigits::Off, "CPU 25%", "CPU 25%"},
        {UiLanguage::English, PersianDigits::On, "CPU 25%", "CPU " + persian_25},
        // Persian letters are no ASCII letters.
        {UiLanguage::Persian, PersianDigits::Off, "25 \xD8\xB3", "\xDB\xB2\xDB\xB5 \xD8\xB3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localize_digits(c.text, c.language, c.setting), c.expected) << c.text;
}

} // namespace
} // namespace orlu

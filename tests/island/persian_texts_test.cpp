// The Persian texts that standard orthography writes with a zero-width non-joiner
// (U+200C): the "می" and "نمی" prefixes, compounds such as سه‌شنبه, پنج‌شنبه, به‌روز and
// the "میلی" and "سانتی" units. Each corrected text is listed here where the program uses it.
#include <gtest/gtest.h>

#include "island/launch_mode.h"
#include "render/date_line.h"
#include "tools/calendar_ui.h"
#include "tools/quick.h"
#include "tools/quick_dates.h"
#include "tools/quick_units.h"

namespace orlu {
namespace {

#define ZWNJ "\u200C"

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

TEST(PersianTexts, EachCorrectedTextHasItsNonJoiner) {
    struct Case {
        const char* where;
        std::string text;
        std::string_view expected; // the whole text, or the part of it that was corrected
    };
    std::string_view keys[] = {"Ctrl+Alt+T"};
    RatesMap rates{{"USD", 1.0}, {"EUR", 0.92}};
    const Case cases[] = {
        {"date line: Tuesday", std::string(WEEKDAYS_FA[2]), "سه" ZWNJ "شنبه"},
        {"date line: Thursday", std::string(WEEKDAYS_FA[4]), "پنج" ZWNJ "شنبه"},
        {"calendar: Tuesday", std::string(WEEKDAY_NAMES[2].fa), "سه" ZWNJ "شنبه"},
        {"calendar: Thursday", std::string(WEEKDAY_NAMES[4].fa), "پنج" ZWNJ "شنبه"},
        {"Ask date: Tuesday", describe_date({2026, 12, 15}, DateTyped::Gregorian, UiLanguage::Persian).subtitle,
         "سه" ZWNJ "شنبه"},
        {"Ask date: Thursday", describe_date({2026, 12, 17}, DateTyped::Gregorian, UiLanguage::Persian).subtitle,
         "پنج" ZWNJ "شنبه"},
        {"Ask: translation off", std::string(TRANSLATION_OFF_MESSAGE.fa), "فرستاده می" ZWNJ "شود"},
        {"Ask: exchange-rate note", convert_currency(1, "USD", "EUR", rates, 1765670400, UiLanguage::Persian)->subtitle,
         "به" ZWNJ "روز شده"},
        {"hotkey balloon", hotkey_conflict_balloon(keys, UiLanguage::Persian).text,
         "Ctrl+Alt+T دست برنامهٔ دیگری است و کار نمی" ZWNJ "کند."},
    };
    for (const Case& c : cases) EXPECT_TRUE(contains(c.text, c.expected)) << c.where << ": " << c.text;
}

TEST(PersianTexts, UnitNamesAreKnownWithAndWithoutTheNonJoiner) {
    struct Case {
        const char* with_joiner;
        const char* without;
        const char* unit;
    };
    const Case cases[] = {
        {"سانتی" ZWNJ "متر", "سانتیمتر", "cm"},   {"میلی" ZWNJ "متر", "میلیمتر", "mm"},
        {"میلی" ZWNJ "گرم", "میلیگرم", "mg"},     {"میلی" ZWNJ "لیتر", "میلیلیتر", "ml"},
        {"سانتی" ZWNJ "گراد", "سانتیگراد", "c"},  {"میلی" ZWNJ "ثانیه", "میلیثانیه", "ms"},
    };
    for (const Case& c : cases) {
        const UnitDef* unit = find_unit(c.unit);
        ASSERT_NE(unit, nullptr) << c.unit;
        EXPECT_EQ(find_unit(c.with_joiner), unit) << c.unit;
        EXPECT_EQ(find_unit(c.without), unit) << c.unit;
    }
}

} // namespace
} // namespace orlu

#include "tools/quick_units.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

struct ConvertCase {
    const char* text;
    const char* title;
    const char* subtitle;
    const char* copy;
};

void expect_conversions(const ConvertCase* begin, const ConvertCase* end) {
    for (const ConvertCase* c = begin; c != end; ++c) {
        auto answer = convert_units(c->text);
        ASSERT_TRUE(answer) << c->text;
        EXPECT_EQ(answer->title, c->title) << c->text;
        EXPECT_EQ(answer->subtitle, c->subtitle) << c->text;
        EXPECT_EQ(answer->copy_text, c->copy) << c->text;
        EXPECT_EQ(answer->kind, AskKind::Convert) << c->text;
    }
}

TEST(AskUnits, ConversionsInEveryCategory) {
    const ConvertCase cases[] = {
        {"5 km in mi", "3.106855961 mi", "5 km", "3.106855961"},
        {"5 in to cm", "12.7 cm", "5 in", "12.7"},
        {"2 ft in in", "24 in", "2 ft", "24"},
        {"1 inch in cm", "2.54 cm", "1 inch", "2.54"},
        {"3 \" to cm", "7.62 cm", "3 in", "7.62"},
        {"10 pounds in kg", "4.5359237 kg", "10 lb", "4.5359237"},
        {"2 kilo to g", "2,000 g", "2 kilo", "2000"},
        {"1 gal in l", "3.785411784 l", "1 gal", "3.785411784"},
        {"2 cup to ml", "473.176473 ml", "2 cup", "473.176473"},
        {"100 km/h in mph", "62.13711922 mph", "100 km/h", "62.13711922"},
        {"10 knots to m/s", "5.14444 m/s", "10 kn", "5.14444"},
        {"1024 mib in gib", "1 gib", "1,024 mib", "1"},
        {"1 gb in mb", "1,000 mb", "1 gb", "1000"},
        {"8 bits in b", "1 b", "8 bits", "1"},
        {"5 ms in s", "0.005 s", "5 ms", "0.005"},
        {"3 hrs in min", "180 min", "3 hrs", "180"},
        {"2 weeks in days", "14 days", "2 wk", "14"},
        {"km to m", "1,000 m", "1 km", "1000"},
        {"-km to m", "1,000 m", "1 km", "1000"},
        {"-5 m to cm", "-500 cm", "-5 m", "-500"},
        {"1.5 kms to m", "1,500 m", "1.5 kms", "1500"},
        {"5 ft. to in.", "60 in", "5 ft", "60"},
        {"5 km -> m", "5,000 m", "5 km", "5000"},
        {"5 km=>m", "5,000 m", "5 km", "5000"},
        {"5 km = m", "5,000 m", "5 km", "5000"},
        {"5 km→m", "5,000 m", "5 km", "5000"},
        {"5 KM INTO M", "5,000 m", "5 km", "5000"},
        {"2 کیلومتر به متر", "2,000 m", "2 km", "2000"},
    };
    expect_conversions(std::begin(cases), std::end(cases));
}

TEST(AskUnits, Temperature) {
    const ConvertCase cases[] = {
        {"100 c to f", "212 \u00B0F", "100 \u00B0C", "212"},
        {"100 celsius to fahrenheit", "212 f", "100 c", "212"},
        {"0 k to c", "-273.15 \u00B0C", "0 \u00B0K", "-273.15"},
        {"32 \u00B0f in \u00B0c", "0 \u00B0C", "32 \u00B0F", "0"},
        {"98.6 فارنهایت به سانتیگراد", "37 c", "98.6 f", "37"},
        {"0 c to kelvin", "273.15 k", "0 \u00B0C", "273.15"},
        {"300 کلوین to c", "26.85 \u00B0C", "300 k", "26.85"},
    };
    expect_conversions(std::begin(cases), std::end(cases));
}

TEST(AskUnits, TextsThatAreNoConversion) {
    for (const char* text : {"1 km in kg", "km to kg", "100 to km", "100 in in cm", "5 xyz to m", "5 km to",
                             "to m", "5 km", "1.2.3 km to m", "5 km in "})
        EXPECT_FALSE(convert_units(text)) << text;
    // A result too large for a double is no answer rather than "inf".
    EXPECT_FALSE(convert_units("1" + std::string(300, '0') + " tb to bit"));
}

TEST(AskUnits, SplitTakesTheSeparatorThatStartsFurthestRight) {
    auto five_in = split_conversion("5 in to cm");
    ASSERT_TRUE(five_in);
    EXPECT_EQ(five_in->left, "5 in");
    EXPECT_EQ(five_in->right, "cm");
    auto inch = split_conversion("1 Inch IN CM");
    ASSERT_TRUE(inch);
    EXPECT_EQ(inch->left, "1 inch");
    EXPECT_EQ(inch->right, "cm");
    auto first_only = split_conversion("100 in in cm"); // only the first " in " counts
    ASSERT_TRUE(first_only);
    EXPECT_EQ(first_only->left, "100");
    EXPECT_EQ(first_only->right, "in cm");
    EXPECT_FALSE(split_conversion("5 km"));
    EXPECT_FALSE(split_conversion(" to m"));
}

TEST(AskUnits, AmountAndUnit) {
    struct Case {
        const char* text;
        double amount;
        const char* unit;
    };
    const Case cases[] = {
        {"5 km", 5, "km"},  {"km", 1, "km"},    {"-km", 1, "km"},    {"+2.5kg", 2.5, "kg"},
        {".5 l", 0.5, "l"}, {" 7  m ", 7, "m"}, {"- 3 m", 1, "3 m"}, {"$", 1, "$"},
    };
    for (const auto& c : cases) {
        auto split = split_amount_and_unit(c.text);
        ASSERT_TRUE(split) << c.text;
        EXPECT_EQ(split->amount, c.amount) << c.text;
        EXPECT_EQ(split->unit, c.unit) << c.text;
    }
    for (const char* text : {"100", "1.2.3 km", "", "-", ". km"})
        EXPECT_FALSE(split_amount_and_unit(text)) << text;
}

TEST(AskUnits, FindUnitPrefersExactAliasesOverPlurals) {
    auto name_of = [](std::string_view text) -> std::string_view {
        const UnitDef* unit = find_unit(text);
        return unit ? unit->aliases[0] : "none";
    };
    EXPECT_EQ(name_of("ms"), "ms"); // the millisecond, never metres
    EXPECT_EQ(name_of("kms"), "km");
    EXPECT_EQ(name_of("mins"), "min");
    EXPECT_EQ(name_of("pounds"), "lb");
    EXPECT_EQ(name_of("ft..."), "ft");
    EXPECT_EQ(name_of(" KM "), "km");
    EXPECT_EQ(name_of("\u00B0C"), "c");
    EXPECT_EQ(name_of("پا"), "ft");
    EXPECT_EQ(name_of("s"), "s");
    EXPECT_EQ(name_of("ss"), "s");
    EXPECT_EQ(name_of("sss"), "none");
    EXPECT_EQ(name_of(""), "none");
}

TEST(AskCurrency, CodesWordsAndSymbols) {
    struct Case {
        const char* text;
        const char* code;
    };
    const Case cases[] = {
        {"usd", "USD"},   {"$", "USD"},     {"Dollars", "USD"},  {"دلار", "USD"},          {"\u20AC", "EUR"},
        {"euros", "EUR"}, {"£", "GBP"},     {"sterling", "GBP"}, {"پوند استرلینگ", "GBP"}, {"¥", "JPY"},
        {"yen", "JPY"},   {"lira", "TRY"},  {"یوان", "CNY"},     {"ruble", "RUB"},         {"rupee", "INR"},
        {"درهم", "AED"},  {" uah ", "UAH"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_currency_code(c.text), c.code) << c.text;
    for (const char* text : {"pound", "پوند", "irr", "xyz", "", "us d"})
        EXPECT_FALSE(parse_currency_code(text)) << text;
    for (const char* text : {"irr", "Rial", "rials", "TOMAN", "tomans", "ریال", "تومان", " rial "})
        EXPECT_TRUE(is_rial_or_toman(text)) << text;
    EXPECT_FALSE(is_rial_or_toman("usd"));
}

TEST(AskCurrency, AnswersWithTheRatesAndTheirUtcDate) {
    const RatesMap rates = {{"USD", 1}, {"EUR", 0.92}, {"JPY", 156}, {"KWD", 0.3}, {"IDR", 16000}};
    const int64_t rates_time = 1797206400 + 86399; // 2026-12-14T23:59:59Z
    struct Case {
        double amount;
        const char* from;
        const char* to;
        const char* title;
        const char* subtitle;
        const char* copy;
    };
    const Case cases[] = {
        {100, "USD", "EUR", "92.00 EUR", "1 USD = 0.92 EUR \u00B7 rates of 2026-12-14", "92"},
        {1, "JPY", "USD", "0.0064102564 USD", "1 JPY = 0.0064102564 USD \u00B7 rates of 2026-12-14",
         "0.0064102564"},
        {0.1, "IDR", "KWD", "0.000001875 KWD", "1 IDR = 0.00001875 KWD \u00B7 rates of 2026-12-14",
         "0.000001875"},
        {1000, "USD", "IDR", "16,000,000.00 IDR", "1 USD = 16,000 IDR \u00B7 rates of 2026-12-14",
         "16000000"},
        {-5, "EUR", "USD", "-5.43 USD", "1 EUR = 1.086956522 USD \u00B7 rates of 2026-12-14", "-5.43"},
        {10.5, "USD", "USD", "10.50 USD", "1 USD = 1 USD \u00B7 rates of 2026-12-14", "10.5"},
        {0, "USD", "EUR", "0 EUR", "1 USD = 0.92 EUR \u00B7 rates of 2026-12-14", "0"},
    };
    for (const auto& c : cases) {
        auto answer = convert_currency(c.amount, c.from, c.to, rates, rates_time, UiLanguage::English);
        ASSERT_TRUE(answer) << c.from << c.to;
        EXPECT_EQ(answer->title, c.title);
        EXPECT_EQ(answer->subtitle, c.subtitle);
        EXPECT_EQ(answer->copy_text, c.copy);
        EXPECT_EQ(answer->kind, AskKind::Currency);
    }
    auto persian = convert_currency(100, "USD", "EUR", rates, rates_time, UiLanguage::Persian);
    ASSERT_TRUE(persian);
    EXPECT_EQ(persian->subtitle, "1 USD = 0.92 EUR، به‌روز شده 2026-12-14");
    EXPECT_FALSE(convert_currency(1, "USD", "GBP", rates, rates_time, UiLanguage::English));
    EXPECT_FALSE(convert_currency(1, "USD", "EUR", RatesMap{}, rates_time, UiLanguage::English));
    EXPECT_FALSE(convert_currency(1, "EUR", "USD", RatesMap{{"USD", 1}, {"EUR", 0}}, 0, UiLanguage::English));
}

TEST(AskCurrency, UtcDateByDayArithmetic) {
    EXPECT_EQ(utc_date_text(0), "1970-01-01");
    EXPECT_EQ(utc_date_text(-1), "1969-12-31");
    EXPECT_EQ(utc_date_text(951782400), "2000-02-29");
    EXPECT_EQ(utc_date_text(1797292799), "2026-12-14");
    EXPECT_EQ(utc_date_text(1797292800), "2026-12-15");
    EXPECT_EQ(utc_date_text(4107542400), "2100-03-01");
    EXPECT_EQ(utc_date_text(-62135596800), "0001-01-01");
}

} // namespace
} // namespace orlu

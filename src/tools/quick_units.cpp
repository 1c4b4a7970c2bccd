#include "tools/quick_units.h"

#include <charconv>
#include <cmath>

#include "core/text.h"
#include "tools/quick_calc.h"

namespace orlu {

const std::array<UnitDef, 44> UNITS = {{
    {{"m", "meter", "metre", "متر"}, 1, UnitCategory::Length},
    {{"km", "kilometer", "kilometre", "کیلومتر"}, 1000, UnitCategory::Length},
    {{"cm", "centimeter", "centimetre", "سانتیمتر", "سانتی‌متر"}, 0.01, UnitCategory::Length},
    {{"mm", "millimeter", "millimetre", "میلیمتر", "میلی‌متر"}, 0.001, UnitCategory::Length},
    {{"mi", "mile", "miles", "مایل"}, 1609.344, UnitCategory::Length},
    {{"yd", "yard", "yards"}, 0.9144, UnitCategory::Length},
    {{"ft", "foot", "feet", "فوت", "پا"}, 0.3048, UnitCategory::Length},
    {{"in", "inch", "inches", "\"", "اینچ"}, 0.0254, UnitCategory::Length},
    {{"kg", "kilogram", "kilo", "کیلو", "کیلوگرم"}, 1, UnitCategory::Mass},
    {{"g", "gram", "گرم"}, 0.001, UnitCategory::Mass},
    {{"mg", "milligram", "میلیگرم", "میلی‌گرم"}, 0.000001, UnitCategory::Mass},
    {{"t", "tonne", "ton", "تن"}, 1000, UnitCategory::Mass},
    {{"lb", "lbs", "pound", "پوند"}, 0.45359237, UnitCategory::Mass},
    {{"oz", "ounce", "اونس"}, 0.028349523, UnitCategory::Mass},
    {{"l", "liter", "litre", "لیتر"}, 1, UnitCategory::Volume},
    {{"ml", "milliliter", "millilitre", "میلیلیتر", "میلی‌لیتر"}, 0.001, UnitCategory::Volume},
    {{"gal", "gallon", "گالن"}, 3.785411784, UnitCategory::Volume},
    {{"cup"}, 0.2365882365, UnitCategory::Volume},
    {{"tbsp"}, 0.0147867648, UnitCategory::Volume},
    {{"tsp"}, 0.0049289216, UnitCategory::Volume},
    {{"c", "celsius", "°c", "سانتیگراد", "سانتی‌گراد"}, 0, UnitCategory::Temperature},
    {{"f", "fahrenheit", "°f", "فارنهایت"}, 0, UnitCategory::Temperature},
    {{"k", "kelvin", "کلوین"}, 0, UnitCategory::Temperature},
    {{"m/s", "mps"}, 1, UnitCategory::Speed},
    {{"km/h", "kph", "kmh", "kmph"}, 0.2777777777777778, UnitCategory::Speed},
    {{"mph", "mi/h"}, 0.44704, UnitCategory::Speed},
    {{"kn", "knot", "knots"}, 0.514444, UnitCategory::Speed},
    {{"ft/s", "fps"}, 0.3048, UnitCategory::Speed},
    {{"bit", "bits"}, 0.125, UnitCategory::Data},
    {{"b", "byte", "bytes", "بایت"}, 1, UnitCategory::Data},
    {{"kb", "kilobyte", "kilobytes", "کیلوبایت"}, 1e3, UnitCategory::Data},
    {{"mb", "megabyte", "megabytes", "مگابایت"}, 1e6, UnitCategory::Data},
    {{"gb", "gigabyte", "gigabytes", "گیگابایت"}, 1e9, UnitCategory::Data},
    {{"tb", "terabyte", "terabytes", "ترابایت"}, 1e12, UnitCategory::Data},
    {{"kib"}, 1024.0, UnitCategory::Data},
    {{"mib"}, 1048576.0, UnitCategory::Data},
    {{"gib"}, 1073741824.0, UnitCategory::Data},
    {{"tib"}, 1099511627776.0, UnitCategory::Data},
    {{"ms", "millisecond", "milliseconds", "میلیثانیه", "میلی‌ثانیه"}, 0.001, UnitCategory::Time},
    {{"s", "sec", "second", "seconds", "ثانیه"}, 1, UnitCategory::Time},
    {{"min", "minute", "minutes", "دقیقه"}, 60, UnitCategory::Time},
    {{"h", "hr", "hour", "hours", "ساعت"}, 3600, UnitCategory::Time},
    {{"d", "day", "days", "روز"}, 86400, UnitCategory::Time},
    {{"wk", "week", "weeks", "هفته"}, 604800, UnitCategory::Time},
}};

// The Iranian rial is not among them: it has no market rate here.
const std::array<std::string_view, 43> CURRENCY_CODES = {
    "USD", "EUR", "GBP", "JPY", "CNY", "CAD", "AUD", "CHF", "TRY", "AED", "SAR", "INR", "RUB", "KRW", "SEK",
    "NOK", "DKK", "PLN", "CZK", "HUF", "BRL", "MXN", "ZAR", "SGD", "HKD", "NZD", "THB", "MYR", "IDR", "ILS",
    "EGP", "QAR", "KWD", "BHD", "OMR", "IQD", "AFN", "PKR", "AZN", "AMD", "GEL", "KZT", "UAH",
};

namespace {

struct CurrencyWord {
    std::string_view word;
    std::string_view code;
};

// "pound" and "پوند" alone are the mass unit, not sterling.
constexpr CurrencyWord CURRENCY_WORDS[] = {
    {"$", "USD"},     {"dollar", "USD"},   {"dollars", "USD"},       {"دلار", "USD"},
    {"€", "EUR"},     {"euro", "EUR"},     {"euros", "EUR"},         {"یورو", "EUR"},
    {"£", "GBP"},     {"sterling", "GBP"}, {"پوند استرلینگ", "GBP"}, {"¥", "JPY"},
    {"yen", "JPY"},   {"ین", "JPY"},       {"lira", "TRY"},          {"لیر", "TRY"},
    {"yuan", "CNY"},  {"یوان", "CNY"},     {"ruble", "RUB"},         {"روبل", "RUB"},
    {"rupee", "INR"}, {"روپیه", "INR"},    {"dirham", "AED"},        {"درهم", "AED"},
};

constexpr std::string_view RIAL_AND_TOMAN_WORDS[] = {"irr",    "rial", "rials", "toman",
                                                     "tomans", "ریال", "تومان"};

constexpr std::string_view CONVERSION_SEPARATORS[] = {" to ", " in ", " into ", " as ", "->",
                                                      "=>",   " = ",  " به ",   "→"};

const UnitDef* find_alias(std::string_view text) {
    for (const auto& unit : UNITS)
        for (std::string_view alias : unit.aliases)
            if (!alias.empty() && alias == text) return &unit;
    return nullptr;
}

// The first character that is not "°": the temperature scale a unit text names.
char32_t temperature_scale(std::string_view unit_text) {
    std::string_view text = trim(unit_text);
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = decode_utf8(text, i);
        if (c != U'°') return c;
    }
    return 0;
}

double to_celsius(double x, char32_t scale) {
    if (scale == 'f' || scale == U'ف') return (x - 32) * 5 / 9;
    if (scale == 'k' || scale == U'ک') return x - 273.15;
    return x;
}

double from_celsius(double celsius, char32_t scale) {
    if (scale == 'f' || scale == U'ف') return celsius * 9 / 5 + 32;
    if (scale == 'k' || scale == U'ک') return celsius + 273.15;
    return celsius;
}

std::string fixed_two_decimals(double value) {
    char buffer[400];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, written.ptr);
}

std::string zero_padded(int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return (value < 0 ? "-" : "") + digits;
}

} // namespace

std::optional<ConversionSides> split_conversion(std::string_view text) {
    std::string lowered = to_lower(text);
    size_t best_at = std::string::npos;
    std::string_view best;
    for (std::string_view separator : CONVERSION_SEPARATORS) {
        size_t at = lowered.find(separator);
        if (at == std::string::npos) continue;
        if (best_at == std::string::npos || at >= best_at) { // a tie goes to the later separator
            best_at = at;
            best = separator;
        }
    }
    if (best_at == std::string::npos) return std::nullopt;
    std::string_view all = lowered;
    std::string_view left = trim(all.substr(0, best_at));
    std::string_view right = trim(all.substr(best_at + best.size()));
    if (left.empty() || right.empty()) return std::nullopt;
    return ConversionSides{std::string(left), std::string(right)};
}

std::optional<AmountAndUnit> split_amount_and_unit(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    size_t end = 0;
    bool signed_amount = text[0] == '+' || text[0] == '-';
    if (signed_amount) end = 1;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
        ++end;
    bool has_amount = end > (signed_amount ? 1u : 0u);
    AmountAndUnit result;
    if (!has_amount) {
        // No number: one of the unit ("km", "-km").
        result.unit = std::string(trim(text.substr(signed_amount ? 1 : 0)));
    } else {
        auto amount = parse_plain_decimal(text.substr(0, end));
        if (!amount) return std::nullopt;
        result.amount = *amount;
        result.unit = std::string(trim(text.substr(end)));
    }
    if (result.unit.empty()) return std::nullopt;
    return result;
}

const UnitDef* find_unit(std::string_view text) {
    text = trim(text);
    while (!text.empty() && text.back() == '.')
        text.remove_suffix(1);
    std::string lowered = to_lower(text);
    if (const UnitDef* unit = find_alias(lowered)) return unit;
    // Exact aliases win over the plural reading, so "ms" stays the millisecond.
    if (!lowered.empty() && lowered.back() == 's') {
        lowered.pop_back();
        return find_alias(lowered);
    }
    return nullptr;
}

std::string unit_display_name(std::string_view text, const UnitDef& unit) {
    text = trim(text);
    bool short_latin = text.size() <= 4;
    for (size_t i = 0; short_latin && i < text.size();) {
        char32_t c = decode_utf8(text, i);
        short_latin = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == U'°' || c == '/';
    }
    if (!short_latin) return std::string(unit.aliases[0]);
    if (unit.category != UnitCategory::Temperature) return std::string(text);
    std::string_view degree = "°";
    while (text.starts_with(degree))
        text.remove_prefix(degree.size());
    std::string shown(degree);
    for (char c : text)
        shown += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return shown;
}

std::optional<AskAnswer::Answer> convert_units(std::string_view text) {
    auto sides = split_conversion(text);
    return sides ? convert_units(*sides) : std::nullopt;
}

std::optional<AskAnswer::Answer> convert_units(const ConversionSides& sides) {
    auto source = split_amount_and_unit(sides.left);
    if (!source) return std::nullopt;
    const UnitDef* from = find_unit(source->unit);
    const UnitDef* to = find_unit(sides.right);
    if (!from || !to || from->category != to->category) return std::nullopt;
    double x = source->amount;
    double result =
        from->category == UnitCategory::Temperature
            ? from_celsius(to_celsius(x, temperature_scale(source->unit)), temperature_scale(sides.right))
            : from->factor * x / to->factor;
    if (!std::isfinite(result)) return std::nullopt;
    return AskAnswer::Answer{
        format_answer_number(result, Grouping::Thousands) + " " + unit_display_name(sides.right, *to),
        format_answer_number(x, Grouping::Thousands) + " " + unit_display_name(source->unit, *from),
        format_answer_number(result, Grouping::Plain),
        AskKind::Convert,
    };
}

std::optional<std::string_view> parse_currency_code(std::string_view text) {
    std::string lowered = to_lower(trim(text));
    for (const auto& entry : CURRENCY_WORDS)
        if (entry.word == lowered) return entry.code;
    std::string upper = lowered;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    for (std::string_view code : CURRENCY_CODES)
        if (code == upper) return code;
    return std::nullopt;
}

bool is_rial_or_toman(std::string_view text) {
    std::string lowered = to_lower(trim(text));
    for (std::string_view word : RIAL_AND_TOMAN_WORDS)
        if (word == lowered) return true;
    return false;
}

std::string utc_date_text(int64_t unix_seconds) {
    // Howard Hinnant's days-to-civil on the proleptic Gregorian calendar; floor division, so
    // times before 1970 land on the right day too.
    int64_t days = unix_seconds / 86400 - (unix_seconds % 86400 < 0 ? 1 : 0);
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t day_of_era = days - era * 146097;
    int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    int64_t shifted_month = (5 * day_of_year + 2) / 153; // March is 0
    int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return zero_padded(year, 4) + "-" + zero_padded(month, 2) + "-" + zero_padded(day, 2);
}

std::optional<AskAnswer::Answer> convert_currency(double amount, std::string_view from, std::string_view to,
                                                  const RatesMap& rates, int64_t rates_time,
                                                  UiLanguage language) {
    auto from_rate = rates.find(from);
    auto to_rate = rates.find(to);
    if (from_rate == rates.end() || to_rate == rates.end()) return std::nullopt;
    double rate = to_rate->second / from_rate->second;
    double value = amount * rate;
    if (!std::isfinite(rate) || !std::isfinite(value)) return std::nullopt;

    std::string value_text, copy_text;
    if (std::fabs(value) >= 1) {
        std::string fixed = fixed_two_decimals(value);
        size_t point = fixed.find('.');
        std::string integer = fixed.substr(0, point);
        std::string sign;
        if (integer.starts_with('-')) {
            sign = "-";
            integer.erase(0, 1);
        }
        value_text = sign + group_thousands(integer) + fixed.substr(point);
        copy_text = fixed;
        while (copy_text.back() == '0')
            copy_text.pop_back();
        if (copy_text.back() == '.') copy_text.pop_back();
    } else {
        // Below 1 the copy is the full number the title shows, not a two-decimal rounding
        // that would copy 0.01 for 0.0064 or 0 for 0.0003.
        value_text = format_answer_number(value, Grouping::Thousands);
        copy_text = format_answer_number(value, Grouping::Plain);
    }
    std::string note = language == UiLanguage::Persian ? "به‌روز شده " : "rates of ";
    return AskAnswer::Answer{
        value_text + " " + std::string(to),
        "1 " + std::string(from) + " = " + format_answer_number(rate, Grouping::Thousands) + " " +
            std::string(to) + std::string(PART_SEPARATOR.pick(language)) + note + utc_date_text(rates_time),
        copy_text,
        AskKind::Currency,
    };
}

} // namespace orlu

#include "tools/quick_dates.h"

#include <algorithm>
#include <string>

#include "core/text.h"

namespace orlu {
namespace {

constexpr TextPair GREGORIAN_MONTH_NAMES[12] = {
    {"Jan", "ژانویه"},  {"Feb", "فوریه"}, {"Mar", "مارس"},   {"Apr", "آوریل"},
    {"May", "مه"},      {"Jun", "ژوئن"},  {"Jul", "ژوئیه"},  {"Aug", "اوت"},
    {"Sep", "سپتامبر"}, {"Oct", "اکتبر"}, {"Nov", "نوامبر"}, {"Dec", "دسامبر"},
};

constexpr TextPair JALALI_MONTH_NAMES[12] = {
    {"Farvardin", "فروردین"}, {"Ordibehesht", "اردیبهشت"},
    {"Khordad", "خرداد"},     {"Tir", "تیر"},
    {"Mordad", "مرداد"},      {"Shahrivar", "شهریور"},
    {"Mehr", "مهر"},          {"Aban", "آبان"},
    {"Azar", "آذر"},          {"Dey", "دی"},
    {"Bahman", "بهمن"},       {"Esfand", "اسفند"},
};

constexpr TextPair WEEKDAY_NAMES[7] = {
    {"Sunday", "یکشنبه"},    {"Monday", "دوشنبه"}, {"Tuesday", "سه‌شنبه"}, {"Wednesday", "چهارشنبه"},
    {"Thursday", "پنج‌شنبه"}, {"Friday", "جمعه"},   {"Saturday", "شنبه"},
};

constexpr int SAKAMOTO_OFFSETS[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};

int64_t floor_div(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::optional<int32_t> parse_int32(std::string_view piece) {
    if (piece.empty()) return std::nullopt;
    bool negative = piece[0] == '-';
    if (piece[0] == '+' || piece[0] == '-') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    for (char c : piece)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t value = 0;
    for (char c : piece) {
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string date_text(const CivilDate& date, const TextPair (&month_names)[12], UiLanguage language) {
    return std::to_string(date.day) + " " + std::string(month_names[date.month - 1].pick(language)) + " " +
           std::to_string(date.year);
}

} // namespace

std::optional<std::vector<int32_t>> parse_int_list(std::string_view text, char separator) {
    std::vector<int32_t> numbers;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        auto number =
            parse_int32(trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (!number) return std::nullopt;
        numbers.push_back(*number);
        if (end == std::string_view::npos) return numbers;
        start = end + 1;
    }
}

std::optional<CivilDate> parse_date_numbers(std::string_view text) {
    char separator = 0;
    for (char candidate : {'/', '-', '.'}) {
        if (std::count(text.begin(), text.end(), candidate) == 2) {
            separator = candidate;
            break;
        }
    }
    if (separator == 0) return std::nullopt;
    auto numbers = parse_int_list(text, separator);
    if (!numbers || numbers->size() != 3) return std::nullopt;
    CivilDate date{(*numbers)[0], (*numbers)[1], (*numbers)[2]};
    if (date.year < 1300 || date.year > 2400) return std::nullopt;
    return date;
}

int weekday_of(const CivilDate& gregorian) {
    int64_t y = gregorian.year - (gregorian.month < 3 ? 1 : 0);
    int64_t sum = y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400) +
                  SAKAMOTO_OFFSETS[gregorian.month - 1] + gregorian.day;
    return static_cast<int>(((sum % 7) + 7) % 7);
}

AskAnswer::Answer describe_date(const CivilDate& gregorian, DateTyped typed, UiLanguage language) {
    CivilDate jalali = gregorian_to_jalali(gregorian.year, gregorian.month, gregorian.day);
    std::string gregorian_text = date_text(gregorian, GREGORIAN_MONTH_NAMES, language);
    std::string jalali_text = date_text(jalali, JALALI_MONTH_NAMES, language);
    std::string weekday(WEEKDAY_NAMES[weekday_of(gregorian)].pick(language));
    bool from_jalali = typed == DateTyped::Jalali;
    std::string title = from_jalali ? gregorian_text : jalali_text;
    std::string subtitle =
        weekday + std::string(PART_SEPARATOR.pick(language)) + (from_jalali ? jalali_text : gregorian_text);
    return AskAnswer::Answer{title, subtitle, title, AskKind::Date};
}

} // namespace orlu

#include "core/jalali.h"

#include <cstdlib>

#include "core/text.h"

namespace orlu {
namespace {

constexpr int32_t DAYS_BEFORE_GREGORIAN_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

} // namespace

CivilDate gregorian_to_jalali(int32_t year, int32_t month, int32_t day) {
    if (month < 1 || month > 12) std::abort(); // callers check typed months first
    int32_t y2 = month > 2 ? year + 1 : year;
    int32_t days = 355666 + 365 * year + (y2 + 3) / 4 - (y2 + 99) / 100 + (y2 + 399) / 400 + day +
                   DAYS_BEFORE_GREGORIAN_MONTH[month - 1];
    int32_t jy = -1595 + 33 * (days / 12053);
    days %= 12053;
    jy += 4 * (days / 1461);
    days %= 1461;
    if (days > 365) {
        jy += (days - 1) / 365;
        days = (days - 1) % 365;
    }
    if (days < 186) return {jy, 1 + days / 31, 1 + days % 31};
    return {jy, 7 + (days - 186) / 30, 1 + (days - 186) % 30};
}

CivilDate jalali_to_gregorian(int32_t year, int32_t month, int32_t day) {
    int32_t days = day + 365 * year + 8 * ((year + 1595) / 33) + ((year + 1595) % 33 + 3) / 4 + 226507 +
                   (month < 7 ? 31 * (month - 1) : 30 * month - 24);
    int32_t gy = 400 * (days / 146097);
    days %= 146097;
    if (days > 36524) {
        int32_t e = (days - 1) / 36524;
        gy += 100 * e;
        int32_t rest = days - 36524 * e;
        days = rest - 1 < 365 ? rest - 1 : rest;
    }
    gy += 4 * (days / 1461);
    days %= 1461;
    if (days > 365) {
        gy += (days - 1) / 365;
        days = (days - 1) % 365;
    }
    int32_t day_of_year = days + 1;
    int32_t gm = 1;
    while (gm < 12 && day_of_year > gregorian_month_length(gy, gm)) {
        day_of_year -= gregorian_month_length(gy, gm);
        ++gm;
    }
    return {gy, gm, day_of_year};
}

bool is_jalali_leap_year(int32_t year) {
    CivilDate g = jalali_to_gregorian(year, 12, 30);
    return gregorian_to_jalali(g.year, g.month, g.day) == CivilDate{year, 12, 30};
}

int32_t jalali_month_length(int32_t year, int32_t month) {
    if (month < 1 || month > 12) return 0;
    if (month <= 6) return 31;
    if (month <= 11) return 30;
    return is_jalali_leap_year(year) ? 30 : 29;
}

bool is_gregorian_leap_year(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t gregorian_month_length(int32_t year, int32_t month) {
    static constexpr int32_t LENGTHS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && is_gregorian_leap_year(year)) return 29;
    return LENGTHS[month - 1];
}

std::string persian_digits(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c >= '0' && c <= '9')
            append_utf8(out, static_cast<char32_t>(0x06F0 + (c - '0')));
        else
            out += c; // bytes of other characters pass through unchanged
    }
    return out;
}

std::string localize_digits(std::string text, UiLanguage language, PersianDigits setting) {
    if (setting == PersianDigits::On) return persian_digits(text);
    if (language == UiLanguage::English) return text;
    if (contains_ascii_letter(text)) return text;
    return persian_digits(text);
}

} // namespace orlu

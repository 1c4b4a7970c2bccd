#pragma once
// Gregorian and Jalali (Persian solar) dates by day counting, and Persian digits. Pure;
// any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/i18n.h"

namespace orlu {

struct CivilDate {
    int32_t year = 0;
    int32_t month = 1; // 1..12
    int32_t day = 1;   // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The month must lie in 1..12 (a broken invariant otherwise: the process ends); the day is
// not checked, so a day past the month's end lands in a following month.
CivilDate gregorian_to_jalali(int32_t year, int32_t month, int32_t day);
// Checks no ranges.
CivilDate jalali_to_gregorian(int32_t year, int32_t month, int32_t day);

// Esfand has 30 days exactly in the years whose 30 Esfand survives the round trip.
bool is_jalali_leap_year(int32_t year);
// 31 for months 1..6, 30 for 7..11, 29 or 30 for 12; 0 for a month outside 1..12.
int32_t jalali_month_length(int32_t year, int32_t month);
bool is_gregorian_leap_year(int32_t year);
// 28..31; 0 for a month outside 1..12.
int32_t gregorian_month_length(int32_t year, int32_t month);

// Every ASCII digit becomes the Persian digit of the same value (U+06F0..U+06F9); every
// other character, Persian and Arabic-Indic digits included, is kept.
std::string persian_digits(std::string_view text);

enum class PersianDigits { Off, On }; // the "fa_digits" setting

// Persian digits when the setting is on, or when the interface is Persian and the text
// holds no ASCII letter; otherwise the text unchanged. So in a Persian interface "25%"
// takes Persian digits while "CPU 25%" keeps its ASCII ones.
std::string localize_digits(std::string text, UiLanguage language, PersianDigits setting);

} // namespace orlu

#pragma once
// The date line at the top of the open island's pages: the weekday, day, month and year in
// the chosen calendar and language, then the time. The painter lays it out; the text and
// its ranges are made here.
// Pure; any thread.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/setting_options.h"

namespace orlu {

inline constexpr std::array<std::string_view, 7> WEEKDAYS_EN{
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
};
inline constexpr std::array<std::string_view, 12> GREGORIAN_MONTHS_EN{
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};
inline constexpr std::array<std::string_view, 12> JALALI_MONTHS_EN{
    "Farvardin", "Ordibehesht", "Khordad", "Tir", "Mordad", "Shahrivar", "Mehr", "Aban", "Azar", "Dey", "Bahman", "Esfand",
};
inline constexpr std::array<std::string_view, 7> WEEKDAYS_FA{
    "یکشنبه", "دوشنبه", "سه‌شنبه", "چهارشنبه", "پنج‌شنبه", "جمعه", "شنبه",
};
inline constexpr std::array<std::string_view, 12> GREGORIAN_MONTHS_FA{
    "ژانویه", "فوریه", "مارس", "آوریل", "مه", "ژوئن", "ژوئیه", "اوت", "سپتامبر", "اکتبر", "نوامبر", "دسامبر",
};
inline constexpr std::array<std::string_view, 12> JALALI_MONTHS_FA{
    "فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور", "مهر", "آبان", "آذر", "دی", "بهمن", "اسفند",
};

// "Mon 14 Dec 2026": weekday, day, month name and year joined by single spaces. Persian
// takes Persian digits always, English only with the Persian-digits setting.
std::string date_text(const LocalTime& time, CalendarKind calendar, UiLanguage language, bool fa_digits);

struct DateLine {
    std::string text;     // date, three spaces, time, and " marker" when there is one
    size_t date_units = 0; // UTF-16 units of the date and the three spaces
    size_t time_units = 0; // UTF-16 units of the time
    bool has_marker = false;
};
DateLine compose_date_line(std::string_view date, std::string_view time, std::string_view marker);

// UTF-16 code units of a UTF-8 text.
size_t utf16_length(std::string_view utf8);

} // namespace orlu

#include "render/date_line.h"

#include "core/jalali.h"
#include "core/text.h"

namespace orlu {

std::string date_text(const LocalTime& time, CalendarKind calendar, UiLanguage language, bool fa_digits) {
    int year = time.year, month = time.month, day = time.day;
    if (calendar == CalendarKind::Jalali && month >= 1 && month <= 12) {
        CivilDate jalali = gregorian_to_jalali(year, month, day);
        year = jalali.year;
        month = jalali.month;
        day = jalali.day;
    }
    bool persian = language == UiLanguage::Persian;
    size_t weekday = static_cast<size_t>(time.weekday % 7);
    size_t month_row = static_cast<size_t>((month - 1 + 12) % 12);
    std::string_view weekday_name = persian ? WEEKDAYS_FA[weekday] : WEEKDAYS_EN[weekday];
    std::string_view month_name = calendar == CalendarKind::Jalali
                                      ? (persian ? JALALI_MONTHS_FA : JALALI_MONTHS_EN)[month_row]
                                      : (persian ? GREGORIAN_MONTHS_FA : GREGORIAN_MONTHS_EN)[month_row];
    std::string text = std::string(weekday_name) + " " + std::to_string(day) + " " + std::string(month_name) + " " +
                       std::to_string(year);
    return persian || fa_digits ? persian_digits(text) : text;
}

size_t utf16_length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) units += decode_utf8(utf8, i) > 0xFFFF ? 2 : 1;
    return units;
}

DateLine compose_date_line(std::string_view date, std::string_view time, std::string_view marker) {
    DateLine line;
    line.text = std::string(date) + "   " + std::string(time);
    line.date_units = utf16_length(date) + 3;
    line.time_units = utf16_length(time);
    if (!marker.empty()) {
        line.text += " ";
        line.text += marker;
        line.has_marker = true;
    }
    return line;
}

} // namespace orlu

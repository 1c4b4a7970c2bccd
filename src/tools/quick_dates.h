#pragma once
// Ask dates: three numbers, year first, and the Date answer between the Gregorian and the
// Jalali calendars. Pure; any thread.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/i18n.h"
#include "core/jalali.h"
#include "tools/quick_reply.h"

namespace orlu {

// Split at every separator (empty pieces count); each trimmed piece an optionally signed
// 32-bit decimal integer, or the whole list fails.
std::optional<std::vector<int32_t>> parse_int_list(std::string_view text, char separator);

// Three numbers separated by exactly two "/" (else "-", else "."), the year in 1300..2400.
// Month and day are not checked here.
std::optional<CivilDate> parse_date_numbers(std::string_view text);

// 0 is Sunday (Sakamoto's rule).
int weekday_of(const CivilDate& gregorian);

enum class DateTyped { Gregorian, Jalali };

// The date in the other calendar as the title, the weekday and the date as typed below it.
// Only valid Gregorian dates come here.
AskAnswer::Answer describe_date(const CivilDate& gregorian, DateTyped typed, UiLanguage language);

} // namespace orlu

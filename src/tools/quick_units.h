#pragma once
// Unit and currency conversions of the Ask page: the conversion grammar, the unit table,
// the currency words and the two kinds of answer. Pure; any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/i18n.h"
#include "tools/quick_reply.h"

namespace orlu {

enum class UnitCategory : uint8_t {
    Length = 0,
    Mass = 1,
    Volume = 2,
    Temperature = 3,
    Speed = 4,
    Data = 5,
    Time = 6
};

struct UnitDef {
    std::array<std::string_view, 5> aliases; // lower-case; the first is the short name; unused ones empty
    double factor;                           // in the category's base unit (unused for temperature)
    UnitCategory category;
};

// The search order: the first row with a matching alias wins.
extern const std::array<UnitDef, 44> UNITS;
extern const std::array<std::string_view, 43> CURRENCY_CODES;

struct ConversionSides {
    std::string left;  // trimmed, lower-cased
    std::string right; // trimmed, lower-cased
};
// Splits at the separator (" to ", " in ", "->", " به " ...) whose first occurrence starts
// furthest right; nothing when either side is empty.
std::optional<ConversionSides> split_conversion(std::string_view text);

struct AmountAndUnit {
    double amount = 1;
    std::string unit;
};
// "5 km" is 5 and "km"; a text without a leading number means 1 of it ("km", "-km").
std::optional<AmountAndUnit> split_amount_and_unit(std::string_view text);

// Trailing dots go ("ft."), and a plural "s" is tried after the exact aliases ("kms").
const UnitDef* find_unit(std::string_view text);
// The unit as typed when short and Latin ("km/h"; temperatures as "°C"), else the short name.
std::string unit_display_name(std::string_view text, const UnitDef& unit);
std::optional<AskAnswer::Answer> convert_units(std::string_view text);
std::optional<AskAnswer::Answer> convert_units(const ConversionSides& sides);

std::optional<std::string_view> parse_currency_code(std::string_view text);
bool is_rial_or_toman(std::string_view text);
// Nothing when a code is missing from the rates or the result is not finite.
std::optional<AskAnswer::Answer> convert_currency(double amount, std::string_view from, std::string_view to,
                                                  const RatesMap& rates, int64_t rates_time,
                                                  UiLanguage language);

// The UTC calendar date of a Unix time, "2026-12-14".
std::string utc_date_text(int64_t unix_seconds);

} // namespace orlu

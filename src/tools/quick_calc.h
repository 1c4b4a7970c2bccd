#pragma once
// The Ask calculator and the number text of every Ask answer. Pure; any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orlu {

enum class Grouping { Plain, Thousands };

struct ExprError {
    std::string_view text; // the only one is "Not a number"
    friend bool operator==(const ExprError&, const ExprError&) = default;
};

// Nothing when the text is no expression (a bare or signed number included), an error when
// the value is not finite, else the value. The text is the normalised, trimmed Ask text.
using ExprResult = std::optional<std::variant<double, ExprError>>;
ExprResult evaluate_expression(std::string_view text);

// Up to ten decimals chosen by magnitude, trailing zeros dropped, optionally grouped; an
// exponent form below 0.000001 and from 10^15 on ("1e15", "-2.5e-7"), never grouped.
std::string format_answer_number(double x, Grouping grouping);
// "1234567" becomes "1,234,567".
std::string group_thousands(std::string_view digits);

// An optional sign, then ASCII digits with at most one "." and at least one digit, and
// nothing else: "-5", "+5", "2.5", "5." and ".5" read; "1.2.3", "1e5" and "." do not.
std::optional<double> parse_plain_decimal(std::string_view text);

} // namespace orlu

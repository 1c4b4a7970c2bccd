#include "tools/quick_calc.h"

#include <charconv>
#include <cmath>

#include "core/text.h"
#include "core/unicode_tables.h"

namespace orlu {
namespace {

constexpr double E = 2.718281828459045;
constexpr double PI = 3.141592653589793;
constexpr ExprError NOT_A_NUMBER{"Not a number"};
// Far deeper than 300 typed characters can nest; keeps a pasted monster off the stack.
constexpr int MAX_NESTING = 1000;

bool is_ascii_digit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool is_ascii_letter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A parse step's value, and whether it is one factor written with a postfix "%".
struct Marked {
    double value = 0;
    bool percent = false;
};

struct ExprParser {
    std::u32string chars;
    size_t position = 0;
    int depth = 0;

    void skip_white_space() {
        while (position < chars.size() && is_white_space(chars[position]))
            ++position;
    }
    bool at_end() const { return position >= chars.size(); }
    char32_t peek() const { return at_end() ? 0 : chars[position]; }
    char32_t peek_at(size_t offset) const {
        return position + offset < chars.size() ? chars[position + offset] : 0;
    }
};

std::optional<Marked> parse_sum(ExprParser& p);

bool expect_close_paren(ExprParser& p) {
    p.skip_white_space();
    if (p.peek() != ')') return false;
    ++p.position;
    return true;
}

std::optional<double> apply_function(std::string_view name, double x) {
    if (name == "ln") return std::log(x);
    if (name == "log") return std::log10(x);
    if (name == "abs") return std::fabs(x);
    if (name == "sin") return std::sin(x);
    if (name == "cos") return std::cos(x);
    if (name == "tan") return std::tan(x);
    if (name == "exp") return std::exp(x);
    if (name == "sqrt") return std::sqrt(x);
    if (name == "ceil") return std::ceil(x);
    if (name == "floor") return std::floor(x);
    if (name == "round") return std::round(x); // halves away from zero
    return std::nullopt;
}

std::optional<double> parse_primary(ExprParser& p) {
    p.skip_white_space();
    if (p.at_end()) return std::nullopt;
    char32_t c = p.peek();
    if (c == '(') {
        ++p.position;
        auto inside = parse_sum(p);
        if (!inside || !expect_close_paren(p)) return std::nullopt;
        return inside->value; // a parenthesis drops the percent mark
    }
    if (is_ascii_digit(c) || c == '.') {
        std::string digits;
        while (is_ascii_digit(p.peek()) || p.peek() == '.')
            digits += static_cast<char>(p.chars[p.position++]);
        return parse_plain_decimal(digits);
    }
    if (is_ascii_letter(c)) {
        std::string name;
        while (is_ascii_letter(p.peek()))
            name += static_cast<char>(p.chars[p.position++]);
        if (name == "e") return E;
        if (name == "pi") return PI;
        p.skip_white_space();
        if (p.peek() != '(') return std::nullopt;
        ++p.position;
        auto argument = parse_sum(p);
        if (!argument || !expect_close_paren(p)) return std::nullopt;
        return apply_function(name, argument->value);
    }
    return std::nullopt;
}

std::optional<Marked> parse_unary(ExprParser& p) {
    p.skip_white_space();
    if (p.at_end() || ++p.depth > MAX_NESTING) return std::nullopt;
    char32_t c = p.peek();
    std::optional<Marked> result;
    if (c == '-' || c == '+') {
        ++p.position;
        result = parse_unary(p);
        if (result && c == '-') result->value = -result->value;
    } else if (auto primary = parse_primary(p)) {
        result = Marked{*primary, false};
        p.skip_white_space();
        if (p.peek() == '%') {
            ++p.position;
            result = Marked{*primary / 100, true};
        }
    }
    --p.depth;
    return result;
}

// The sign binds tighter than the power (-2^2 is 4); the power is right-associative.
std::optional<Marked> parse_power(ExprParser& p) {
    auto base = parse_unary(p);
    if (!base) return std::nullopt;
    p.skip_white_space();
    size_t operator_length = p.peek() == '^' ? 1 : (p.peek() == '*' && p.peek_at(1) == '*') ? 2 : 0;
    if (operator_length == 0) return base;
    p.position += operator_length;
    if (++p.depth > MAX_NESTING) return std::nullopt;
    auto exponent = parse_power(p);
    --p.depth;
    if (!exponent) return std::nullopt;
    return Marked{std::pow(base->value, exponent->value), false};
}

std::optional<Marked> parse_term(ExprParser& p) {
    auto result = parse_power(p);
    if (!result) return std::nullopt;
    for (;;) {
        p.skip_white_space();
        char32_t op = p.peek();
        if (op != '*' && op != '/') return result;
        ++p.position;
        auto right = parse_power(p);
        if (!right) return std::nullopt;
        result = Marked{op == '*' ? result->value * right->value : result->value / right->value, false};
    }
}

// b% after a plus or a minus is b percent of the running sum: 200 + 10% is 220.
std::optional<Marked> parse_sum(ExprParser& p) {
    if (++p.depth > MAX_NESTING) return std::nullopt;
    auto result = parse_term(p);
    while (result) {
        p.skip_white_space();
        char32_t op = p.peek();
        if (op != '+' && op != '-') break;
        ++p.position;
        auto term = parse_term(p);
        if (!term) {
            result.reset();
            break;
        }
        double value = term->percent ? term->value * result->value : term->value;
        result = Marked{op == '+' ? result->value + value : result->value - value, false};
    }
    --p.depth;
    return result;
}

std::u32string decode_all(std::string_view text) {
    std::u32string chars;
    chars.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
        chars += decode_utf8(text, i);
    return chars;
}

// Removes trailing zeros after a decimal point, then the point itself.
void strip_fraction_zeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
}

} // namespace

std::optional<double> parse_plain_decimal(std::string_view text) {
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    size_t digits = 0, points = 0;
    for (char c : body) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    double value = 0;
    auto [end, error] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
    if (end != body.data() + body.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too many digits for a double: infinity when the whole part is not zero, else zero,
        // as a float parse rounds them.
        std::string_view whole = body.substr(0, body.find('.'));
        value = whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : HUGE_VAL;
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

ExprResult evaluate_expression(std::string_view text) {
    std::string lowered = to_lower(text);
    std::erase(lowered, ',');
    lowered = replace_all(std::move(lowered), "% of ", "/100*");
    lowered = replace_all(std::move(lowered), "%of ", "/100*");

    bool has_operator_or_letter = false, has_digit_or_letter = false;
    for (char c : lowered) {
        bool letter = is_ascii_letter(static_cast<unsigned char>(c));
        bool digit = c >= '0' && c <= '9';
        bool op =
            c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '%' || c == '(' || c == ')';
        has_operator_or_letter |= op || letter;
        has_digit_or_letter |= digit || letter;
    }
    if (!has_operator_or_letter || !has_digit_or_letter) return std::nullopt;

    ExprParser parser{decode_all(lowered)};
    auto result = parse_sum(parser);
    if (!result) return std::nullopt;
    parser.skip_white_space();
    if (!parser.at_end()) return std::nullopt;
    if (!std::isfinite(result->value)) return ExprError{NOT_A_NUMBER};
    if (parse_plain_decimal(trim(lowered))) return std::nullopt; // a signed or plain number is no calculation
    return result->value;
}

std::string format_answer_number(double x, Grouping grouping) {
    if (x == 0) return "0";
    char buffer[400];
    double magnitude = std::fabs(x);
    if (magnitude >= 0.000001 && magnitude < 1e15) {
        int decimals = 9 - static_cast<int>(std::floor(std::log10(magnitude)));
        decimals = decimals < 0 ? 0 : decimals > 10 ? 10 : decimals;
        auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
        std::string text(buffer, written.ptr);
        strip_fraction_zeros(text);
        std::string sign;
        if (text.front() == '-') {
            sign = "-";
            text.erase(0, 1);
        }
        size_t point = text.find('.');
        std::string integer = text.substr(0, point);
        std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
        if (grouping == Grouping::Thousands) integer = group_thousands(integer);
        std::string out = sign;
        out += integer;
        if (!fraction.empty()) out.append(".").append(fraction);
        return out;
    }
    // Written by hand: the C library's "%e" puts a plus sign and padding zeros in the exponent.
    auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 6);
    std::string text(buffer, written.ptr);
    size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = "0";
    if (e != std::string::npos) {
        std::string_view digits = std::string_view(text).substr(e + 1);
        bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        while (digits.size() > 1 && digits[0] == '0')
            digits.remove_prefix(1);
        exponent = negative ? "-" : "";
        exponent += digits;
    }
    strip_fraction_zeros(mantissa);
    mantissa += 'e';
    mantissa += exponent;
    return mantissa;
}

std::string group_thousands(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace orlu

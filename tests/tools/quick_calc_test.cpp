#include "tools/quick_calc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlu {
namespace {

// The value of an expression as the answer shows it, "none" for no expression and
// "error" for a value that is not finite.
std::string shown(std::string_view expression) {
    auto result = evaluate_expression(expression);
    if (!result) return "none";
    if (auto* error = std::get_if<ExprError>(&*result)) return "error: " + std::string(error->text);
    return format_answer_number(std::get<double>(*result), Grouping::Thousands);
}

struct ExprCase {
    const char* expression;
    const char* expected;
};

TEST(AskCalculator, PrecedenceAndAssociativity) {
    const ExprCase cases[] = {
        {"2+3*4", "14"},        {"(2+3)*4", "20"},    {"2^3^2", "512"},     {"2**10", "1,024"},
        {"-2^2", "4"},          {"2^-2", "0.25"},     {"2^-1", "0.5"},      {"10-4-3", "3"},
        {"100/10/5", "2"},      {"-(3)", "-3"},       {"+-+3*2", "-6"},     {" 7 * ( 1 + 1 ) ", "14"},
        {"2 ** 3 ** 2", "512"}, {"1,000+1", "1,001"}, {"1,250*2", "2,500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.expression), c.expected) << c.expression;
}

TEST(AskCalculator, PercentRules) {
    const ExprCase cases[] = {
        {"20% of 150", "30"},         {"20 % of 150", "30"},
        {"20%of 150", "30"},          {"50%", "0.5"},
        {"200 + 10%", "220"},         {"200 - 10%", "180"},
        {"200 + 10% + 10%", "242"},   {"200 + 10% * 2", "200.2"},
        {"200 * 10%", "20"},          {"10% + 5", "5.1"},
        {"5 + 20% of 150", "35"},     {"200 + (10%)", "200.1"},
        {"200 + -10%", "180"},        {"200 + sqrt(4)%", "204"},
        {"200 + pi%", "206.2831853"}, {"(100 + 10%) % + 1", "2.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.expression), c.expected) << c.expression;
}

TEST(AskCalculator, ConstantsAndFunctions) {
    const ExprCase cases[] = {
        {"pi", "3.141592654"}, {"e", "2.718281828"},  {"SQRT(16)", "4"},     {"log(1000)", "3"},
        {"ln(e)", "1"},        {"round(2.5)", "3"},   {"round(-2.5)", "-3"}, {"abs(-7)", "7"},
        {"ceil(1.2)", "2"},    {"floor(-1.2)", "-2"}, {"exp(0)", "1"},       {"cos(0)", "1"},
        {"sin(0)", "0"},       {"tan(0)", "0"},       {"sqrt (9)", "3"},     {"2*pi", "6.283185307"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.expression), c.expected) << c.expression;
}

TEST(AskCalculator, TextThatIsNoExpression) {
    const char* cases[] = {
        "42", "-5",   "+5",   "2.5", "1,000", "",       "   ",     "hello", "sqrt 4", "1e5", "2pi", "1.2.3+1",
        "2+", "(2+3", "2+3)", "$5",  "2 3",   "foo(2)", "1 + * 2", "pi(2)", ".",      "5.+", "%",
    };
    for (const char* text : cases)
        EXPECT_EQ(shown(text), "none") << text;
    // A number that is only a number even with operators around it stays a calculation.
    EXPECT_EQ(shown("(5)"), "5");
    EXPECT_EQ(shown(".5+5."), "5.5");
}

TEST(AskCalculator, ValuesThatAreNotFiniteAreAnError) {
    for (const char* text : {"1/0", "0/0", "sqrt(-1)", "ln(0)", "10^400", "-1/0"})
        EXPECT_EQ(shown(text), "error: Not a number") << text;
}

TEST(AskCalculator, DeepNestingFailsWithoutCrashing) {
    std::string deep(100000, '(');
    deep += "1";
    EXPECT_FALSE(evaluate_expression(deep));
    EXPECT_FALSE(evaluate_expression(std::string(100000, '-') + "1"));
    EXPECT_EQ(shown(std::string(50, '(') + "1+1" + std::string(50, ')')), "2");
}

struct FormatCase {
    double value;
    const char* grouped;
    const char* plain;
};

TEST(AskNumberText, DecimalsByMagnitudeGroupingAndExponentForm) {
    const FormatCase cases[] = {
        {0.0, "0", "0"},
        {-0.0, "0", "0"},
        {1.0 / 3, "0.3333333333", "0.3333333333"},
        {2.0 / 3, "0.6666666667", "0.6666666667"},
        {1234.5678 * 1000, "1,234,567.8", "1234567.8"},
        {1e15, "1e15", "1e15"},
        {1e15 - 1, "999,999,999,999,999", "999999999999999"},
        {1e-7, "1e-7", "1e-7"},
        {2e-6, "0.000002", "0.000002"},
        {0.000001, "0.000001", "0.000001"},
        {-2.5e-7, "-2.5e-7", "-2.5e-7"},
        {1.2345678e17, "1.234568e17", "1.234568e17"},
        {-1234.5, "-1,234.5", "-1234.5"},
        {1e9, "1,000,000,000", "1000000000"},
        {1234567890.6, "1,234,567,891", "1234567891"}, // 10^9 and above get no decimals
        {9.99999999999, "10", "10"},
        {123, "123", "123"},
        {1e300, "1e300", "1e300"},
        {-1e-300, "-1e-300", "-1e-300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_answer_number(c.value, Grouping::Thousands), c.grouped) << c.value;
        EXPECT_EQ(format_answer_number(c.value, Grouping::Plain), c.plain) << c.value;
    }
}

TEST(AskNumberText, GroupThousandsFromTheRight) {
    EXPECT_EQ(group_thousands("1234567"), "1,234,567");
    EXPECT_EQ(group_thousands("1234"), "1,234");
    EXPECT_EQ(group_thousands("123"), "123");
    EXPECT_EQ(group_thousands("123456"), "123,456");
    EXPECT_EQ(group_thousands(""), "");
}

TEST(AskNumberText, PlainDecimals) {
    EXPECT_EQ(parse_plain_decimal("-5"), -5.0);
    EXPECT_EQ(parse_plain_decimal("+2.5"), 2.5);
    EXPECT_EQ(parse_plain_decimal("5."), 5.0);
    EXPECT_EQ(parse_plain_decimal(".5"), 0.5);
    for (const char* text : {"", "+", ".", "1.2.3", "1e5", " 5", "5 ", "--5", "inf", "nan", "0x10"})
        EXPECT_FALSE(parse_plain_decimal(text)) << text;
    EXPECT_TRUE(std::isinf(*parse_plain_decimal("1" + std::string(400, '0'))));
    EXPECT_EQ(parse_plain_decimal("0." + std::string(400, '0') + "1"), 0.0);
}

} // namespace
} // namespace orlu

// compute_ask_answer per kind of query. It runs in every frame and every hit test while
// the Ask page shows, so a typical query must stay far below a 16 ms frame.
#include <benchmark/benchmark.h>

#include "tools/quick.h"

namespace orlu {
namespace {

constexpr CivilDate TODAY{2026, 12, 14};

AskWebState& web_with_rates() {
    static AskWebState web;
    static bool filled = [] {
        RatesMap rates;
        // About as many codes as the rates service sends.
        for (char a = 'A'; a <= 'G'; ++a)
            for (char b = 'A'; b <= 'Z'; ++b)
                rates[std::string{a, b, 'X'}] = 1.5;
        rates["USD"] = 1;
        rates["EUR"] = 0.92;
        rates["GBP"] = 0.8;
        rates["JPY"] = 156;
        web.rates = std::move(rates);
        web.rates_time = 1797206400;
        web.translation = TranslationSlot{"hello", std::string("سلام")};
        return true;
    }();
    (void)filled;
    return web;
}

void run(benchmark::State& state, std::string_view query) {
    AskWebState& web = web_with_rates();
    const AskSettings settings{UiLanguage::English, true, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(compute_ask_answer(query, settings, TODAY, web));
}

void BM_Empty(benchmark::State& s) {
    run(s, "   ");
}
void BM_Calculator(benchmark::State& s) {
    run(s, "12 × (3 + 4)");
}
void BM_CalculatorPercent(benchmark::State& s) {
    run(s, "200 + 10% + 20% of 150");
}
void BM_CalculatorFunctions(benchmark::State& s) {
    run(s, "sqrt(16) + log(1000) * round(2.5) ^ 2");
}
void BM_PersianDigits(benchmark::State& s) {
    run(s, "۱۲×۳+۴۵۶÷۷");
}
void BM_Units(benchmark::State& s) {
    run(s, "5 km in mi");
}
void BM_Temperature(benchmark::State& s) {
    run(s, "98.6 فارنهایت به سانتیگراد");
}
void BM_Currency(benchmark::State& s) {
    run(s, "100 usd to eur");
}
void BM_CurrencySymbol(benchmark::State& s) {
    run(s, "€50 in £");
}
void BM_Rial(benchmark::State& s) {
    run(s, "100 usd to irr");
}
void BM_JalaliDate(benchmark::State& s) {
    run(s, "1405/9/3");
}
void BM_GregorianDate(benchmark::State& s) {
    run(s, "2026-12-14");
}
void BM_Today(benchmark::State& s) {
    run(s, "today");
}
void BM_Translation(benchmark::State& s) {
    run(s, "tr hello");
}
void BM_Unknown(benchmark::State& s) {
    run(s, "what is the answer to everything");
}
// The longest input the Ask box holds: 300 characters.
void BM_LongestExpression(benchmark::State& s) {
    std::string text = "1";
    while (text.size() < 298)
        text += "+1";
    run(s, text);
}
void BM_LongestPersianText(benchmark::State& s) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "س";
    run(s, text);
}

BENCHMARK(BM_Empty);
BENCHMARK(BM_Calculator);
BENCHMARK(BM_CalculatorPercent);
BENCHMARK(BM_CalculatorFunctions);
BENCHMARK(BM_PersianDigits);
BENCHMARK(BM_Units);
BENCHMARK(BM_Temperature);
BENCHMARK(BM_Currency);
BENCHMARK(BM_CurrencySymbol);
BENCHMARK(BM_Rial);
BENCHMARK(BM_JalaliDate);
BENCHMARK(BM_GregorianDate);
BENCHMARK(BM_Today);
BENCHMARK(BM_Translation);
BENCHMARK(BM_Unknown);
BENCHMARK(BM_LongestExpression);
BENCHMARK(BM_LongestPersianText);

} // namespace
} // namespace orlu

BENCHMARK_MAIN();

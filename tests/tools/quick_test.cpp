#include "tools/quick.h"

#include <gtest/gtest.h>

namespace orlu {

// Readable failures: the variant and its texts.
void PrintTo(const AskAnswer& answer, std::ostream* out) {
    static constexpr const char* NAMES[] = {"Empty",     "Unknown",   "Answer",
                                            "NeedRates", "Translate", "Message"};
    *out << NAMES[answer.value.index()];
    if (const auto* a = answer.get_if<AskAnswer::Answer>())
        *out << "{" << a->title << " | " << a->subtitle << " | " << a->copy_text << "}";
    if (const auto* t = answer.get_if<AskAnswer::Translate>())
        *out << "{" << t->text << ", " << t->to_persian << "}";
    if (const auto* m = answer.get_if<AskAnswer::Message>()) *out << "{" << m->text.en << "}";
}

namespace {

constexpr CivilDate TODAY{2026, 12, 14};
constexpr AskSettings ENGLISH{UiLanguage::English, true, false};

class AskDispatch : public ::testing::Test {
  protected:
    AskWebState web;

    AskReply ask(std::string_view text, const AskSettings& settings = ENGLISH) {
        return compute_ask_answer(text, settings, TODAY, web);
    }
    AskAnswer::Answer answer(std::string_view text, const AskSettings& settings = ENGLISH) {
        AskReply reply = ask(text, settings);
        const auto* found = reply.answer.get_if<AskAnswer::Answer>();
        EXPECT_TRUE(found) << text << " gives variant " << reply.answer.value.index();
        return found ? *found : AskAnswer::Answer{};
    }
    void give_rates() {
        web.rates = RatesMap{{"USD", 1}, {"EUR", 0.92}, {"GBP", 0.8}, {"JPY", 156}};
        web.rates_time = 1797206400; // 2026-12-14
    }
};

AskAnswer message(TextPair text) {
    return AskAnswer{AskAnswer::Message{text}};
}
const AskAnswer UNKNOWN{AskAnswer::Unknown{}};
const AskAnswer EMPTY{AskAnswer::Empty{}};
const AskAnswer NEED_RATES{AskAnswer::NeedRates{}};

TEST_F(AskDispatch, PersianAndArabicDigitsAndSignsAreNormalised) {
    struct Case {
        const char* text;
        const char* title;
        const char* subtitle;
    };
    const Case cases[] = {
        {"۱۲×۳", "36", "12 \u00D7 3"},
        {"١٢÷٣", "4", "12 \u00F7 3"}, // Arabic-Indic digits, division sign
        {"12×(3+4)", "84", "12 \u00D7 (3+4)"},
        {"7 \u2212 2 \u2013 1", "4", "7 - 2 - 1"}, // minus sign and en dash
        {"2\u22C53\u27153", "18", "2 \u00D7 3 \u00D7 3"},
        {"1\uFF0B1", "2", "1+1"},
        {"۱٬۰۰۰+۱", "1,001", "1,000+1"}, // Arabic thousands separator
        {"۲٫۵*2", "5", "2.5 \u00D7 2"},  // Arabic decimal separator
        {"20% of   150", "30", "20% of 150"},
        {"2 ** 3", "8", "2 \u00D7 \u00D7 3"},
    };
    for (const auto& c : cases) {
        auto result = answer(c.text);
        EXPECT_EQ(result.title, c.title) << c.text;
        EXPECT_EQ(result.subtitle, c.subtitle) << c.text;
        EXPECT_EQ(result.kind, AskKind::Calculator) << c.text;
    }
    EXPECT_EQ(answer("1234.5678*1000").copy_text, "1234567.8");
    EXPECT_EQ(normalize_ask_text("٠١٢٣٤٥٦٧٨٩ ۰۱۲۳۴۵۶۷۸۹"), "0123456789 0123456789");
    EXPECT_EQ(normalize_ask_text("a\xFF"
                                 "b،c"),
              "a\xEF\xBF\xBD"
              "b,c");
}

TEST_F(AskDispatch, EmptyUnknownAndTheCalculatorMessage) {
    EXPECT_EQ(ask("").answer, EMPTY);
    EXPECT_EQ(ask(" \t\u3000 ").answer, EMPTY);
    for (const char* text : {"hello", "42", "-5", "tr", "tr ", "tr:", "translate  ", "$ to eur"})
        EXPECT_EQ(ask(text).answer, UNKNOWN) << text;
    EXPECT_EQ(ask("1/0").answer, message(NOT_A_NUMBER_MESSAGE));
    EXPECT_EQ(answer("12/4/2").title, "1.5"); // its first number is no year
    EXPECT_FALSE(ask("1/0").note);
}

TEST_F(AskDispatch, TranslationPrefixes) {
    const AskSettings on{UiLanguage::English, true, true};
    struct Case {
        const char* text;
        const char* source;
        bool to_persian;
    };
    const Case cases[] = {
        {"TR: hello", "hello", true},
        {"tr hello", "hello", true},
        {"  Translate   How are you? ", "How are you?", true},
        {"translate:x", "x", true},
        {"ترجمه سلام", "سلام", false},
        {"ترجمه: سلام دنیا", "سلام دنیا", false},
        {"tr 12 ×۳", "12 ×۳", false}, // digits and signs stay as typed; Persian digits are Persian text
        {"tr hello سلام", "hello سلام", false},
        {"tr 2026-12-14", "2026-12-14", true}, // translation wins over every other reading
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask(c.text, on).answer, (AskAnswer{AskAnswer::Translate{c.source, c.to_persian}}))
            << c.text;
        EXPECT_EQ(ask(c.text, ENGLISH).answer, message(TRANSLATION_OFF_MESSAGE)) << c.text;
    }
    // "translate" followed by no separator is no prefix, and "trx" is no word.
    EXPECT_EQ(ask("trhello", on).answer, UNKNOWN);
}

TEST_F(AskDispatch, TranslationLimitIs450Bytes) {
    const AskSettings on{UiLanguage::English, true, true};
    std::string at_limit = "tr " + std::string(448, 'a') + "\xD8\xB3"; // 450 bytes after the prefix
    EXPECT_TRUE(ask(at_limit, on).answer.is<AskAnswer::Translate>());
    std::string over = "tr " + std::string(449, 'a') + "\xD8\xB3";
    EXPECT_EQ(ask(over, on).answer, message(TOO_LONG_TO_TRANSLATE_MESSAGE));
    // Translation off gives its own message whatever the length.
    EXPECT_EQ(ask(over, ENGLISH).answer, message(TRANSLATION_OFF_MESSAGE));
}

TEST_F(AskDispatch, FinishedTranslationAnswersOnlyItsOwnText) {
    const AskSettings on{UiLanguage::English, true, true};
    const AskSettings persian_on{UiLanguage::Persian, true, true};
    web.translation = TranslationSlot{"hello", TranslationError::Offline};
    auto offline = ask("tr hello", on);
    EXPECT_TRUE(offline.answer.is<AskAnswer::Translate>());
    EXPECT_EQ(offline.note, "No connection");
    EXPECT_EQ(ask("tr hello", persian_on).note, "اتصال برقرار نیست");
    auto other = ask("tr hello!", on);
    EXPECT_TRUE(other.answer.is<AskAnswer::Translate>());
    EXPECT_FALSE(other.note);

    web.translation = TranslationSlot{"hello", TranslationError::Failed};
    EXPECT_EQ(ask("tr hello", on).note, "Couldn't translate that");
    EXPECT_EQ(ask("tr hello", persian_on).note, "ترجمه نشد");

    web.translation = TranslationSlot{"hello", std::string("سلام")};
    auto done = ask("translate: hello ", on);
    EXPECT_EQ(done.answer, (AskAnswer{AskAnswer::Answer{"سلام", "hello", "سلام", AskKind::Translation}}));
    EXPECT_FALSE(done.note);
    EXPECT_TRUE(ask("tr Hello", on).answer.is<AskAnswer::Translate>()); // byte for byte
}

TEST_F(AskDispatch, DateWordsInBothLanguages) {
    for (const char* word : {"Today", "today ", "NOW", "date", "امروز", "تاریخ", " امروز "}) {
        auto english = answer(word);
        EXPECT_EQ(english.title, "23 Azar 1405") << word;
        EXPECT_EQ(english.subtitle, "Monday \u00B7 14 Dec 2026") << word;
        EXPECT_EQ(english.kind, AskKind::Date) << word;
        auto persian = answer(word, {UiLanguage::Persian, true, false});
        EXPECT_EQ(persian.title, "23 آذر 1405") << word;
        EXPECT_EQ(persian.subtitle, "دوشنبه، 14 دسامبر 2026") << word;
    }
    EXPECT_EQ(ask("today please").answer, UNKNOWN);
}

TEST_F(AskDispatch, JalaliAndGregorianDates) {
    struct Case {
        const char* text;
        const char* title;
        const char* subtitle;
    };
    const Case cases[] = {
        {"1405/9/23", "14 Dec 2026", "Monday \u00B7 23 Azar 1405"},
        {"2026-12-14", "23 Azar 1405", "Monday \u00B7 14 Dec 2026"},
        {"۱۴۰۵/۹/۳", "24 Nov 2026", "Tuesday \u00B7 3 Azar 1405"},
        {"1399/12/30", "20 Mar 2021", "Saturday \u00B7 30 Esfand 1399"}, // a leap Esfand
        {"1403.1.1", "20 Mar 2024", "Wednesday \u00B7 1 Farvardin 1403"},
        {"2024/2/29", "10 Esfand 1402", "Thursday \u00B7 29 Feb 2024"},
        {"1700/1/1", "12 Dey 1078", "Friday \u00B7 1 Jan 1700"},
        {"2400/12/31", "11 Dey 1779", "Sunday \u00B7 31 Dec 2400"},
        {"1300/1/1", "21 Mar 1921", "Monday \u00B7 1 Farvardin 1300"},
        {"1500/12/29", "20 Mar 2122", "Friday \u00B7 29 Esfand 1500"},
    };
    for (const auto& c : cases) {
        auto result = answer(c.text);
        EXPECT_EQ(result.title, c.title) << c.text;
        EXPECT_EQ(result.subtitle, c.subtitle) << c.text;
        EXPECT_EQ(result.copy_text, c.title) << c.text;
    }
    // Three numbers that are no calendar date never reach the calculator.
    for (const char* text : {"1405/12/30", "1400/12/30", "1600/1/1", "2026/2/30", "2023/2/29", "2100/2/29",
                             "1405/13/1", "1405/0/1", "1405/7/31", "1405/1/0", "2026/4/31", "2026/1/32",
                             "1405/1/-1", "2026-00-10", "1300/1/2147483647"})
        EXPECT_EQ(ask(text).answer, UNKNOWN) << text;
    // A year beyond 2400 is no date; the text goes on to the calculator.
    EXPECT_EQ(answer("2401/1/1").title, "2,401");
}

TEST_F(AskDispatch, UnitConversionsComeBeforeTheCalculator) {
    auto km = answer("5 km in mi");
    EXPECT_EQ(km.title, "3.106855961 mi");
    EXPECT_EQ(km.kind, AskKind::Convert);
    EXPECT_EQ(answer("۵ km in mi").title, "3.106855961 mi");
    EXPECT_EQ(answer("100 km/h in mph").title, "62.13711922 mph");
    EXPECT_EQ(answer("100 C to F").title, "212 \u00B0F");
    EXPECT_EQ(ask("100 usd to xyz").answer, UNKNOWN);
    EXPECT_EQ(ask("1 km in kg").answer, UNKNOWN);
}

TEST_F(AskDispatch, CurrencyNeedsRatesAndTheSetting) {
    const AskSettings currency_off{UiLanguage::English, false, false};
    const char* same_conversion[] = {"100 usd to eur",       "$100 to eur",     "100$ to eur",
                                     "100 dollars in euros", "$ 100 to \u20AC", "100 USD => EUR"};
    for (const char* text : same_conversion) {
        EXPECT_EQ(ask(text).answer, NEED_RATES) << text;
        EXPECT_EQ(ask(text, currency_off).answer, message(CURRENCY_OFF_MESSAGE)) << text;
    }
    give_rates();
    for (const char* text : same_conversion) {
        auto result = answer(text);
        EXPECT_EQ(result.title, "92.00 EUR") << text;
        EXPECT_EQ(result.subtitle, "1 USD = 0.92 EUR \u00B7 rates of 2026-12-14") << text;
        EXPECT_EQ(result.copy_text, "92") << text;
        EXPECT_EQ(result.kind, AskKind::Currency) << text;
    }
    for (const char* text : {"\u20AC50 in £", "50 euros to sterling", "۵۰ یورو به پوند استرلینگ"})
        EXPECT_EQ(answer(text).title, "43.48 GBP") << text;
    auto yen = answer("1 jpy in usd");
    EXPECT_EQ(yen.title, "0.0064102564 USD");
    EXPECT_EQ(yen.copy_text, "0.0064102564");
    EXPECT_EQ(ask("100 usd to cad").answer, UNKNOWN);            // a code the rates lack
    EXPECT_EQ(ask("$ to eur").answer, UNKNOWN);                  // no amount after the symbol
    EXPECT_EQ(answer("10 pounds in kg").kind, AskKind::Convert); // "pound" alone is the mass
    EXPECT_EQ(answer("100 usd to eur", {UiLanguage::Persian, true, false}).subtitle,
              "1 USD = 0.92 EUR، به‌روز شده 2026-12-14");
}

TEST_F(AskDispatch, RialAndTomanAreRefused) {
    const AskSettings currency_off{UiLanguage::English, false, false};
    for (const char* text : {"100 usd to irr", "100 usd to rials", "1 toman in usd", "۱۰۰ دلار به تومان",
                             "100 ریال to eur", "50 rial to xyz"}) {
        EXPECT_EQ(ask(text).answer, message(RIAL_AND_TOMAN_MESSAGE)) << text;
        EXPECT_EQ(ask(text, currency_off).answer, message(RIAL_AND_TOMAN_MESSAGE)) << text;
    }
    give_rates();
    web.rates->emplace("IRR", 42000);
    EXPECT_EQ(ask("100 usd to irr").answer, message(RIAL_AND_TOMAN_MESSAGE));
}

TEST_F(AskDispatch, TheSameInputGivesTheSameReplyAndLeavesTheLockFree) {
    give_rates();
    auto first = ask("100 usd to eur");
    auto second = ask("100 usd to eur");
    EXPECT_EQ(first.answer, second.answer);
    EXPECT_TRUE(web.lock.try_lock());
    web.lock.unlock();
}

TEST(AskExamples, EveryExampleHasAnAnswerOfItsKind) {
    AskWebState web;
    web.rates = RatesMap{{"USD", 1}, {"EUR", 0.5}};
    const AskSettings settings{UiLanguage::English, true, true};
    std::vector<size_t> kinds;
    for (std::string_view example : EXAMPLE_QUERIES)
        kinds.push_back(compute_ask_answer(example, settings, TODAY, web).answer.value.index());
    EXPECT_EQ(kinds, (std::vector<size_t>{2, 2, 2, 2, 2, 4}));
    EXPECT_EQ(compute_ask_answer(EXAMPLE_QUERIES[0], settings, TODAY, web)
                  .answer.get_if<AskAnswer::Answer>()
                  ->title,
              "84");
}

// A note that sends the user to a page of the settings window names it as every other text
// does: "Settings › Shortcuts", "تنظیمات › میانبرها".
TEST(AskMessages, SettingsPlacesAreWrittenWithTheSingleGuillemet) {
    for (const TextPair& text : {TRANSLATION_OFF_MESSAGE, CURRENCY_OFF_MESSAGE}) {
        EXPECT_NE(std::string_view(text.en).find("Settings \u203A Shortcuts"), std::string_view::npos) << text.en;
        EXPECT_EQ(std::string_view(text.en).find('>'), std::string_view::npos) << text.en;
        EXPECT_NE(std::string_view(text.fa).find("\u062A\u0646\u0638\u06CC\u0645\u0627\u062A \u203A "),
                  std::string_view::npos)
            << text.fa;
    }
}

} // namespace
} // namespace orlu

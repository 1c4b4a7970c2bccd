#pragma once
// What the Ask engine answers and what its web lookups share with the UI thread.
// AskReply is a plain value; AskWebState is shared under its one lock by the UI thread, at
// most one exchange-rate thread and at most one translation thread.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/clock.h"
#include "core/i18n.h"

namespace orlu {

enum class AskKind : uint8_t { Calculator = 0, Convert = 1, Currency = 2, Date = 3, Translation = 4 };

// A tagged union; the order of the variants is the tag the page renderer and the handlers test.
struct AskAnswer {
    struct Empty {
        friend bool operator==(const Empty&, const Empty&) = default;
    };
    struct Unknown {
        friend bool operator==(const Unknown&, const Unknown&) = default;
    };
    struct Answer {
        std::string title;
        std::string subtitle;
        std::string copy_text; // what goes to the clipboard
        AskKind kind = AskKind::Calculator;
        friend bool operator==(const Answer&, const Answer&) = default;
    };
    struct NeedRates {
        friend bool operator==(const NeedRates&, const NeedRates&) = default;
    };
    struct Translate {
        std::string text;
        bool to_persian = true; // English to Persian
        friend bool operator==(const Translate&, const Translate&) = default;
    };
    struct Message {
        TextPair text; // fixed texts of the program
        friend bool operator==(const Message& a, const Message& b) {
            return a.text.en == b.text.en && a.text.fa == b.text.fa;
        }
    };

    std::variant<Empty, Unknown, Answer, NeedRates, Translate, Message> value;

    template <typename T> bool is() const { return std::holds_alternative<T>(value); }
    template <typename T> const T* get_if() const { return std::get_if<T>(&value); }
    friend bool operator==(const AskAnswer&, const AskAnswer&) = default;
};

struct AskReply {
    AskAnswer answer;
    // Only on a pending translation whose last attempt failed.
    std::optional<std::string> note;
};

enum class TranslationError { Offline, Failed };

struct TranslationSlot {
    std::string text; // the source text that was sent
    std::variant<std::string, TranslationError> result;
};

// Currency code to units of that currency per US dollar. Looked up by string_view.
using RatesMap = std::map<std::string, double, std::less<>>;

struct AskWebState {
    std::mutex lock; // guards every field below
    std::optional<TranslationSlot> translation;
    std::optional<Instant> rates_failed_at;
    std::optional<RatesMap> rates;
    int64_t rates_time = 0; // Unix seconds of the fetch; meaningful only with rates
    bool rates_in_flight = false;
    bool translation_in_flight = false;
};

inline constexpr std::array<std::string_view, 6> EXAMPLE_QUERIES = {
    "12 \u00D7 (3 + 4)", "20% of 150", "5 km in mi", "100 usd to eur", "1405/9/3", "tr hello",
};

} // namespace orlu

#include "tools/quick.h"

#include <mutex>

#include "core/text.h"
#include "tools/quick_calc.h"
#include "tools/quick_dates.h"
#include "tools/quick_units.h"

namespace orlu {
namespace {

constexpr std::string_view DATE_WORDS[] = {"now", "date", "today", "امروز", "تاریخ"};
constexpr std::string_view CURRENCY_SYMBOLS[] = {"$", "€", "£", "¥"};

AskReply reply(AskAnswer::Answer answer) {
    return AskReply{AskAnswer{std::move(answer)}, std::nullopt};
}
AskReply reply_unknown() {
    return AskReply{AskAnswer{AskAnswer::Unknown{}}, std::nullopt};
}
AskReply reply_message(TextPair text) {
    return AskReply{AskAnswer{AskAnswer::Message{text}}, std::nullopt};
}

bool has_arabic_script(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = decode_utf8(text, i);
        if (c >= 0x0600 && c <= 0x06FF) return true;
    }
    return false;
}

// A translation request: "tr hello", "translate: hello", "ترجمه سلام". Nothing when no prefix matches.
std::optional<AskReply> read_translation(std::string_view input, const AskSettings& settings) {
    std::string_view typed = trim(input);
    // The longest prefix and its separator are ten characters; lower-casing more is waste.
    std::string lowered = to_lower(utf8_prefix_chars(typed, 10));
    for (std::string_view prefix : TRANSLATE_PREFIXES) {
        for (char separator : {' ', ':'}) {
            std::string lead = std::string(prefix) + separator;
            if (!lowered.starts_with(lead)) continue;
            // Lower-casing maps character to character, so the lead is as many characters
            // of the typed text.
            std::string_view rest =
                trim(typed.substr(utf8_prefix_chars(typed, utf8_char_count(lead)).size()));
            if (rest.empty()) return reply_unknown();
            if (!settings.translate) return reply_message(TRANSLATION_OFF_MESSAGE);
            if (rest.size() > TRANSLATE_LIMIT) return reply_message(TOO_LONG_TO_TRANSLATE_MESSAGE);
            return AskReply{AskAnswer{AskAnswer::Translate{std::string(rest), !has_arabic_script(rest)}},
                            std::nullopt};
        }
    }
    return std::nullopt;
}

// A finished translation of the same text answers it or notes its failure.
void apply_translation_slot(AskReply& reply, const AskWebState& web, UiLanguage language) {
    const auto* pending = reply.answer.get_if<AskAnswer::Translate>();
    if (!pending || !web.translation || web.translation->text != pending->text) return;
    if (const auto* translated = std::get_if<std::string>(&web.translation->result)) {
        reply.answer.value = AskAnswer::Answer{*translated, pending->text, *translated, AskKind::Translation};
        return;
    }
    auto error = std::get<TranslationError>(web.translation->result);
    TextPair note = error == TranslationError::Offline ? NO_CONNECTION_NOTE : TRANSLATION_FAILED_NOTE;
    reply.note = std::string(note.pick(language));
}

// A typed date. Month and day are checked before any calendar conversion sees them.
std::optional<AskReply> read_date(std::string_view lowered, UiLanguage language) {
    auto numbers = parse_date_numbers(lowered);
    if (!numbers) return std::nullopt;
    auto [year, month, day] = *numbers;
    if (year >= 1300 && year <= 1500 && month >= 1 && month <= 12 && day >= 1 &&
        day <= jalali_month_length(year, month)) {
        CivilDate gregorian = jalali_to_gregorian(year, month, day);
        return reply(describe_date(gregorian, DateTyped::Jalali, language));
    }
    if (year >= 1700 && year <= 2400 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        CivilDate jalali = gregorian_to_jalali(year, month, day);
        if (jalali_to_gregorian(jalali.year, jalali.month, jalali.day) == *numbers)
            return reply(describe_date(*numbers, DateTyped::Gregorian, language));
    }
    // Three numbers but no calendar date: never a calculation.
    return reply_unknown();
}

// A currency conversion, or nothing when the text is none, so units and the calculator
// get their turn.
std::optional<AskReply> read_currency(const ConversionSides& sides, const AskSettings& settings,
                                      const AskWebState& web) {
    std::string left = sides.left;
    for (std::string_view symbol : CURRENCY_SYMBOLS) {
        std::string spaced_symbol(" ");
        spaced_symbol.append(symbol).append(" ");
        left = replace_all(std::move(left), symbol, spaced_symbol);
    }
    std::string_view spaced = trim(left);

    AmountAndUnit source;
    std::string_view leading_symbol;
    for (std::string_view symbol : CURRENCY_SYMBOLS)
        if (spaced.starts_with(symbol)) leading_symbol = symbol;
    if (!leading_symbol.empty()) {
        auto amount = parse_plain_decimal(trim(spaced.substr(leading_symbol.size())));
        if (!amount) return std::nullopt;
        source = AmountAndUnit{*amount, std::string(leading_symbol)};
    } else if (auto split = split_amount_and_unit(spaced)) {
        source = std::move(*split);
    } else {
        return std::nullopt;
    }

    if (is_rial_or_toman(source.unit) || is_rial_or_toman(sides.right))
        return reply_message(RIAL_AND_TOMAN_MESSAGE);
    auto from = parse_currency_code(source.unit);
    auto to = parse_currency_code(sides.right);
    if (!from || !to) return std::nullopt;
    if (!settings.currency) return reply_message(CURRENCY_OFF_MESSAGE);
    if (!web.rates) return AskReply{AskAnswer{AskAnswer::NeedRates{}}, std::nullopt};
    auto answer = convert_currency(source.amount, *from, *to, *web.rates, web.rates_time, settings.language);
    if (!answer) return reply_unknown(); // the service may omit a code: say so rather than guess
    return reply(std::move(*answer));
}

// The expression as the answer shows it: '12*(3+4)' shows as '12 × (3+4)'.
std::string expression_as_shown(std::string_view working) {
    std::string shown;
    shown.reserve(working.size() + 16);
    for (char c : working) {
        if (c == '*')
            shown += " \u00D7 ";
        else if (c == '/')
            shown += " \u00F7 ";
        else
            shown += c;
    }
    return collapse_white_space(shown);
}

AskReply compute_locked(std::string_view input, const AskSettings& settings, const CivilDate& today,
                        const AskWebState& web) {
    std::string normalized = normalize_ask_text(input);
    std::string_view working = trim(normalized);
    if (working.empty()) return AskReply{AskAnswer{AskAnswer::Empty{}}, std::nullopt};

    if (auto translation = read_translation(input, settings)) {
        apply_translation_slot(*translation, web, settings.language);
        return std::move(*translation);
    }

    std::string lowered = to_lower(working);
    for (std::string_view word : DATE_WORDS)
        if (lowered == word) return reply(describe_date(today, DateTyped::Gregorian, settings.language));
    if (auto date = read_date(lowered, settings.language)) return std::move(*date);
    // One split serves the currency and the unit readings.
    if (auto sides = split_conversion(working)) {
        if (auto currency = read_currency(*sides, settings, web)) return std::move(*currency);
        if (auto units = convert_units(*sides)) return reply(std::move(*units));
    }

    auto result = evaluate_expression(working);
    if (!result) return reply_unknown();
    if (std::holds_alternative<ExprError>(*result)) return reply_message(NOT_A_NUMBER_MESSAGE);
    double x = std::get<double>(*result);
    return reply(AskAnswer::Answer{format_answer_number(x, Grouping::Thousands), expression_as_shown(working),
                                   format_answer_number(x, Grouping::Plain), AskKind::Calculator});
}

} // namespace

std::string normalize_ask_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        char32_t c = decode_utf8(text, i);
        if (c >= 0x06F0 && c <= 0x06F9)
            out += static_cast<char>('0' + (c - 0x06F0));
        else if (c >= 0x0660 && c <= 0x0669)
            out += static_cast<char>('0' + (c - 0x0660));
        else if (c == 0x00D7 || c == 0x22C5 || c == 0x2715)
            out += '*';
        else if (c == 0x00F7)
            out += '/';
        else if (c == 0x2013 || c == 0x2014 || c == 0x2212)
            out += '-';
        else if (c == 0xFF0B)
            out += '+';
        else if (c == 0x060C || c == 0x066C)
            out += ',';
        else if (c == 0x066B)
            out += '.';
        else if (c == REPLACEMENT_CHARACTER)
            append_utf8(out, c);
        else
            out.append(text.substr(start, i - start));
    }
    return out;
}

AskReply compute_ask_answer(std::string_view input, const AskSettings& settings, const CivilDate& today,
                            AskWebState& web) {
    std::lock_guard guard(web.lock);
    return compute_locked(input, settings, today, web);
}

} // namespace orlu

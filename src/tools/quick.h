#pragma once
// The Ask engine's single entry point: one line of free text in, one AskReply out. Runs on
// the UI thread in every frame and every hit test while the Ask page shows, so it is cheap
// and has no effect besides taking and releasing the AskWebState lock.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/i18n.h"
#include "core/jalali.h"
#include "tools/quick_reply.h"

namespace orlu {

// The settings the engine reads ("lang", "ask_currency", "ask_translate").
struct AskSettings {
    UiLanguage language = UiLanguage::English;
    bool currency = true;
    bool translate = false;
};

inline constexpr std::array<std::string_view, 3> TRANSLATE_PREFIXES = {"tr", "translate", "ترجمه"};
inline constexpr size_t TRANSLATE_LIMIT = 450; // bytes of UTF-8

inline constexpr TextPair TRANSLATION_OFF_MESSAGE = {
    "Translation is off. Turn it on in Settings › Shortcuts (it sends the text to MyMemory)",
    "ترجمه خاموش است. در تنظیمات › میانبرها روشنش کنید (متن به MyMemory فرستاده می‌شود)"};
inline constexpr TextPair TOO_LONG_TO_TRANSLATE_MESSAGE = {"That is too long to translate here",
                                                           "برای ترجمه در اینجا خیلی طولانی است"};
inline constexpr TextPair RIAL_AND_TOMAN_MESSAGE = {"Rial and toman have no market rate here",
                                                    "برای ریال و تومان نرخ بازار در دسترس نیست"};
inline constexpr TextPair CURRENCY_OFF_MESSAGE = {"Currency is off. Turn it on in Settings › Shortcuts",
                                                  "ارز خاموش است. در تنظیمات › میانبرها روشنش کنید"};
inline constexpr TextPair NOT_A_NUMBER_MESSAGE = {"Not a number", "عددی نیست"};
inline constexpr TextPair NO_CONNECTION_NOTE = {"No connection", "اتصال برقرار نیست"};
inline constexpr TextPair TRANSLATION_FAILED_NOTE = {"Couldn't translate that", "ترجمه نشد"};

// Persian and Arabic-Indic digits become ASCII ones, and the look-alike signs (×, ÷, the
// dashes, the Arabic comma and separators) their ASCII operators.
std::string normalize_ask_text(std::string_view text);

// `today` is the local calendar date (Gregorian), read once by the caller.
AskReply compute_ask_answer(std::string_view input, const AskSettings& settings, const CivilDate& today,
                            AskWebState& web);

} // namespace orlu

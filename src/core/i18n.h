#pragma once
// Every user-visible text exists in English and Persian; the interface language picks one
// at the point of use.
#include <string_view>

namespace orlu {

enum class UiLanguage { English, Persian };

struct TextPair {
    std::string_view en;
    std::string_view fa;
    constexpr std::string_view pick(UiLanguage language) const { return language == UiLanguage::Persian ? fa : en; }
};

// The separator between the parts of one line. Persian takes the Persian comma: a middle dot
// next to Persian digits reads as the Persian zero "۰". The wide form keeps the English
// text's wider spacing.
inline constexpr TextPair PART_SEPARATOR{" · ", "، "};
inline constexpr TextPair WIDE_PART_SEPARATOR{"   ·   ", "،   "};

} // namespace orlu

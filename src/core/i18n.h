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

} // namespace orlu

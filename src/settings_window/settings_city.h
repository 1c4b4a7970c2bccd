#pragma once
// The weather-city field's text rules: at most 60 characters, and no control characters
// in what is saved (a pasted tab or a stray escape would otherwise reach settings.txt and
// the weather request).
// Pure; any thread.
#include <string>
#include <string_view>

namespace orlu {

// The text without its control characters (C0, DEL and C1).
std::string clean_city_text(std::string_view text);
// The first 60 characters of the text.
std::string cut_city_text(std::string_view text);

} // namespace orlu

/*
 * Filters and shortens the city text by whole characters rather than bytes.
 */
#include "settings_window/settings_city.h"

#include "core/text.h"
#include "settings_window/settings_layout.h"

namespace orlu {

std::string clean_city_text(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = decode_utf8(text, i);
        // Tested on the decoded character: byte 0x85 is also the second half of "Å" and must
        // survive there.
        bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (!control) append_utf8(out, c);
    }
    return out;
}

std::string cut_city_text(std::string_view text) {
    return std::string(utf8_prefix_chars(text, static_cast<size_t>(SETTINGS_SEARCH_LIMIT)));
}

} // namespace orlu

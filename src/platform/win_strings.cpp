#include "platform/win_strings.h"

#include "core/text.h"

namespace orlu {

std::string to_utf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t unit = static_cast<char16_t>(wide[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size()) {
            char32_t low = static_cast<char16_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        append_utf8(out, unit); // a lone surrogate is written as U+FFFD
    }
    return out;
}

std::wstring to_wide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = decode_utf8(utf8, i);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

std::wstring_view wide_prefix(std::wstring_view wide, size_t max_units) {
    if (wide.size() <= max_units) return wide;
    size_t end = max_units;
    if (end > 0) {
        char16_t last = static_cast<char16_t>(wide[end - 1]);
        if (last >= 0xD800 && last <= 0xDBFF) --end;
    }
    return wide.substr(0, end);
}

} // namespace orlu

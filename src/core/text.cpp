/*
 * Decodes, encodes, checks and reshapes UTF-8 held in standard strings and views. Most functions
 * walk the text by calling decode_utf8 with an index it moves forward, so they agree on where
 * characters end and on how broken bytes are treated. Those that build new text mostly write
 * through append_utf8, which emits only well-formed sequences. The prefix and trim functions
 * return views into the caller's bytes, so that storage must outlive the result. No state is kept
 * between calls.
 */
#include "core/text.h"

#include "core/unicode_tables.h"

namespace orlu {

// The index must be below text.size(), since the lead byte is read without a bounds check.
char32_t decode_utf8(std::string_view text, size_t& index) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(index);
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    size_t length;
    char32_t c;
    char32_t minimum;
    // C0 and C1 could only start overlong forms of ASCII, and F5 upwards would pass U+10FFFF, so
    // these leads fall through to the single-byte error case along with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++index;
        return REPLACEMENT_CHARACTER;
    }
    size_t i = 1;
    for (; i < length; ++i) {
        if (index + i >= text.size()) break;
        unsigned char next = byte(index + i);
        if ((next & 0xC0) != 0x80) break;
        // Reject overlong forms, surrogates and values past U+10FFFF as early as the
        // second byte, so that the valid prefix is skipped as one unit.
        if (i == 1) {
            // E0 9F would encode a value below 0x800, ED A0 starts the surrogates at U+D800, and
            // F4 90 would give 0x110000. Breaking here leaves i at 1, so only the lead is skipped.
            if ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next > 0x9F) ||
                (lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next > 0x8F))
                break;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Here i counts the accepted bytes and is at least 1, so callers' loops always advance. For E2
    // 82 41 it is 2: one U+FFFD is returned and the 41 is decoded next as "A".
    if (i < length || c < minimum) {
        index += i;
        return REPLACEMENT_CHARACTER;
    }
    index += length;
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) c = REPLACEMENT_CHARACTER;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC gives E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Recurses just once, because U+FFFD takes the three-byte branch.
        append_utf8(out, REPLACEMENT_CHARACTER);
    }
}

std::string encode_utf8(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        size_t start = i;
        char32_t c = decode_utf8(bytes, i);
        // U+FFFD may also be genuinely present in the text, so only the consumed bytes tell it
        // apart from a decoding error.
        if (c == REPLACEMENT_CHARACTER && bytes.substr(start, i - start) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

std::string sanitize_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    // A lone invalid byte grows to the three bytes of U+FFFD, so the output can be longer than the
    // input.
    out.reserve(bytes.size() + 8);
    size_t i = 0;
    while (i < bytes.size()) append_utf8(out, decode_utf8(bytes, i));
    return out;
}

size_t utf8_char_count(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) decode_utf8(text, i);
    return count;
}

size_t utf16_unit_count(std::string_view text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) units += decode_utf8(text, i) >= 0x10000 ? 2 : 1;
    return units;
}

std::string_view utf8_prefix_chars(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < text.size(); ++n) decode_utf8(text, i);
    return text.substr(0, i);
}

std::string_view utf8_prefix_bytes(std::string_view text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string_view trim(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        if (!is_white_space(decode_utf8(text, next))) break;
        begin = next;
    }
    size_t end = begin;
    size_t i = begin;
    while (i < text.size()) {
        char32_t c = decode_utf8(text, i);
        // Decoding only runs forwards, so the end is found by remembering where the last non-space
        // character stopped. For all-blank text it stays equal to begin and the result is empty.
        if (!is_white_space(c)) end = i;
    }
    return text.substr(begin, end - begin);
}

std::string to_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++i;
            continue;
        }
        append_utf8(out, simple_lower(decode_utf8(text, i)));
    }
    return out;
}

std::string to_upper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t upper[MAX_UPPER_LENGTH];
        // One character can yield several, so the buffer holds the longest mapping and n says how
        // much of it is filled.
        size_t n = full_upper(decode_utf8(text, i), upper);
        for (size_t k = 0; k < n; ++k) append_utf8(out, upper[k]);
    }
    return out;
}

std::string collapse_white_space(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending_space = false;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        char32_t c = decode_utf8(text, i);
        if (is_white_space(c)) {
            // The space is only noted here and written before the next visible character, so
            // leading and trailing runs produce nothing.
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) out += ' ';
        pending_space = false;
        // Invalid bytes also decode to U+FFFD and must not be copied raw.
        if (c == REPLACEMENT_CHARACTER)
            append_utf8(out, c);
        else
            out.append(text.substr(start, i - start));
    }
    return out;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty()) return text;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues after the inserted text: replacing "a" with "aa" in "aa" gives "aaaa" and
        // stops.
        at += to.size();
    }
    return text;
}

// Only A to Z are folded; bytes of non-ASCII characters must match exactly. An empty prefix
// matches every text.
bool starts_with_ascii_ci(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
        if (a != b) return false;
    }
    return true;
}

// Bytes can be tested singly because every byte of a multi-byte UTF-8 character is 0x80 or higher.
bool contains_ascii_letter(std::string_view text) {
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

} // namespace orlu

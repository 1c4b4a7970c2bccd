#include "core/bidi.h"

#include <vector>

#include "core/text.h"

namespace orlu {
namespace {

constexpr char32_t RIGHT_TO_LEFT_ISOLATE = 0x2067;
constexpr char32_t FIRST_STRONG_ISOLATE = 0x2068;

bool is_digit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0660 && c <= 0x0669);
}
// Between two digits: the time's colon, a date's slash, decimal and thousands marks.
bool is_inner_separator(char32_t c) {
    return c == ':' || c == '/' || c == '.' || c == ',' || c == 0x066B || c == 0x066C;
}
bool is_sign(char32_t c) { return c == '-' || c == '+' || c == 0x2212; }
bool is_trailer(char32_t c) { return c == '%' || c == 0x066A || c == 0x00B0; }
// Between two numbers, spaced or not: "۴° / ۱۴°", "۲۰۰ × ۱۰۰", "۱۰ - ۲۰".
bool is_chain(char32_t c) { return c == '/' || c == 0x00D7 || c == '-' || c == 0x2013; }
bool is_isolate_start(char32_t c) {
    return c == LEFT_TO_RIGHT_ISOLATE || c == RIGHT_TO_LEFT_ISOLATE || c == FIRST_STRONG_ISOLATE;
}

bool is_latin_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == 0x00A0; }
// The neutral characters a path can open with.
bool opens_path(char32_t c) { return c == '~' || c == '/' || c == '\\' || c == '.'; }
// After a word, part of the sentence rather than of the word.
bool is_sentence_punctuation(char32_t c) {
    return c == '.' || c == ',' || c == ':' || c == ';' || c == ')' || c == '!' || c == '?' || c == 0x060C ||
           c == 0x061B || c == 0x061F || c == 0x00BB;
}

struct Decoded {
    std::vector<char32_t> chars;
    std::vector<size_t> starts; // byte offset of each character, and the text's size at the end
};

Decoded decode(std::string_view text) {
    Decoded d;
    for (size_t i = 0; i < text.size();) {
        d.starts.push_back(i);
        d.chars.push_back(decode_utf8(text, i));
    }
    d.starts.push_back(text.size());
    return d;
}

// The end of the isolate that opens at i, its closing PDI included (or the text's end).
size_t isolate_end(const std::vector<char32_t>& c, size_t i) {
    size_t j = i + 1;
    for (int depth = 1; j < c.size() && depth > 0; ++j) {
        if (is_isolate_start(c[j])) ++depth;
        else if (c[j] == POP_DIRECTIONAL_ISOLATE) --depth;
    }
    return j;
}

// Appends a piece as a left-to-right isolate with a mark at each end.
void append_isolated(std::string& out, std::string_view piece) {
    append_utf8(out, LEFT_TO_RIGHT_ISOLATE);
    append_utf8(out, LEFT_TO_RIGHT_MARK);
    out.append(piece);
    append_utf8(out, LEFT_TO_RIGHT_MARK);
    append_utf8(out, POP_DIRECTIONAL_ISOLATE);
}

class UnitParser {
public:
    explicit UnitParser(const std::vector<char32_t>& chars) : c_(chars) {}

    // The end of the number unit starting at i, or i when none starts there.
    size_t unit(size_t i) const {
        size_t end = item(i);
        if (end == i) return i;
        for (;;) {
            size_t k = end;
            if (at(k) == ' ') ++k;
            if (!is_chain(at(k))) break;
            ++k;
            if (at(k) == ' ') ++k;
            size_t next = item(k);
            if (next == k) break;
            end = next;
        }
        return end;
    }

private:
    char32_t at(size_t i) const { return i < c_.size() ? c_[i] : 0; }

    size_t item(size_t i) const {
        size_t j = i;
        if (is_sign(at(j)) && is_digit(at(j + 1))) ++j;
        if (!is_digit(at(j))) return i;
        while (is_digit(at(j))) ++j;
        while (is_inner_separator(at(j)) && is_digit(at(j + 1))) {
            ++j;
            while (is_digit(at(j))) ++j;
        }
        while (is_trailer(at(j))) ++j;
        return j;
    }

    const std::vector<char32_t>& c_;
};

// A unit found at a character: where it ends (its start when none starts there), and
// whether it is held as an isolate or copied as it stands.
struct Unit {
    size_t end = 0;
    bool isolated = false;
};

// The text with every unit that `find` finds held as a left-to-right isolate; isolates of the
// text's own are kept whole and not looked into.
template <typename Find>
std::string isolate_units(std::string_view text, Find find) {
    Decoded d = decode(text);
    const std::vector<char32_t>& c = d.chars;
    std::string out;
    out.reserve(text.size() + 12);
    auto piece = [&](size_t from, size_t to) { return text.substr(d.starts[from], d.starts[to] - d.starts[from]); };
    size_t i = 0;
    while (i < c.size()) {
        Unit unit = is_isolate_start(c[i]) ? Unit{isolate_end(c, i), false} : find(c, i);
        if (unit.end <= i) unit.end = i + 1;
        if (unit.isolated) append_isolated(out, piece(i, unit.end));
        else out.append(piece(i, unit.end));
        i = unit.end;
    }
    return out;
}

} // namespace

std::string isolate_numbers(std::string_view text) {
    return isolate_units(text, [](const std::vector<char32_t>& c, size_t i) -> Unit {
        bool after_digit = i > 0 && is_digit(c[i - 1]);
        bool sign_may_start = i == 0 || c[i - 1] == ' ' || c[i - 1] == '(';
        if (after_digit || !(is_digit(c[i]) || (is_sign(c[i]) && sign_may_start))) return {};
        size_t end = UnitParser(c).unit(i);
        bool plain = true;
        for (size_t k = i; k < end; ++k) plain = plain && is_digit(c[k]);
        return {end, !plain};
    });
}

std::string isolate_paths(std::string_view text) {
    return isolate_units(text, [](const std::vector<char32_t>& c, size_t i) -> Unit {
        bool word_start = i == 0 || is_space(c[i - 1]) || c[i - 1] == '(' || c[i - 1] == 0x00AB;
        if (!word_start || !opens_path(c[i])) return {};
        size_t end = i;
        while (end < c.size() && !is_space(c[end]) && !is_isolate_start(c[end]) && c[end] != POP_DIRECTIONAL_ISOLATE)
            ++end;
        while (end > i && is_sentence_punctuation(c[end - 1])) --end;
        bool latin = false;
        for (size_t k = i; k < end; ++k) latin = latin || is_latin_letter(c[k]);
        return latin ? Unit{end, true} : Unit{};
    });
}

std::string isolate_left_to_right(std::string_view text) {
    std::string out;
    append_isolated(out, text);
    return out;
}

std::string isolate_first_strong(std::string_view text) {
    std::string out;
    append_utf8(out, FIRST_STRONG_ISOLATE);
    out.append(text);
    append_utf8(out, POP_DIRECTIONAL_ISOLATE);
    return out;
}

std::string strip_isolates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        char32_t c = decode_utf8(text, i);
        if (is_isolate_start(c) || c == POP_DIRECTIONAL_ISOLATE || c == LEFT_TO_RIGHT_MARK) continue;
        out.append(text.substr(start, i - start));
    }
    return out;
}

bool starts_right_to_left(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t c = decode_utf8(text, i);
        bool weak = is_digit(c) || c == 0x060C || c == 0x066A || c == 0x066B || c == 0x066C;
        if (!weak && ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC)))
            return true;
        bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                     (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x0370 && c <= 0x052F);
        if (latin) return false;
    }
    return false;
}

} // namespace orlu

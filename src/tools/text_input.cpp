/*
 * Sorts typed UTF-16 units into keys and text, and edits a UTF-8 string by whole characters, with
 * the caller keeping a high surrogate between calls.
 */
#include "tools/text_input.h"

#include "core/text.h"

namespace orlu {

InputKey classify_input_unit(char16_t unit) {
    switch (unit) {
    case 8: return InputKey::Backspace;
    case 13: return InputKey::Enter;
    case 22: return InputKey::Paste;
    case 27: return InputKey::Escape;
    // Surrogate halves count as Text, so type_input_unit gets to see them.
    default: return unit < 32 ? InputKey::Ignored : InputKey::Text;
    }
}

void remove_last_char(std::string& text) {
    if (text.empty()) return;
    size_t end = text.size() - 1;
    // Step back over continuation bytes to the start of the last character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
}

void type_input_unit(std::string& text, char16_t unit, std::optional<char16_t>& pending, size_t limit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        pending = unit;
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (pending) {
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
            char32_t c = 0x10000 + ((static_cast<char32_t>(*pending) - 0xD800) << 10) + (unit - 0xDC00);
            append_utf8(text, c);
        }
        pending.reset();
        return;
    }
    if (utf8_char_count(text) < limit) append_utf8(text, unit);
}

} // namespace orlu

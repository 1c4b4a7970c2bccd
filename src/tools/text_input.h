#pragma once
// The island's text inputs (the to-do entry and the note) are fed one UTF-16 unit per
// WM_CHAR: 8 removes the last character, 13 is Enter, 22 (Ctrl+V) pastes, 27 (Esc) ends
// the input; a high surrogate waits for its low surrogate; other control units are ignored.
// Pure; UI thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orlu {

enum class InputKey : uint8_t { Text, Backspace, Enter, Paste, Escape, Ignored };
InputKey classify_input_unit(char16_t unit);

// Removes the last character (one Unicode scalar value), if any.
void remove_last_char(std::string& text);

// A printable unit: a high surrogate is kept in `pending`; a low one completes the pair
// kept there (forgetting it either way); any other unit is appended while the text holds
// fewer than `limit` characters.
void type_input_unit(std::string& text, char16_t unit, std::optional<char16_t>& pending, size_t limit);

} // namespace orlu

#pragma once
// UTF-8 text helpers. Text inside the program is UTF-8; these never split a character and
// replace every invalid byte with U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace orlu {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes the character at `index` and advances it. An invalid or truncated sequence
// yields U+FFFD and advances by one byte (or the length of the valid prefix).
char32_t decode_utf8(std::string_view text, size_t& index);
void append_utf8(std::string& out, char32_t c);
std::string encode_utf8(char32_t c);

// Copies the text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string sanitize_utf8(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

size_t utf8_char_count(std::string_view text);
// The UTF-16 units the text becomes (an invalid byte counts as the one unit of U+FFFD).
size_t utf16_unit_count(std::string_view text);
// The first `count` characters (fewer when the text is shorter).
std::string_view utf8_prefix_chars(std::string_view text, size_t count);
// The longest prefix of at most `max_bytes` bytes that ends on a character boundary.
std::string_view utf8_prefix_bytes(std::string_view text, size_t max_bytes);

// White space as the Unicode White_Space property has it.
std::string_view trim(std::string_view text);
std::string to_lower(std::string_view text); // simple lower-case mapping, character by character
std::string to_upper(std::string_view text); // full upper-case mapping: "ß" becomes "SS"
// Trims and folds every run of white space into one ASCII space.
std::string collapse_white_space(std::string_view text);

// Every occurrence of `from` replaced by `to`, left to right, never rescanning a replacement.
std::string replace_all(std::string text, std::string_view from, std::string_view to);

bool starts_with_ascii_ci(std::string_view text, std::string_view prefix);
bool contains_ascii_letter(std::string_view text);

} // namespace orlu

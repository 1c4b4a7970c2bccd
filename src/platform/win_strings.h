#pragma once
// UTF-8 <-> UTF-16 at the Windows boundary. Unpaired surrogates become U+FFFD; invalid
// UTF-8 becomes U+FFFD. Cuts never split a surrogate pair.
#include <string>
#include <string_view>

namespace orlu {

std::string to_utf8(std::wstring_view wide);
std::wstring to_wide(std::string_view utf8);
// The longest prefix of at most `max_units` UTF-16 units that does not end inside a pair.
std::wstring_view wide_prefix(std::wstring_view wide, size_t max_units);

} // namespace orlu

#pragma once
// Mixed-direction text made independent of the renderer's bidi quirks. A right-to-left text
// that embeds a time, a ratio or a number with separators (or with a sign, "%" or "°")
// holds it as one left-to-right isolate, LRI … PDI, so that "۱۱:۱۳" never shows as
// "۱۳:۱۱" and "۴°" keeps its degree sign after the digit, whatever the bidi algorithm of
// the system does with digits next to Arabic letters. Inside the isolate a left-to-right
// mark stands at each end, for renderers that know no isolates. (Wine's DirectWrite
// reverses a time for another cause: the runs of one left-to-right number drawn in two
// faces; the island's font fallback keeps such a number in one face.)
// Pure; any thread.
#include <string>
#include <string_view>

namespace orlu {

inline constexpr char32_t LEFT_TO_RIGHT_ISOLATE = 0x2066; // LRI
inline constexpr char32_t POP_DIRECTIONAL_ISOLATE = 0x2069; // PDI
inline constexpr char32_t LEFT_TO_RIGHT_MARK = 0x200E;      // LRM

// Wraps every number unit of the text in LRI LRM … LRM PDI: digits (ASCII, Persian or Arabic-Indic)
// joined by ":", "/", ".", ",", "٫" or "٬", with a leading sign and trailing "%", "٪" or "°",
// and units chained by " / ", " × ", " - " or " – " ("۴° / ۱۴°", "۲۰۰ × ۱۰۰"). A plain run of
// digits stays as it is; text already inside an isolate is kept. Idempotent.
std::string isolate_numbers(std::string_view text);

// Wraps every word that opens with a path's neutral characters and holds a Latin letter
// ("~/.claude/settings.json", "/hooks", "\\server\share") in LRI LRM … LRM PDI, so that in
// right-to-left text its "~/" or "/" stays at its left end instead of moving to the
// word's right ("claude/settings.json./~"). Sentence punctuation after the word (".", ",",
// "،", ")", ":" …) stays outside; text already inside an isolate is kept. Idempotent.
std::string isolate_paths(std::string_view text);

// The text as one left-to-right isolate, LRI LRM … LRM PDI ("v0.2.0" in a Persian line).
std::string isolate_left_to_right(std::string_view text);
// The text as one isolate that takes the direction of its first strong character, FSI … PDI
// (a city's name, Latin or Persian, beside the numbers of a line).
std::string isolate_first_strong(std::string_view text);

// The text without the isolates and marks isolate_numbers adds (for comparing and tests).
std::string strip_isolates(std::string_view text);

// Whether the first strongly directional character is of a right-to-left script
// (Hebrew or Arabic, Persian among them). Digits and punctuation are not strong.
bool starts_right_to_left(std::string_view text);

} // namespace orlu

#include "core/text.h"
#include "core/unicode_tables.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

struct SanitizeCase {
    const char* input;
    const char* expected;
};

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
    const SanitizeCase cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xC3", "\xEF\xBF\xBD"},                          // truncated two-byte sequence
        {"\xE2\x82", "\xEF\xBF\xBD"},                      // truncated three-byte sequence, one U+FFFD
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // encoded surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},          // emoji kept
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // past U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(sanitize_utf8(c.input), c.expected) << c.input;
}

TEST(Utf8, CutsNeverSplitACharacter) {
    std::string text = "a\xD8\xB3\xF0\x9F\x98\x80" "b"; // a, Arabic seen, emoji, b
    EXPECT_EQ(utf8_char_count(text), 4u);
    EXPECT_EQ(utf16_unit_count(text), 5u) << "the emoji is a surrogate pair";
    EXPECT_EQ(utf16_unit_count("a\xFF"), 2u);
    EXPECT_EQ(utf8_prefix_chars(text, 2), "a\xD8\xB3");
    EXPECT_EQ(utf8_prefix_bytes(text, 2), "a");
    EXPECT_EQ(utf8_prefix_bytes(text, 5), "a\xD8\xB3");
    EXPECT_EQ(utf8_prefix_bytes(text, 7), "a\xD8\xB3\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8_prefix_bytes(text, 100), text);
}

TEST(UnicodeText, UpperCaseGivesEveryLetterOfAFullMapping) {
    struct Case {
        const char* text;
        const char* upper;
    };
    const Case cases[] = {
        {"stra\u00DFe", "STRASSE"},             // sharp s: two letters
        {"\uFB01le", "FILE"},                    // the fi ligature
        {"\u0149", "\u02BCN"},                   // n preceded by apostrophe
        {"\u0390", "\u0399\u0308\u0301"},        // three characters
        {"\u00E9t\u00E9 \u03C3", "\u00C9T\u00C9 \u03A3"}, // one for one
        {"i", "I"},                               // no Turkish dotted capital without a language
        {"\u0628 7", "\u0628 7"},                 // no case: as it stands
        {"\u01C6", "\u01C4"},                     // dž: the upper, not the title case
    };
    for (const Case& c : cases) EXPECT_EQ(to_upper(c.text), c.upper) << c.text;
}

TEST(UnicodeText, TrimLowerAndCollapseUseUnicodeClasses) {
    EXPECT_EQ(trim("\xE2\x80\x83 hi \xC2\xA0\n"), "hi"); // em space, no-break space
    EXPECT_EQ(trim(" \t "), "");
    EXPECT_EQ(to_lower("HeLLo \xC3\x89T\xC3\x89 \xCE\xA3"), "hello \xC3\xA9t\xC3\xA9 \xCF\x83");
    EXPECT_EQ(collapse_white_space("  one\t\ttwo \xE3\x80\x80three\n"), "one two three");
    EXPECT_TRUE(is_white_space(0x3000));
    EXPECT_FALSE(is_white_space(0x200C)); // zero-width non-joiner is not white space
    EXPECT_TRUE(is_alphabetic(0x0633));
    EXPECT_TRUE(is_numeric(0x06F5));
    EXPECT_FALSE(is_numeric('x'));
    EXPECT_EQ(simple_lower(0x0130), 0x0069u); // capital I with dot: simple mapping
}

} // namespace
} // namespace orlu

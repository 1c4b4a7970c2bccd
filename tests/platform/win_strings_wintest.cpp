#include "platform/win_strings.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(WinStrings, UnpairedSurrogatesBecomeReplacementCharacters) {
    struct Case {
        std::wstring wide;
        std::string utf8;
    } cases[] = {
        {L"", ""},
        {L"abc", "abc"},
        {L"\x0633\x0644\x0627\x0645", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},
        {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},               // a pair
        {L"a\xD83D", "a\xEF\xBF\xBD"},                        // high surrogate at the end
        {L"\xDE00z", "\xEF\xBF\xBDz"},                        // low surrogate alone
        {L"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},        // a pair the wrong way round
        {L"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"}, // a lone high before a pair
    };
    for (const auto& c : cases) EXPECT_EQ(to_utf8(c.wide), c.utf8);
}

TEST(WinStrings, Utf8ToWideAndBackKeepsEveryCharacter) {
    std::string text = "Caf\xC3\xA9 \xD8\xAA\xD9\x87\xD8\xB1\xD8\xA7\xD9\x86 \xF0\x9F\x8E\xB5 \xE2\x80\x8C";
    std::wstring wide = to_wide(text);
    EXPECT_EQ(wide, L"Caf\x00E9 \x062A\x0647\x0631\x0627\x0646 \xD83C\xDFB5 \x200C");
    EXPECT_EQ(to_utf8(wide), text);
    // Invalid UTF-8 becomes U+FFFD on the way in.
    EXPECT_EQ(to_wide("a\xFF" "b\xE2\x82"), L"a\xFFFD" L"b\xFFFD");
}

TEST(WinStrings, PrefixesNeverSplitAPair) {
    std::wstring text = L"ab\xD83D\xDE00" L"c";
    struct Case {
        size_t max_units;
        std::wstring prefix;
    } cases[] = {
        {0, L""},
        {2, L"ab"},
        {3, L"ab"}, // would end between the two halves
        {4, L"ab\xD83D\xDE00"},
        {5, text},
        {50, text},
    };
    for (const auto& c : cases) EXPECT_EQ(wide_prefix(text, c.max_units), c.prefix) << c.max_units;
}

} // namespace
} // namespace orlu

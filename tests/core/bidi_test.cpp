#include "core/bidi.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

// The isolate's opening (LRI, LRM) and closing (LRM, PDI) as they appear in the texts.
#define LRI "\u2066\u200E"
#define PDI "\u200E\u2069"

TEST(Bidi, NumbersWithSeparatorsBecomeLeftToRightIsolates) {
    struct Case {
        std::string_view text, isolated;
    } cases[] = {
        {"۱۱:۱۳", LRI "۱۱:۱۳" PDI},                                          // the date line's time
        {"چهارشنبه ۲۴ آذر   ۱۱:۱۳", "چهارشنبه ۲۴ آذر   " LRI "۱۱:۱۳" PDI}, // plain numbers stay
        {"تهران، ۴° / ۱۴°", "تهران، " LRI "۴° / ۱۴°" PDI},                   // a chain of two
        {"۲۰۰ × ۱۰۰", LRI "۲۰۰ × ۱۰۰" PDI},                                  // the size label
        {"۳۷%، ۵ ساعت", LRI "۳۷%" PDI "، ۵ ساعت"},
        {"۲۵٪", LRI "۲۵٪" PDI},
        {"-۰:۰۳", LRI "-۰:۰۳" PDI},                                          // a remaining time
        {"۱۴۰۴/۰۹/۲۴", LRI "۱۴۰۴/۰۹/۲۴" PDI},
        {"۱:۰۲:۰۳ پیش", LRI "۱:۰۲:۰۳" PDI " پیش"},
        {"۲٫۵ لیتر", LRI "۲٫۵" PDI " لیتر"},
        {"سؤال ۲ از ۳", "سؤال ۲ از ۳"},
        {"Ctrl+Alt+T", "Ctrl+Alt+T"},                                        // a sign needs a space before it
        {"۱۰ -", "۱۰ -"},                                                    // a chain needs a number after it
        {"12:30 " LRI "۱:۲۰" PDI, LRI "12:30" PDI " " LRI "۱:۲۰" PDI},       // idempotent
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isolate_numbers(c.text), c.isolated) << c.text;
        EXPECT_EQ(isolate_numbers(c.isolated), c.isolated) << c.text;
        EXPECT_EQ(strip_isolates(isolate_numbers(c.text)), strip_isolates(c.text)) << c.text;
    }
}

TEST(Bidi, PathsThatOpenWithANeutralBecomeLeftToRightIsolates) {
    struct Case {
        std::string_view text, isolated;
    } cases[] = {
        {"hook در ~/.claude/settings.json (نسخهٔ پشتیبان)", "hook در " LRI "~/.claude/settings.json" PDI " (نسخهٔ پشتیبان)"},
        {"یا /hooks در ترمینال.", "یا " LRI "/hooks" PDI " در ترمینال."},
        {"در ~/.codex/hooks.json).", "در " LRI "~/.codex/hooks.json" PDI ")."},   // the sentence's marks stay out
        {"(~/.codex، پوشه)", "(" LRI "~/.codex" PDI "، پوشه)"},
        {"\\\\server\\share", LRI "\\\\server\\share" PDI},
        {"C:\\Users\\u", "C:\\Users\\u"},                                        // opens with a letter
        {"... و ۱۲/۳", "... و ۱۲/۳"},                                            // no Latin letter
        {"a/b", "a/b"},
        {"در " LRI "~/.codex" PDI, "در " LRI "~/.codex" PDI},                    // idempotent
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isolate_paths(c.text), c.isolated) << c.text;
        EXPECT_EQ(isolate_paths(c.isolated), c.isolated) << c.text;
        EXPECT_EQ(strip_isolates(isolate_paths(c.text)), strip_isolates(c.text)) << c.text;
    }
}

TEST(Bidi, DirectionFollowsTheFirstStrongCharacter) {
    EXPECT_FALSE(starts_right_to_left("۰۱۲۳ instead of 0123 for the clock and numbers"));
    EXPECT_TRUE(starts_right_to_left("۰۱۲۳ به\u200Cجای 0123 برای ساعت و اعداد"));
    EXPECT_TRUE(starts_right_to_left("(تهران)"));
    EXPECT_FALSE(starts_right_to_left("Orlu، جزیره\u200Cای کوچک"));
    EXPECT_FALSE(starts_right_to_left("12:30"));
}

} // namespace
} // namespace orlu

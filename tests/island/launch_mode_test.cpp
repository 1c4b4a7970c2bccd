/*
 * Tests how the command line picks a launch mode, using a table of argument lists, and how failed
 * hotkeys are worded into a balloon in English and Persian.
 */
#include "island/launch_mode.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(LaunchMode, FirstSwitchInFixedOrderWins) {
    struct Case {
        std::vector<std::string> arguments;
        LaunchMode mode;
    };
    // Where a row holds two switches, a fixed rank decides and not their position: --disconnect
    // comes before --reply, yet Reply wins. The last three rows pin exact matching, so another
    // letter case, an added value or a leading space falls back to Island.
    const Case cases[] = {
        {{"orlu.exe"}, LaunchMode::Island},
        {{"orlu.exe", "--status", "--hook"}, LaunchMode::ClaudeHook},
        {{"orlu.exe", "--codex-hook"}, LaunchMode::CodexHook},
        {{"orlu.exe", "--disconnect", "--reply"}, LaunchMode::Reply},
        {{"orlu.exe", "x", "--status", "--disconnect"}, LaunchMode::Disconnect},
        {{"orlu.exe", "--status"}, LaunchMode::StatusLine},
        {{"--hook"}, LaunchMode::ClaudeHook}, // the program path is an argument too
        {{"orlu.exe", "--HOOK"}, LaunchMode::Island},
        {{"orlu.exe", "--hook=1"}, LaunchMode::Island},
        {{"orlu.exe", " --hook"}, LaunchMode::Island},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(select_launch_mode(c.arguments), c.mode) << testing::PrintToString(c.arguments);
    }
}

TEST(LaunchMode, ConflictBalloonNamesEveryFailedHotkeyInOrder) {
    std::vector<std::string_view> all;
    // The names come from the table itself, so adding, renaming or reordering a hotkey changes the
    // English sentence expected below.
    for (const auto& hotkey : HOTKEYS) all.push_back(hotkey.name);
    auto english = hotkey_conflict_balloon(all, UiLanguage::English);
    EXPECT_EQ(english.title, "Shortcut not available");
    EXPECT_EQ(english.text, "Ctrl+Alt+T and Ctrl+Alt+H and Ctrl+Alt+Space and Ctrl+Alt+O is used by another app, "
                            "so it won't work.");

    std::vector<std::string_view> two = {"Ctrl+Alt+T", "Ctrl+Alt+O"};
    auto persian = hotkey_conflict_balloon(two, UiLanguage::Persian);
    EXPECT_EQ(persian.title, "میانبر آزاد نیست");
    EXPECT_EQ(persian.text, "Ctrl+Alt+T و Ctrl+Alt+O دست برنامهٔ دیگری است و کار نمی‌کند.");
}

} // namespace
} // namespace orlu

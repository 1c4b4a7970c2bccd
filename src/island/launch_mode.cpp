/*
 * Turns the start arguments into one mode, and the names of refused hotkeys into one balloon. Both
 * functions are pure: they keep no state, call no system function and work from constant tables
 * built into the program.
 */
#include "island/launch_mode.h"

#include <algorithm>

namespace orlu {

LaunchMode select_launch_mode(std::span<const std::string> arguments) {
    struct Switch {
        std::string_view text;
        LaunchMode mode;
    };
    static constexpr Switch SWITCHES[] = {
        {"--hook", LaunchMode::ClaudeHook},   {"--codex-hook", LaunchMode::CodexHook},
        {"--reply", LaunchMode::Reply},       {"--disconnect", LaunchMode::Disconnect},
        {"--status", LaunchMode::StatusLine},
    };
    // Table order decides, not argument order: for "--status --hook" the result is ClaudeHook,
    // because "--hook" is searched for first.
    for (const auto& option : SWITCHES) {
        if (std::ranges::any_of(arguments, [&](const std::string& argument) { return argument == option.text; }))
            return option.mode;
    }
    return LaunchMode::Island;
}

BalloonText hotkey_conflict_balloon(std::span<const std::string_view> names, UiLanguage language) {
    static constexpr TextPair TITLE{"Shortcut not available", "میانبر آزاد نیست"};
    static constexpr TextPair JOINER{" and ", " و "};
    static constexpr TextPair TEMPLATE{"{} is used by another app, so it won't work.",
                                       "{} دست برنامهٔ دیگری است و کار نمی‌کند."};
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += JOINER.pick(language);
        joined += names[i];
    }
    std::string text{TEMPLATE.pick(language)};
    // Only the first "{}" is filled, and each language's template must hold one: without it find
    // returns npos and replace throws.
    text.replace(text.find("{}"), 2, joined);
    return {std::string{TITLE.pick(language)}, text};
}

} // namespace orlu

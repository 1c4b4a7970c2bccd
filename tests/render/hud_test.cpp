#include "render/hud.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

using namespace std::chrono_literals;

HudShow volume(float level, bool muted = false) {
    HudShow hud{HudKind::Volume, level};
    hud.muted = muted;
    return hud;
}

struct HudFixture : ::testing::Test {
    HudSlot slot;
    FixedSprings springs{};
    Settings settings;
    Instant t0 = Instant{} + 100s;

    HudOutcome request(HudShow hud, HudContext context = {}, Instant at = {}) {
        return request_hud(slot, springs, settings, context, std::move(hud), at == Instant{} ? t0 : at);
    }
};

TEST_F(HudFixture, RequestsAreDroppedWhenDisabledOpenTuckedOrHidden) {
    struct Case {
        const char* name;
        HudShow hud;
        bool volume_setting;
        UsageWarn warn;
        float expand_target;
        HudContext context;
        HudOutcome expected;
    };
    HudShow limit{HudKind::Limit, 0};
    limit.percent = 92;
    const Case cases[] = {
        {"shown", volume(0.5f), true, UsageWarn::At80, 0, {}, HudOutcome::Shown},
        {"setting off", volume(0.5f), false, UsageWarn::At80, 0, {}, HudOutcome::Dropped},
        {"island opening", volume(0.5f), true, UsageWarn::At80, 1, {}, HudOutcome::Dropped},
        {"island at half way counts as collapsed", volume(0.5f), true, UsageWarn::At80, 0.5f, {}, HudOutcome::Shown},
        {"tucked", volume(0.5f), true, UsageWarn::At80, 0, {true, false}, HudOutcome::Dropped},
        {"hidden", volume(0.5f), true, UsageWarn::At80, 0, {false, true}, HudOutcome::Dropped},
        {"limit warnings on", limit, true, UsageWarn::At90, 0, {}, HudOutcome::Shown},
        {"limit warnings off", limit, true, UsageWarn::Off, 0, {}, HudOutcome::Dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slot = {};
        springs = {};
        settings.hud_volume = c.volume_setting;
        settings.claude_warn = c.warn;
        springs[SPRING_EXPAND].target = c.expand_target;
        EXPECT_EQ(request(c.hud, c.context), c.expected);
        bool shown = c.expected == HudOutcome::Shown;
        EXPECT_EQ(slot.shown.has_value(), shown);
        EXPECT_EQ(springs[SPRING_HUD_SHOWN].target, shown ? 1.0f : 0.0f);
        if (shown) {
            EXPECT_EQ(slot.deadline, t0 + 1700ms);
        }
    }
}

TEST_F(HudFixture, TheBarJumpsToANewKindAndSlidesForTheSameOne) {
    // First HUD: the bar starts at its value.
    request(volume(0.4f));
    EXPECT_EQ(springs[SPRING_HUD_LEVEL].position, 0.4f);
    EXPECT_EQ(springs[SPRING_HUD_LEVEL].target, 0.4f);

    // The same kind while it is well shown slides from where the bar is.
    springs[SPRING_HUD_SHOWN].position = 0.9f;
    springs[SPRING_HUD_LEVEL].velocity = 2;
    request(volume(0.7f));
    EXPECT_EQ(springs[SPRING_HUD_LEVEL].position, 0.4f);
    EXPECT_EQ(springs[SPRING_HUD_LEVEL].velocity, 2.0f);
    EXPECT_EQ(springs[SPRING_HUD_LEVEL].target, 0.7f);

    // Another kind replaces it and its bar jumps.
    request(HudShow{HudKind::Brightness, 0.2f});
    EXPECT_EQ(springs[SPRING_HUD_LEVEL].position, 0.2f);
    EXPECT_EQ(springs[SPRING_HUD_LEVEL].velocity, 0.0f);
    EXPECT_EQ(slot.shown->kind, HudKind::Brightness);

    // The same kind again, but mostly hidden by now: it jumps too.
    springs[SPRING_HUD_SHOWN].position = 0.29f;
    request(HudShow{HudKind::Brightness, 0.9f});
    EXPECT_EQ(springs[SPRING_HUD_LEVEL].position, 0.9f);
}

TEST_F(HudFixture, TheHudHidesAtItsDeadlineAndIsClearedOnceFaded) {
    request(volume(0.5f));
    springs[SPRING_HUD_SHOWN].position = 1;
    EXPECT_FALSE(advance_hud(slot, springs, t0 + 1699ms));
    EXPECT_EQ(springs[SPRING_HUD_SHOWN].target, 1.0f);

    EXPECT_TRUE(advance_hud(slot, springs, t0 + 1700ms));
    EXPECT_EQ(springs[SPRING_HUD_SHOWN].target, 0.0f);
    EXPECT_TRUE(slot.shown); // still fading

    springs[SPRING_HUD_SHOWN].position = 0.004f;
    advance_hud(slot, springs, t0 + 2000ms);
    EXPECT_FALSE(slot.shown);
    // Nothing shown: later ticks start no frames.
    EXPECT_FALSE(advance_hud(slot, springs, t0 + 3000ms));
}

TEST_F(HudFixture, ANewRequestRestartsTheDeadline) {
    request(volume(0.5f));
    request(volume(0.6f), {}, t0 + 1s);
    EXPECT_FALSE(advance_hud(slot, springs, t0 + 2s));
    EXPECT_TRUE(advance_hud(slot, springs, t0 + 2700ms));
}

TEST_F(HudFixture, OpeningTheIslandHidesTheHudAndARequestWhileOpenNeverShowsLater) {
    request(volume(0.5f));
    springs[SPRING_HUD_SHOWN].position = 1;
    springs[SPRING_EXPAND].target = 1; // the island opens
    EXPECT_TRUE(advance_hud(slot, springs, t0 + 100ms));
    EXPECT_EQ(springs[SPRING_HUD_SHOWN].target, 0.0f);
    springs[SPRING_HUD_SHOWN].position = 0;
    advance_hud(slot, springs, t0 + 200ms);
    EXPECT_FALSE(slot.shown);

    EXPECT_EQ(request(HudShow{HudKind::Brightness, 0.3f}, {}, t0 + 300ms), HudOutcome::Dropped);
    springs[SPRING_EXPAND].target = 0; // collapses again
    advance_hud(slot, springs, t0 + 400ms);
    EXPECT_FALSE(slot.shown);
    EXPECT_EQ(springs[SPRING_HUD_SHOWN].target, 0.0f);
}

TEST(HudKeyboardPoll, CapsAndLayoutChangesOnlyWithinOneWindow) {
    KeyboardSeen seen;
    struct Step {
        const char* name;
        bool caps;
        uintptr_t window;
        uint16_t language;
        std::optional<bool> caps_hud;
        bool lang_hud;
    };
    const Step steps[] = {
        {"first poll stores only, Caps on", true, 1, 0x0409, std::nullopt, false},
        {"nothing changed", true, 1, 0x0409, std::nullopt, false},
        {"Caps off", false, 1, 0x0409, false, false},
        {"Caps on again", true, 1, 0x0409, true, false},
        {"another window with another layout", true, 2, 0x0429, std::nullopt, false},
        {"back to the first window", true, 1, 0x0409, std::nullopt, false},
        {"layout switched inside the window", true, 1, 0x0429, std::nullopt, true},
        {"no layout could be read", true, 1, 0, std::nullopt, false},
        {"the stored pair outlived the unreadable poll", true, 1, 0x0409, std::nullopt, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        KeyboardPoll poll = poll_keyboard(seen, s.caps, s.window, s.language);
        EXPECT_EQ(poll.caps_hud, s.caps_hud);
        EXPECT_EQ(poll.lang_hud, s.lang_hud);
    }
}

TEST(HudKeyboardPoll, LanguageTextsFromTheLocaleWithTheirFallbacks) {
    struct Case {
        uint16_t language;
        std::optional<std::string> locale, native;
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {0x0429, "fa-IR", "فارسی", "فارسی", "FA"},
        {0x0409, "en-US", "english", "English", "EN"},
        {0x0407, "de-DE", std::nullopt, "DE", "DE"},
        {0x7C1A, "sr", "srpski", "Srpski", "SR"},
        {0x0C1A, std::nullopt, std::nullopt, "0C1A", "??"},
        {0x00FF, "", "x", "00FF", "??"},
    };
    for (const Case& c : cases) {
        LangTexts texts = lang_texts(c.language, c.locale, c.native, upper_first_ascii);
        EXPECT_EQ(texts.name, c.name) << c.language;
        EXPECT_EQ(texts.code, c.code) << c.language;
    }
}

TEST(HudDrawing, BatteryLimitAndVolumeChoices) {
    EXPECT_EQ(battery_colour(20, false), HUD_RED);
    EXPECT_EQ(battery_label(20, false, UiLanguage::English), "Battery low");
    EXPECT_EQ(battery_colour(21, false), WHITE);
    EXPECT_EQ(battery_label(21, false, UiLanguage::English), "On battery");
    EXPECT_EQ(battery_colour(5, true), HUD_GREEN);
    EXPECT_EQ(battery_label(5, true, UiLanguage::Persian), "در حال شارژ");
    EXPECT_EQ(battery_fill_fraction(0), 0.05f);
    EXPECT_EQ(battery_fill_fraction(3), 0.05f);
    EXPECT_EQ(battery_fill_fraction(76), 0.76f);
    EXPECT_EQ(battery_fill_fraction(100), 1.0f);

    EXPECT_EQ(limit_chip_colour(89), HUD_AMBER);
    EXPECT_EQ(limit_chip_colour(90), HUD_RED);
    EXPECT_EQ(limit_label(AgentKind::Codex, UiLanguage::English), "Codex 5-hour limit");
    EXPECT_EQ(limit_label(AgentKind::Claude, UiLanguage::Persian), "سقف ۵ ساعتهٔ Claude");

    struct VolumeCase {
        bool muted;
        float level;
        std::string_view key;
        Colour colour;
    };
    for (VolumeCase c : {VolumeCase{true, 0.8f, "\uE74F", HUD_MUTED}, VolumeCase{false, 0, "\uE74F", WHITE},
                         VolumeCase{false, 0.33f, "\uE993", WHITE}, VolumeCase{false, 0.34f, "\uE994", WHITE},
                         VolumeCase{false, 0.67f, "\uE995", WHITE}}) {
        HudIcon icon = volume_icon(c.muted, c.level);
        EXPECT_EQ(icon.key, c.key) << c.level;
        EXPECT_EQ(icon.colour, c.colour) << c.level;
    }
    EXPECT_EQ(volume_bar_colours(true).from, (Colour{0.5f, 0.5f, 0.52f, 1}));
}

TEST(HudDrawing, NumbersRoundHalfAwayFromZeroAndFollowTheDigitRule) {
    EXPECT_EQ(hud_number(0.625f, UiLanguage::English, PersianDigits::Off), "63");
    EXPECT_EQ(hud_number(0, UiLanguage::English, PersianDigits::Off), "0");
    EXPECT_EQ(hud_number(1, UiLanguage::Persian, PersianDigits::Off), "۱۰۰");
    EXPECT_EQ(hud_number(0.5f, UiLanguage::English, PersianDigits::On), "۵۰");
    EXPECT_EQ(hud_percent_chip(92, UiLanguage::Persian, PersianDigits::Off), "۹۲%");
    EXPECT_EQ(hud_percent_chip(92, UiLanguage::English, PersianDigits::Off), "92%");
}

TEST(HudDebugText, EveryKindInTheEventLinesForm) {
    HudShow battery{HudKind::Battery, 0.76f};
    battery.percent = 76;
    battery.charging = true;
    HudShow caps{HudKind::Caps, 1};
    caps.caps_on = true;
    HudShow lang{HudKind::Lang, 0};
    lang.text = "فارسی";
    lang.code = "FA";
    HudShow device{HudKind::Device, 0};
    device.text = "Desk \"Speakers\"";
    HudShow limit{HudKind::Limit, 0};
    limit.percent = 92;
    limit.agent = AgentKind::Codex;
    HudShow peripheral{HudKind::Peripheral, 0};
    peripheral.text = "Mouse";
    peripheral.percent = 15;
    struct Case {
        HudShow hud;
        const char* text;
    };
    const Case cases[] = {
        {volume(0.5f, true), "Volume { muted: true }"},
        {HudShow{HudKind::Brightness, 0.7f}, "Brightness"},
        {caps, "Caps(true)"},
        {lang, "Lang(\"فارسی\", \"FA\")"},
        {battery, "Battery { percent: 76, charging: true }"},
        {device, "Device(\"Desk \\\"Speakers\\\"\")"},
        {limit, "Limit(92, Codex)"},
        {peripheral, "Peripheral(\"Mouse\", 15)"},
    };
    for (const Case& c : cases) EXPECT_EQ(hud_debug_text(c.hud), c.text);

    FixedSprings springs{};
    springs[SPRING_EXPAND].target = 1;
    EXPECT_EQ(hud_event_line(HudShow{HudKind::Brightness, 0.7f}, true, springs, {false, true}),
              "hud Brightness: allowed=true opened=true tucked=false hidden=true");
}

TEST(HudPreviews, TheSettingsWindowsIdsMapToTheirSamples) {
    EXPECT_EQ(preview_hud_request(0)->level, 0.62f);
    EXPECT_EQ(preview_hud_request(2)->caps_on, true);
    EXPECT_EQ(preview_hud_request(3)->code, "FA");
    EXPECT_EQ(preview_hud_request(4)->percent, 76);
    for (uint32_t id : {6u, 9u}) {
        EXPECT_EQ(preview_hud_request(id)->percent, 15);
        EXPECT_FALSE(preview_hud_request(id)->charging);
    }
    EXPECT_FALSE(preview_hud_request(10));
    EXPECT_FALSE(preview_hud_request(16));
}

} // namespace
} // namespace orlu

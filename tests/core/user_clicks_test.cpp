#include "core/user_clicks.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlu {
namespace {

constexpr PointerReading REAL{true, true, InputOrigin::Device};
constexpr ClickTarget ALLOW{24, 0};
constexpr ClickTarget ALWAYS{25, 0};

// A press and a release, as the window reads them: only the user's own pair on one target
// is a click. What another program can forge: messages with no source, at a point where the
// cursor is not, with the button up; a release without a press; a press elsewhere.
TEST(UserClicks, OnlyTheUsersPressAndReleaseOnOneTargetClick) {
    struct Case {
        const char* name;
        std::optional<PointerReading> press; // none: no press before the release
        ClickTarget pressed_on;
        PointerReading release;
        ClickTarget released_on;
        bool click;
    };
    const Case cases[] = {
        {"the user's click", REAL, ALLOW, REAL, ALLOW, true},
        {"no source told (older systems)", PointerReading{true, true, InputOrigin::Unknown}, ALLOW,
         PointerReading{true, true, InputOrigin::Unknown}, ALLOW, true},
        {"a release alone", std::nullopt, ALLOW, REAL, ALLOW, false},
        {"posted press", PointerReading{true, true, InputOrigin::None}, ALLOW, REAL, ALLOW, false},
        {"posted release", REAL, ALLOW, PointerReading{true, true, InputOrigin::None}, ALLOW, false},
        {"press away from the cursor", PointerReading{false, true, InputOrigin::Device}, ALLOW, REAL, ALLOW, false},
        {"release away from the cursor", REAL, ALLOW, PointerReading{false, true, InputOrigin::Device}, ALLOW, false},
        {"press with the button up", PointerReading{true, false, InputOrigin::Device}, ALLOW, REAL, ALLOW, false},
        {"release with the button still down", REAL, ALLOW, PointerReading{true, false, InputOrigin::Device}, ALLOW,
         false},
        {"released on another target", REAL, ALWAYS, REAL, ALLOW, false},
        {"everything forged at the cursor", PointerReading{true, false, InputOrigin::None}, ALLOW,
         PointerReading{true, false, InputOrigin::None}, ALLOW, false},
    };
    for (const Case& c : cases) {
        UserClicks clicks;
        if (c.press) clicks.press(c.pressed_on, *c.press);
        EXPECT_EQ(clicks.release(c.released_on, c.release), c.click) << c.name;
    }
}

TEST(UserClicks, OnePressGivesOneClickAndAForgedPressEndsIt) {
    UserClicks clicks;
    clicks.press(ALLOW, REAL);
    EXPECT_TRUE(clicks.release(ALLOW, REAL));
    EXPECT_FALSE(clicks.release(ALLOW, REAL)) << "a second release replays nothing";

    // The user holds the button on Always; a forged press on Allow and its release do not
    // turn the user's press into a click on Allow, nor leave it for later.
    clicks.press(ALWAYS, REAL);
    clicks.press(ALLOW, PointerReading{true, true, InputOrigin::None});
    EXPECT_FALSE(clicks.release(ALLOW, REAL));
    EXPECT_FALSE(clicks.release(ALWAYS, REAL));
}

constexpr uint32_t KEY_A = 0x41, KEY_B = 0x42;
constexpr KeyReading REAL_PRESS{true, false, InputOrigin::Device};  // the system names the source
constexpr KeyReading OLD_SYSTEM_PRESS{true, true, InputOrigin::Unknown};
constexpr KeyReading POSTED{false, false, InputOrigin::None};
constexpr KeyReading HELD{true, false, InputOrigin::None};     // a unit while its key is down
constexpr KeyReading LET_GO{false, false, InputOrigin::None};  // a unit after its key went up
constexpr KeyReading REAL_RELEASE{false, false, InputOrigin::Device};

// Each case: the key messages before one typed unit of key A, and whether the unit counts. A
// unit counts only after a real press of its own key, while that key is down for it.
TEST(UserTyping, OnlyUnitsOfARealPressStillDownCount) {
    struct KeyMessage {
        bool down;
        uint32_t key;
        KeyReading reading;
    };
    struct Case {
        const char* name;
        std::vector<KeyMessage> keys;
        KeyReading unit;
        bool taken;
    };
    const Case cases[] = {
        {"the user's key", {{true, KEY_A, REAL_PRESS}}, HELD, true},
        {"the user's key on a system that names no source", {{true, KEY_A, OLD_SYSTEM_PRESS}}, HELD, true},
        {"a unit whose message has a source", {}, KeyReading{false, false, InputOrigin::Device}, true},
        {"posted with no key pressed", {}, HELD, false},
        {"posted after a posted press", {{true, KEY_A, POSTED}}, HELD, false},
        {"a press with no source and the key up on the device", {{true, KEY_A, KeyReading{true, false, InputOrigin::Unknown}}},
         HELD, false},
        {"posted while the user holds another key", {{true, KEY_B, REAL_PRESS}}, HELD, false},
        {"posted after the user let the key go, the key state forged down",
         {{true, KEY_A, REAL_PRESS}, {false, KEY_A, REAL_RELEASE}}, HELD, false},
        {"a unit whose key is up for its message", {{true, KEY_A, REAL_PRESS}}, LET_GO, false},
        {"a posted key-up does not end the press", {{true, KEY_A, REAL_PRESS}, {false, KEY_A, POSTED}}, HELD, true},
    };
    for (const Case& c : cases) {
        UserTyping typing;
        for (const KeyMessage& key : c.keys) {
            if (key.down) typing.key_down(key.key, key.reading);
            else typing.key_up(key.key, key.reading);
        }
        EXPECT_EQ(typing.take(u'a', KEY_A, c.unit), c.taken) << c.name;
    }
}

// One press lets a few units through (a pair, a dead key's letter), not a forger's string;
// the same key pressed twice quickly lets each press's unit through.
TEST(UserTyping, EachPressLetsAFewUnitsThrough) {
    UserTyping typing;
    typing.key_down(KEY_A, REAL_PRESS);
    EXPECT_TRUE(typing.take(u'a', KEY_A, HELD));
    EXPECT_TRUE(typing.take(u'b', KEY_A, HELD));
    EXPECT_FALSE(typing.take(u'c', KEY_A, HELD)) << "a third unit of one press";
    typing.key_up(KEY_A, REAL_RELEASE);
    typing.key_down(KEY_A, REAL_PRESS);
    EXPECT_TRUE(typing.take(u'a', KEY_A, HELD)) << "the key pressed again";
    typing.key_down(KEY_A, REAL_PRESS); // the key held: it repeats
    EXPECT_TRUE(typing.take(u'a', KEY_A, HELD));
}

// One key makes both halves of a pair: the second counts as the first did; a forged half
// counts as nothing either way.
TEST(UserTyping, ThePairsSecondHalfFollowsItsFirst) {
    constexpr char16_t HIGH = 0xD83D, LOW = 0xDE00;
    UserTyping typing;
    typing.key_down(KEY_A, REAL_PRESS);
    EXPECT_TRUE(typing.take(HIGH, KEY_A, HELD));
    EXPECT_TRUE(typing.take(LOW, KEY_A, LET_GO));
    EXPECT_FALSE(typing.take(LOW, KEY_A, HELD)) << "a second low half has no first";
    EXPECT_FALSE(typing.take(HIGH, KEY_B, HELD));
    EXPECT_FALSE(typing.take(LOW, KEY_B, HELD)) << "after a forged first half";
}

// An input method's result counts once for each real key pressed since the last one: the
// keys that make a composition go down before its result comes.
TEST(UserTyping, ACompositionCountsOncePerRealKey) {
    UserTyping typing;
    EXPECT_FALSE(typing.take_composition()) << "no key yet";
    typing.key_down(KEY_A, REAL_PRESS);
    EXPECT_TRUE(typing.take_composition());
    EXPECT_FALSE(typing.take_composition()) << "the same result forged again";
    typing.key_down(KEY_A, POSTED);
    EXPECT_FALSE(typing.take_composition()) << "after a posted key";
    typing.key_down(KEY_A, OLD_SYSTEM_PRESS);
    typing.key_down(KEY_B, REAL_PRESS);
    EXPECT_TRUE(typing.take_composition());
    EXPECT_FALSE(typing.take_composition());
}

// A turn of the wheel has no button to read: it is the user's at the cursor, unless the
// input system says no input made it.
TEST(UserClicks, OnlyTheUsersWheelTurnsCount) {
    struct Case {
        WheelReading reading;
        bool users;
    };
    const Case cases[] = {
        {{true, InputOrigin::Device}, true},
        {{true, InputOrigin::Unknown}, true},
        {{true, InputOrigin::None}, false},   // posted at the cursor
        {{false, InputOrigin::Device}, false}, // not where the cursor is
        {{false, InputOrigin::None}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheel_from_user(c.reading), c.users)
            << c.reading.at_cursor << " " << static_cast<int>(c.reading.origin);
}

} // namespace
} // namespace orlu

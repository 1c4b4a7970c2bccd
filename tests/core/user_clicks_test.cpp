#include "core/user_clicks.h"

#include <gtest/gtest.h>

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

constexpr KeyReading KEY{true, true, InputOrigin::Unknown};
constexpr KeyReading POSTED{false, false, InputOrigin::None};

// A typed unit counts when a real key made it: down for the message and on the device, or a
// message the input system gives a source. A posted WM_CHAR finds the key up for the message
// (a key let go earlier, or none), whatever the device says meanwhile.
TEST(UserTyping, OnlyUnitsThatARealKeyMadeCount) {
    struct Case {
        const char* name;
        KeyReading reading;
        bool taken;
    };
    const Case cases[] = {
        {"the user's key", KEY, true},
        {"a source named, the state not read", KeyReading{false, false, InputOrigin::Device}, true},
        {"posted while no key is down", POSTED, false},
        {"posted while the user holds another key", KeyReading{false, true, InputOrigin::None}, false},
        {"posted with a key state forged for the thread", KeyReading{true, false, InputOrigin::None}, false},
        {"the system cannot tell, the key up", KeyReading{false, false, InputOrigin::Unknown}, false},
    };
    for (const Case& c : cases)
        for (char16_t unit : {u'a', u'\b', u'\r', char16_t{0x0633}}) {
            UserTyping typing;
            EXPECT_EQ(typing.take(unit, c.reading), c.taken) << c.name << ", unit " << static_cast<int>(unit);
        }
}

// One key makes both halves of a pair: the second counts as the first did, even once the
// device has let the key go; a forged half counts as nothing either way.
TEST(UserTyping, ThePairsSecondHalfFollowsItsFirst) {
    constexpr char16_t HIGH = 0xD83D, LOW = 0xDE00;
    constexpr KeyReading LET_GO{true, false, InputOrigin::None};
    UserTyping typing;
    EXPECT_TRUE(typing.take(HIGH, KEY));
    EXPECT_TRUE(typing.take(LOW, LET_GO));
    EXPECT_FALSE(typing.take(LOW, KEY)) << "a second low half has no first";
    EXPECT_FALSE(typing.take(HIGH, POSTED));
    EXPECT_FALSE(typing.take(LOW, KEY)) << "after a forged first half";
    EXPECT_TRUE(typing.take(u'x', KEY));
}

// An input method's result counts once for each real key pressed since the last one: the
// key that ends a composition (Enter, Space) goes down before its result comes.
TEST(UserTyping, ACompositionCountsOncePerRealKey) {
    UserTyping typing;
    EXPECT_FALSE(typing.take_composition()) << "no key yet";
    typing.key_down(KeyReading{false, false, InputOrigin::Device});
    EXPECT_TRUE(typing.take_composition());
    EXPECT_FALSE(typing.take_composition()) << "the same result forged again";
    typing.key_down(POSTED);
    EXPECT_FALSE(typing.take_composition()) << "after a posted key";
    typing.key_down(KEY);
    typing.key_down(KEY);
    EXPECT_TRUE(typing.take_composition());
    EXPECT_FALSE(typing.take_composition());
}

} // namespace
} // namespace orlu

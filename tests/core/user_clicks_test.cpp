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

} // namespace
} // namespace orlu

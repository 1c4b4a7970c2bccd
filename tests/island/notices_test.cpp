/*
 * Tests a notification's path from arrival to banner to release, then the sample texts and the
 * click target. Arrivals that pass the filters in take join the queue, show_next_banner moves one
 * into banners.banner, and expire_banner, called as a frame would, starts the fade, releases the
 * banner and brings on the next. Nothing waits on real time: the calls get instants counted from
 * t0. No frame moves the springs either, so a fade ends only when a test calls settle.
 */
#include "island/notices.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

MirroredNotification from(const char* app, const char* title) {
    // The id and the own flag keep their defaults, which the click test relies on for its first
    // check.
    MirroredNotification n;
    n.app_name = app;
    n.title = title;
    n.body = "body";
    return n;
}

class Banners : public ::testing::Test {
protected:
    IslandState state;
    BannerState banners;
    std::vector<NotifyApp> apps;
    Instant t0 = MonoClock::now();
    bool quiet = false;

    static Instant at(Instant t, double seconds) {
        return t + std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(seconds));
    }
    bool take(std::vector<MirroredNotification> arrived, Instant now) {
        // Quiet goes in as a callable, so a test can flip the flag between two calls.
        return take_in_notifications(state.settings, banners, apps, std::move(arrived), now, [this] { return quiet; });
    }
    // The banner spring as the frames would move it: at rest on its target.
    void settle() {
        Spring& s = state.springs[SPRING_BANNER_SHOWN];
        s.position = s.target;
    }
    // Only the target moves, not the position: banners must wait from the moment the island starts
    // to open.
    void open() { state.springs[SPRING_EXPAND].target = 1; }
    std::string shown() const { return banners.banner ? banners.banner->title : ""; }
};

TEST_F(Banners, HoldsForItsTimeThenFadesAndTheNextFollows) {
    take({from("Chat", "one"), from("Chat", "two")}, t0);
    ASSERT_NE(show_next_banner(state, banners, t0), nullptr);
    EXPECT_EQ(shown(), "one");
    EXPECT_EQ(state.springs[SPRING_BANNER_SHOWN].target, 1);
    EXPECT_EQ(state.springs[SPRING_HUD_SHOWN].target, 0);
    settle();
    // The hold ends between 5.1 and 5.2 s after showing, so these two calls bracket it.
    EXPECT_FALSE(expire_banner(state, banners, at(t0, 5.1), false).released);
    EXPECT_EQ(state.springs[SPRING_BANNER_SHOWN].target, 1);
    expire_banner(state, banners, at(t0, 5.2), false);
    EXPECT_EQ(state.springs[SPRING_BANNER_SHOWN].target, 0); // leaving, still drawn while it fades
    EXPECT_EQ(shown(), "one");
    settle();
    // One call both frees the faded banner and shows the next, so no frame in between is needed.
    BannerStep step = expire_banner(state, banners, at(t0, 5.5), false);
    EXPECT_TRUE(step.released);
    ASSERT_NE(step.shown, nullptr);
    EXPECT_EQ(shown(), "two");
}

TEST_F(Banners, ThePointerHoldsItOneAndAHalfSecondsBeyondLeaving) {
    take({from("Chat", "one")}, t0);
    show_next_banner(state, banners, t0);
    settle();
    expire_banner(state, banners, at(t0, 5.0), true); // resting on it
    expire_banner(state, banners, at(t0, 6.0), true);
    // 7.4 s is past the normal hold, so only the pointer's grace keeps the banner: last seen at
    // 6.0, it may go at 6.0 + 1.5 = 7.5.
    expire_banner(state, banners, at(t0, 7.4), false); // left at 6.0
    EXPECT_EQ(state.springs[SPRING_BANNER_SHOWN].target, 1);
    expire_banner(state, banners, at(t0, 7.5), false);
    EXPECT_EQ(state.springs[SPRING_BANNER_SHOWN].target, 0);
}

TEST_F(Banners, DismissingStartsTheLeaveAtOnce) {
    take({from("Chat", "one")}, t0);
    show_next_banner(state, banners, t0);
    settle();
    EXPECT_TRUE(banner_showing(state, banners));
    dismiss_banner(state, banners, at(t0, 1));
    EXPECT_FALSE(banner_showing(state, banners));
    settle();
    // At 1.3 s the normal hold is far from over, so the release can only come from the dismissal.
    EXPECT_TRUE(expire_banner(state, banners, at(t0, 1.3), false).released);
    EXPECT_FALSE(banners.banner);
}

TEST_F(Banners, QueuedWhileOpenThenShownInTurnSkippingTheStale) {
    open();
    take({from("A", "first")}, t0);
    take({from("A", "second")}, at(t0, 10));
    take({from("A", "third")}, at(t0, 12));
    EXPECT_EQ(show_next_banner(state, banners, at(t0, 12)), nullptr); // open: they wait
    EXPECT_EQ(banners.queue.size(), 3u);

    state.springs[SPRING_EXPAND].target = 0; // collapsed at 25 s: "first" is 25 s old
    // At 25 s "second", which arrived at 10, is 15 s old and still shown, while "first" is dropped
    // on the way to it.
    BannerStep step = expire_banner(state, banners, at(t0, 25), false);
    ASSERT_NE(step.shown, nullptr);
    EXPECT_EQ(shown(), "second");
    EXPECT_EQ(banners.queue.size(), 1u);
    settle();
    expire_banner(state, banners, at(t0, 30.2), false);
    settle();
    EXPECT_NE(expire_banner(state, banners, at(t0, 30.3), false).shown, nullptr);
    EXPECT_EQ(shown(), "third"); // 18.3 s old: still fresh enough
    EXPECT_TRUE(banners.queue.empty());
}

TEST_F(Banners, OpeningTheIslandSendsTheBannerAwayAndTheNextWaits) {
    take({from("A", "one"), from("A", "two")}, t0);
    show_next_banner(state, banners, t0);
    settle();
    open();
    // One second is well inside the hold, so it is the opening that sends the banner off.
    expire_banner(state, banners, at(t0, 1), false);
    EXPECT_EQ(state.springs[SPRING_BANNER_SHOWN].target, 0);
    settle();
    BannerStep step = expire_banner(state, banners, at(t0, 1.5), false);
    EXPECT_TRUE(step.released);
    EXPECT_EQ(step.shown, nullptr);
    EXPECT_EQ(banners.queue.size(), 1u);
}

TEST_F(Banners, HiddenOrTuckedIslandsShowNothing) {
    take({from("A", "one")}, t0);
    state.suspended = true; // game mode behind a full-screen window
    // A refused call must leave the notification queued, or the last check, 2 s after arrival,
    // would find nothing to show.
    EXPECT_EQ(show_next_banner(state, banners, t0), nullptr);
    state.suspended = false;
    state.tucked = true;
    EXPECT_EQ(show_next_banner(state, banners, t0), nullptr);
    state.tucked = false;
    EXPECT_NE(show_next_banner(state, banners, at(t0, 2)), nullptr);
}

TEST_F(Banners, MutedAppsSettingsAndQuietStates) {
    apps = {{"Muted", true}};
    // The result is true when an unknown app joins the list: "New" is added ahead of "Muted", and
    // the empty name is not added.
    EXPECT_TRUE(take({from("Muted", "x"), from("New", "y"), from("", "z")}, t0));
    ASSERT_EQ(banners.queue.size(), 2u); // the muted app's is dropped; a nameless app always shows
    EXPECT_EQ(apps, (std::vector<NotifyApp>{{"New", false}, {"Muted", true}}));

    banners.queue.clear();
    state.settings.notif_show = false;
    EXPECT_TRUE(take({from("Other", "x")}, t0)); // still learned
    EXPECT_TRUE(banners.queue.empty());

    state.settings.notif_show = true;
    quiet = true; // presentation mode
    // False here because "Other" was already learned by the call above, even though its
    // notification was not shown.
    EXPECT_FALSE(take({from("Other", "x")}, t0));
    EXPECT_TRUE(banners.queue.empty()); // dropped, not kept for later
    // The quiet flag is still true; with this setting off it no longer holds banners back.
    state.settings.notif_quiet = false;
    take({from("Other", "x")}, t0);
    EXPECT_EQ(banners.queue.size(), 1u);
}

TEST(BannerPreview, SampleTextsInBothLanguages) {
    EXPECT_EQ(sample_notification(UiLanguage::English).body, "Are you coming to the demo at 5?");
    // Persian, with the zero-width non-joiner of the "می‌" prefix put back.
    EXPECT_EQ(sample_notification(UiLanguage::Persian).body,
              "\u0633\u0627\u0639\u062A \u06F5 \u0628\u0631\u0627\u06CC \u062F\u0645\u0648 "
              "\u0645\u06CC\u200C\u0627\u06CC\u061F");
    EXPECT_FALSE(sample_notification(UiLanguage::English).own);
}

TEST(BannerClick, OwnNoticesAndAppsWithoutAnIdLaunchNothing) {
    MirroredNotification n = from("Chat", "x");
    EXPECT_FALSE(banner_launch_id(n));
    n.aumid = "Chat.App!Main";
    EXPECT_EQ(banner_launch_id(n), "Chat.App!Main");
    // The id is still set, so this shows that the own flag overrides it.
    n.own = true;
    EXPECT_FALSE(banner_launch_id(n));
}

} // namespace
} // namespace orlu

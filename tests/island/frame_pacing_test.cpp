#include "island/frame_pacing.h"
#include "island/island_timers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orlu {
namespace {

Instant at(double seconds) {
    return Instant{} + std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(seconds));
}

TEST(FramePacing, StepIsClampedAndTheFirstFrameCountsASixtieth) {
    struct Case {
        std::optional<double> last;
        double now;
        float step;
    };
    const Case cases[] = {
        {std::nullopt, 1000.0, 1.0f / 60.0f}, // after a pause of any length
        {10.0, 10.5, 1.0f / 30.0f},          // a frame that took 0.5 s
        {10.0, 10.001, 1.0f / 240.0f},
        {10.0, 9.0, 1.0f / 240.0f},          // a clock that reads earlier counts 0, then the clamp
        {10.0, 10.010, 0.010f},
    };
    for (const auto& c : cases) {
        std::optional<Instant> last;
        if (c.last) last = at(*c.last);
        EXPECT_NEAR(frame_step_seconds(last, at(c.now)), c.step, 1e-6f);
    }
}

TEST(FramePacing, AnySpringMovingLooksAtFixedAndKeyedSprings) {
    FixedSprings springs = initial_fixed_springs(LyricsView::Hidden);
    SpringMap map;
    EXPECT_FALSE(any_spring_moving(springs, map));
    spring_target(map, 340, 1, 700, 1); // a new key starts at rest on its target
    EXPECT_FALSE(any_spring_moving(springs, map));
    spring_target(map, 340, 0, 700, 1);
    EXPECT_TRUE(any_spring_moving(springs, map));
    map.clear();
    springs[SPRING_EXPAND].target = 1;
    EXPECT_TRUE(any_spring_moving(springs, map));

    // Stepping opens the island and settles it on its targets.
    springs[SPRING_OPEN] = {0, 0, 1, 390, 0.78f};
    springs[SPRING_EXPAND] = {0, 0, 1, 300, 0.75f};
    int frames = 0;
    while (any_spring_moving(springs, map) && frames < 600) {
        advance_springs(springs, map, FIRST_FRAME_STEP);
        ++frames;
    }
    EXPECT_LT(frames, 120);
    advance_springs(springs, map, FIRST_FRAME_STEP);
    EXPECT_EQ(springs[SPRING_OPEN].position, 1.0f);
    EXPECT_EQ(springs[SPRING_EXPAND].position, 1.0f);
}

TEST(FramePacing, FrameTimerPeriodFollowsTheFirstMatchingRule) {
    auto with = [](auto change) {
        FrameTimerInputs inputs;
        change(inputs);
        return frame_timer_period_ms(inputs);
    };
    EXPECT_EQ(with([](auto&) {}), 0);
    EXPECT_EQ(with([](auto& i) { i.blink_running = true; }), 15);
    EXPECT_EQ(with([](auto& i) { i.blink_running = true, i.tucked = true; }), 0);
    EXPECT_EQ(with([](auto& i) { i.agent_busy = true, i.suspended = true; }), 0);
    // Music with "live" off runs no timer while collapsed, 15 ms once open while its level moves.
    EXPECT_EQ(with([](auto& i) { i.music_playing = true, i.level_meter = true, i.level_moving = true; }), 0);
    EXPECT_EQ(with([](auto& i) { i.music_playing = true, i.level_meter = true, i.level_moving = true, i.island_open = true; }), 15);
    EXPECT_EQ(with([](auto& i) { i.music_playing = true, i.level_meter = true, i.level_moving = true, i.live_setting = true; }), 15);
    // Open island.
    EXPECT_EQ(with([](auto& i) { i.island_open = true; }), 0);
    EXPECT_EQ(with([](auto& i) { i.island_open = true, i.water_moving = true; }), 33);
    EXPECT_EQ(with([](auto& i) { i.island_open = true, i.agent_page = true; }), 0);
    EXPECT_EQ(with([](auto& i) { i.island_open = true, i.agent_page = true, i.claude_setting = true; }), 33);
    EXPECT_EQ(with([](auto& i) { i.island_open = true, i.agent_busy = true; }), 0);
    EXPECT_EQ(with([](auto& i) { i.island_open = true, i.water_due = true; }), 0);
    // Collapsed island.
    EXPECT_EQ(with([](auto& i) { i.agent_busy = true; }), 33);
    EXPECT_EQ(with([](auto& i) { i.agent_status_fresh = true; }), 33);
    EXPECT_EQ(with([](auto& i) { i.water_due = true; }), 33);
    EXPECT_EQ(with([](auto& i) { i.caret_blinking = true; }), 33);
    EXPECT_EQ(with([](auto& i) { i.water_moving = true; }), 0);
}

// The timer runs only while a frame can differ: a track that plays with a still level, or
// with no meter to give one, and a Water glass at rest draw nothing new on a tick.
TEST(FramePacing, FrameTimerWaitsForALevelThatMovesAndAGlassThatMoves) {
    struct Case {
        bool meter, moving, open, live, water_moving, agent_busy;
        int period;
        const char* why;
    } cases[] = {
        {false, false, false, true, false, false, 0, "collapsed with a track and no meter: no level can come"},
        {true, false, false, true, false, false, 250, "a still level is polled slowly for sound to start"},
        {true, true, false, true, false, false, 15, "a moving level keeps fast frames"},
        {false, false, true, false, false, false, 0, "the open Music page without a meter"},
        {true, false, true, false, false, false, 250, "the open Music page with a still level"},
        {true, false, false, true, false, true, 33, "a busy agent's frames read the level as well"},
        {false, false, true, false, false, false, 0, "the Water page at rest"},
        {false, false, true, false, true, false, 33, "the Water page while its glass moves"},
    };
    for (const Case& c : cases) {
        FrameTimerInputs in;
        in.music_playing = true;
        in.level_meter = c.meter;
        in.level_moving = c.moving;
        in.island_open = c.open;
        in.live_setting = c.live;
        in.water_moving = c.water_moving;
        in.agent_busy = c.agent_busy;
        EXPECT_EQ(frame_timer_period_ms(in), c.period) << c.why;
    }

    EXPECT_FALSE(level_moved_lately(std::nullopt, at(5))) << "a level never heard";
    EXPECT_TRUE(level_moved_lately(at(4.2), at(5)));
    EXPECT_FALSE(level_moved_lately(at(3.9), at(5))) << "quiet for more than a second";

    Spring fill{0.5f, 0, 0.5f, 120, 1}; // at rest on its target
    EXPECT_FALSE(water_moving(fill, false, std::nullopt));
    EXPECT_FALSE(water_moving(fill, false, 2.5)) << "the bubbles have risen";
    EXPECT_TRUE(water_moving(fill, false, 0.9)) << "the bubbles rise";
    EXPECT_TRUE(water_moving(fill, true, std::nullopt)) << "the waves moved in the last frame";
    fill.target = 0.75f;
    EXPECT_TRUE(water_moving(fill, false, std::nullopt)) << "the level moves";
}

TEST(FramePacing, SleepsOutTheFrameOnlyWhenThePacingWaitReturnedAtOnce) {
    EXPECT_NEAR(pacing_fallback_sleep(0.004, 0.00001), 1.0 / 60.0 - 0.004, 1e-9);
    EXPECT_EQ(pacing_fallback_sleep(0.004, 0.012), 0.0) << "a real vertical blank paced the frame";
    EXPECT_EQ(pacing_fallback_sleep(0.030, 0.0), 0.0) << "a slow frame needs no sleep";
}

TEST(FramePacing, FramesKeepToTheSlotsOfTheirRunWhenOneRunsLong) {
    constexpr double P = 1.0 / 60.0;
    FrameSlots slots;
    // Each case: when the frame starts, and the slot it is counted from (both in seconds).
    struct Frame {
        double starts, slot;
        const char* why;
    } frames[] = {
        {10.0, 10.0, "the run's first frame starts the slots"},
        {10.0 + P, 10.0 + P, "a frame on time"},
        {10.0 + 2 * P - 0.0006, 10.0 + 2 * P, "a sleep that woke early keeps the slot"},
        {10.0 + 3 * P + 0.004, 10.0 + 3 * P, "a late frame keeps its slot, so it sleeps less"},
        {10.0 + 4 * P, 10.0 + 4 * P, "the frame after it is back on time"},
        {10.0 + 6 * P + 0.001, 10.0 + 6 * P + 0.001, "a whole slot late starts the slots anew"},
        {10.0 + 7 * P + 0.001, 10.0 + 7 * P + 0.001, "and the next follows the new slots"},
    };
    for (const Frame& frame : frames)
        EXPECT_NEAR(seconds_between(at(10), slots.slot_of(at(frame.starts))), frame.slot - 10, 1e-6) << frame.why;
    slots.reset();
    EXPECT_NEAR(seconds_between(at(10), slots.slot_of(at(10.0 + 7 * P + 0.005))), 7 * P + 0.005, 1e-6)
        << "a new run starts its own slots";

    // Slept out from the slot, a frame that ran 4 ms over its slot is followed by one that
    // starts on the next slot, not 1/60 s after the late one.
    FrameSlots run;
    Instant first = run.slot_of(at(20));
    double sleep = pacing_fallback_sleep(P + 0.004, 0);
    EXPECT_EQ(sleep, 0.0);
    Instant late = run.slot_of(at(20 + P + 0.004));
    EXPECT_NEAR(seconds_between(first, late), P, 1e-6);
    double rest = pacing_fallback_sleep(seconds_between(late, at(20 + P + 0.004 + 0.008)), 0);
    EXPECT_NEAR(20 + P + 0.004 + 0.008 + rest, 20 + 2 * P, 1e-6);
}

TEST(CaretChange, TheCaretKeepsItsLookUntilTheWaitEndsAndTurnsAtIt) {
    for (double t : {0.0, 0.3, 0.649, 0.65, 0.9, 100.1, 100.75, 4000.999}) {
        double wait = caret_change_in(t);
        ASSERT_GT(wait, 0) << t;
        ASSERT_LE(wait, 0.65 + CHANGE_MARGIN_SECONDS) << t;
        for (double step = 0.001; step < wait - 2 * CHANGE_MARGIN_SECONDS; step += 0.001)
            ASSERT_EQ(caret_shown(t + step), caret_shown(t)) << t << " +" << step;
        EXPECT_NE(caret_shown(t + wait), caret_shown(t)) << t;
    }
}

TEST(NextChange, ATickIsDueFromTheEarliestChangeOnAndNeverWithoutOne) {
    Instant t0 = MonoClock::now();
    auto ms = [t0](int n) { return t0 + std::chrono::milliseconds(n); };
    NextChange change;
    EXPECT_FALSE(change.due(ms(100000))) << "nothing animates";
    change.after(t0, 0.5);
    change.after(t0, 0.2);
    change.after(t0, std::numeric_limits<double>::infinity());
    change.after(t0, std::nan(""));
    EXPECT_FALSE(change.due(ms(199)));
    EXPECT_TRUE(change.due(ms(200)));
    change.reset();
    change.every_frame(ms(10));
    EXPECT_TRUE(change.due(ms(10)));
    change.reset();
    change.after(t0, -1);
    EXPECT_TRUE(change.due(t0)) << "a change already passed is due now";
}

TEST(IslandTimers, OnlyOneShotTimersAreArmedAgainWhenUnserved) {
    for (uintptr_t id : {TIMER_COLLAPSE, TIMER_UNTUCK_HOVER, TIMER_BLINK, TIMER_HOVER_INTENT, TIMER_HUD_HIDE, TIMER_KEYS_SETTLE,
                         TIMER_CARET, TIMER_CARD_ARMING})
        EXPECT_EQ(retry_delay_for_unserved_timer(id), UNSERVED_TIMER_RETRY_MS) << id;
    for (uintptr_t id : {TIMER_TICK, TIMER_FRAME, TIMER_HUD_POLL, uintptr_t{13}, uintptr_t{0}})
        EXPECT_FALSE(retry_delay_for_unserved_timer(id).has_value()) << id;
}

// The one-second tick keeps to the seconds of the island's clock, a few milliseconds after
// each, where a caret turns on: a tick that runs late or early comes back to them, and one
// that would follow another too closely waits for the second after.
TEST(IslandTimers, TheSecondTickKeepsToTheSecondsOfTheIslandsClock) {
    struct Case {
        double since_start; // seconds
        uint32_t delay_ms;
    } cases[] = {
        {0.0, 1000 + TICK_PHASE_MS},
        {12.0 + TICK_PHASE_MS / 1000.0, 1000},
        {12.3, 700 + TICK_PHASE_MS},
        {12.999, 1001 + TICK_PHASE_MS}, // just before a second: the one after it
        {12.9, 100 + TICK_PHASE_MS + 1000},
        {7.5, 500 + TICK_PHASE_MS},
    };
    for (const Case& c : cases) EXPECT_EQ(next_tick_delay_ms(c.since_start), c.delay_ms) << c.since_start;
}

TEST(IslandTimers, TheSecondTickIsArmedAgainOnlyWhenItHasMovedOffItsSeconds) {
    struct Case {
        uint32_t armed_ms, delay_ms;
        std::optional<uint32_t> arm;
    } cases[] = {
        {TICK_PERIOD_MS, 1000, std::nullopt},
        {TICK_PERIOD_MS, 1000 - TICK_SLACK_MS, std::nullopt}, // late, as Wine's ticks come
        {TICK_PERIOD_MS, 1000 + TICK_SLACK_MS, std::nullopt},
        {TICK_PERIOD_MS, 1000 - TICK_SLACK_MS - 1, 1000 - TICK_SLACK_MS - 1},
        {TICK_PERIOD_MS, 1400, 1400},
        {0, 1003, TICK_PERIOD_MS},                  // the first tick, armed at start
        {0, 700, 700},
        {978, 990, TICK_PERIOD_MS},                  // back on its second: the period again
        {978, 960, 960},
    };
    for (const Case& c : cases) EXPECT_EQ(tick_rearm_ms(c.armed_ms, c.delay_ms), c.arm) << c.armed_ms << " " << c.delay_ms;
}

} // namespace
} // namespace orlu

#include "agents/island_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlu {
namespace {

// What a waiting child sees of the island, check by check, and after which check it stops
// waiting (none: it waits on): a gone window ends the wait at once, a few silent checks in a
// row end it as well, and one answer in between is a busy island, not a stopped one.
TEST(IslandWatch, AGoneOrLongSilentIslandEndsTheWaitAndABusyOneDoesNot) {
    constexpr IslandSeen GONE = IslandSeen::Gone, SILENT = IslandSeen::Silent, ANSWERS = IslandSeen::Answering;
    struct Case {
        const char* name;
        std::vector<IslandSeen> checks;
        int ends_after; // index of the check that ends the wait, -1 for none
    };
    const Case cases[] = {
        {"answering all along", {ANSWERS, ANSWERS, ANSWERS, ANSWERS, ANSWERS}, -1},
        {"gone", {ANSWERS, GONE}, 1},
        {"stopped", {ANSWERS, SILENT, SILENT, SILENT}, 3},
        {"stopped from the first check", {SILENT, SILENT, SILENT}, 2},
        {"busy now and then", {SILENT, SILENT, ANSWERS, SILENT, SILENT, ANSWERS, SILENT}, -1},
        {"stalled after a busy spell", {SILENT, ANSWERS, SILENT, SILENT, SILENT}, 4},
        {"gone while silent", {SILENT, GONE}, 1},
    };
    for (const Case& c : cases) {
        IslandWatch watch;
        int ended = -1;
        for (size_t i = 0; i < c.checks.size() && ended < 0; ++i)
            if (watch.check(c.checks[i]) == KeepWaiting::No) ended = static_cast<int>(i);
        EXPECT_EQ(ended, c.ends_after) << c.name;
    }
}

// Timer messages at the given instants of a 30 s wait that began at 5000 ms, with a check
// every second: any program may post the answer window a timer message, so a look ends the
// wait only when the wait's own clock says it is over, and forged looks in quick succession
// ask the island no more often than about once a period.
TEST(AnswerWait, OnlyTheWaitsOwnClockEndsItWhateverTimerMessagesCome) {
    constexpr WaitLook WAIT = WaitLook::Wait, CHECK = WaitLook::CheckIsland, GIVE_UP = WaitLook::GiveUp;
    struct Case {
        const char* name;
        std::vector<uint64_t> looks;
        std::vector<WaitLook> seen;
    };
    const Case cases[] = {
        {"forged at once", {5000, 5001, 5010}, {WAIT, WAIT, WAIT}},
        {"the checks keep to the period", {6000, 7000, 8005, 8010}, {CHECK, CHECK, CHECK, WAIT}},
        {"a storm of forged looks", {6000, 6100, 6200, 6300, 6800}, {CHECK, WAIT, WAIT, WAIT, CHECK}},
        {"a period's timer a little early", {5990, 6985}, {CHECK, CHECK}},
        {"just before the end", {34999}, {CHECK}},
        {"at the end", {35000, 35001}, {GIVE_UP, GIVE_UP}},
    };
    for (const Case& c : cases) {
        AnswerWait wait(5000, 30000, 1000);
        std::vector<WaitLook> seen;
        for (uint64_t at : c.looks) seen.push_back(wait.look(at));
        EXPECT_EQ(seen, c.seen) << c.name;
    }
    AnswerWait wait(5000, 30000, 1000);
    EXPECT_EQ(wait.ms_left(6000), 29000u);
    EXPECT_EQ(wait.ms_left(40000), 0u);
}

} // namespace
} // namespace orlu

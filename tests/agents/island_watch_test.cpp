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

} // namespace
} // namespace orlu

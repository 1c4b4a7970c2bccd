#pragma once
// How a waiting hook child watches the island it sent its event to. The island's window may
// be gone (it quit or crashed), or still there with its thread stopped or stalled: a window
// that exists proves nothing, so each check also asks the island to answer. One slow answer
// is a busy island; several checks in a row without one is an island that cannot answer the
// child either, and the child gives up as when the window is gone, so that the agent falls
// back to its own prompt instead of waiting out its whole time.
// Pure; any thread (one watch per wait).
#include <cstdint>

namespace orlu {

inline constexpr uint32_t ISLAND_SILENT_CHECKS_LIMIT = 3; // checks in a row without an answer

enum class IslandSeen : uint8_t {
    Gone,      // no live window of the island's class
    Silent,    // the window is there and did not answer in time
    Answering, // the window answered
};

enum class KeepWaiting : uint8_t { Yes, No };

class IslandWatch {
public:
    KeepWaiting check(IslandSeen seen);

private:
    uint32_t silent_in_a_row_ = 0;
};

// The clock of a child's wait, in milliseconds of a monotonic clock. A timer message is only
// the moment to look: any program that finds the answer window can post it one, so the wait
// ends when this clock says it is over, and the island is asked about once a check period
// (a quarter of it early at most), however many timer messages come.
enum class WaitLook : uint8_t {
    Wait,        // nothing to do yet
    CheckIsland, // a check of the island is due (the next one a period later)
    GiveUp,      // the wait is over
};

class AnswerWait {
public:
    AnswerWait() = default;
    AnswerWait(uint64_t started_ms, uint64_t wait_ms, uint64_t check_period_ms);
    WaitLook look(uint64_t now_ms);
    // How long until the wait is over (0 once it is).
    uint64_t ms_left(uint64_t now_ms) const;

private:
    uint64_t end_ms_ = 0;
    uint64_t next_check_ms_ = 0;
    uint64_t check_period_ms_ = 0;
};

} // namespace orlu

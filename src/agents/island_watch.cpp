/*
 * Decides when a waiting child looks, asks or stops: one class counts silent checks in a row, the
 * other turns clock readings passed in by the caller into a next step.
 */
#include "agents/island_watch.h"

namespace orlu {

KeepWaiting IslandWatch::check(IslandSeen seen) {
    switch (seen) {
    case IslandSeen::Gone: return KeepWaiting::No;
    case IslandSeen::Answering: silent_in_a_row_ = 0; return KeepWaiting::Yes;
    case IslandSeen::Silent: break;
    }
    ++silent_in_a_row_;
    return silent_in_a_row_ >= ISLAND_SILENT_CHECKS_LIMIT ? KeepWaiting::No : KeepWaiting::Yes;
}

AnswerWait::AnswerWait(uint64_t started_ms, uint64_t wait_ms, uint64_t check_period_ms)
    : end_ms_(started_ms + wait_ms), next_check_ms_(started_ms + check_period_ms), check_period_ms_(check_period_ms) {}

WaitLook AnswerWait::look(uint64_t now_ms) {
    if (now_ms >= end_ms_) return WaitLook::GiveUp;
    // A timer that keeps to the period may come a little before its instant by this clock.
    if (now_ms + check_period_ms_ / 4 < next_check_ms_) return WaitLook::Wait;
    // Counted from this look, not from the missed instant, so a late look causes no burst of
    // checks. With a period of 1000, a look at 750 already checks and the next falls due at 1750.
    next_check_ms_ = now_ms + check_period_ms_;
    return WaitLook::CheckIsland;
}

uint64_t AnswerWait::ms_left(uint64_t now_ms) const { return now_ms >= end_ms_ ? 0 : end_ms_ - now_ms; }

} // namespace orlu

#pragma once
// The island window's timers, and what happens to a one-shot timer that fires while the
// App is borrowed (inside the tray menu's modal loop, for one).
#include <cstdint>
#include <optional>

namespace orlu {

inline constexpr uintptr_t TIMER_TICK = 2;         // 1000 ms, periodic
inline constexpr uintptr_t TIMER_COLLAPSE = 3;     // one-shot
inline constexpr uintptr_t TIMER_UNTUCK_HOVER = 4; // one-shot, 450 ms
inline constexpr uintptr_t TIMER_FRAME = 5;        // 15 or 33 ms, periodic
inline constexpr uintptr_t TIMER_BLINK = 6;        // one-shot
inline constexpr uintptr_t TIMER_HOVER_INTENT = 7; // one-shot, 70 ms
inline constexpr uintptr_t TIMER_HUD_HIDE = 8;     // one-shot, 1730 ms
inline constexpr uintptr_t TIMER_HUD_POLL = 9;     // 120 ms, periodic, where raw input fails
inline constexpr uintptr_t TIMER_KEYS_SETTLE = 10; // one-shot, after a key
inline constexpr uintptr_t TIMER_CARET = 11;       // one-shot, at a caret's next blink
inline constexpr uintptr_t TIMER_CARD_ARMING = 12; // one-shot, when the card in front takes clicks

inline constexpr uint32_t TICK_PERIOD_MS = 1000;
inline constexpr uint32_t HUD_POLL_PERIOD_MS = 120;
inline constexpr uint32_t KEYS_SETTLE_MS = 60;     // the first look after a key
inline constexpr uint32_t KEYS_LATE_LOOK_MS = 400; // and the last
inline constexpr uint32_t FIRST_BLINK_DELAY_MS = 1800;

bool is_one_shot_timer(uintptr_t id);

// The one-second tick keeps to the seconds of the island's clock (App.started_at), this
// many milliseconds after each: a caret turns on at each of them, and the tick's frame
// draws that change with its own. The delay to arm the tick with, `since_start` seconds
// into the clock: to the next such instant, or the one after when the next is less than
// half a second away.
inline constexpr uint32_t TICK_PHASE_MS = 3;
uint32_t next_tick_delay_ms(double since_start);

// How far a tick may land from its instant and leave the periodic timer as it is. Under
// Wine a tick's message comes a few to twenty milliseconds late; arming the timer anew at
// every tick for that would cost a server round trip a second. Within the caret's join
// with the tick (frame_loop_win.cpp).
inline constexpr uint32_t TICK_SLACK_MS = 25;
// What to arm the tick with at a tick, given what it was armed with (`armed_ms`, 0 for
// nothing) and the delay to its next instant: nothing while the periodic timer keeps to
// the seconds; the period once a delay that brought it back to them has run; else that
// delay.
std::optional<uint32_t> tick_rearm_ms(uint32_t armed_ms, uint32_t delay_ms);

// The window procedure kills a one-shot timer before its handler borrows the App. When
// the App turns out to be borrowed the handler cannot run, and a timer that nobody arms
// again (the face's blink re-arms itself only from its handler) would be lost for good,
// so the timer is armed again this many milliseconds later. Periodic and unknown timers
// need nothing.
inline constexpr uint32_t UNSERVED_TIMER_RETRY_MS = 100;
std::optional<uint32_t> retry_delay_for_unserved_timer(uintptr_t id);

} // namespace orlu

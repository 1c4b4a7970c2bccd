#pragma once
// The arithmetic of the frame loop, kept apart from the window so that it is tested
// without one: the step a frame advances by, the rest test over every spring, the period
// of the idle frame timer, the sleep that stands in for a vertical blank that did not
// wait, and when a frame's content next changes by the clock alone.
#include "core/clock.h"
#include "core/springs.h"

#include <optional>

namespace orlu {

inline constexpr float FIRST_FRAME_STEP = 1.0f / 60.0f;
inline constexpr float FRAME_STEP_MIN = 1.0f / 240.0f;
inline constexpr float FRAME_STEP_MAX = 1.0f / 30.0f;
inline constexpr int KEYBOARD_POLL_FRAMES = 16;
inline constexpr int FAST_FRAME_TIMER_MS = 15;
inline constexpr int SLOW_FRAME_TIMER_MS = 33;
// While music plays with the equaliser shown but its level is still, the level is polled this
// often for sound to start.
inline constexpr int SOUND_POLL_TIMER_MS = 250;
// The equaliser keeps fast frames this long after its level last moved.
inline constexpr double LEVEL_QUIET_SECONDS = 1.0;

// The time since the last frame, clamped to FRAME_STEP_MIN…FRAME_STEP_MAX; the first frame
// of a run (no last frame) counts 1/60 s, and a clock that reads earlier counts 0 first.
float frame_step_seconds(std::optional<Instant> last_frame, Instant now);

// Steps the fixed springs and the keyed ones by the same (already clamped) step.
void advance_springs(FixedSprings& springs, SpringMap& map, float step);

// True when any fixed or keyed spring is away from rest; stops at the first one.
bool any_spring_moving(const FixedSprings& springs, const SpringMap& map);

// What decides the idle frame timer, gathered by the caller from the App.
struct FrameTimerInputs {
    bool suspended = false;
    bool tucked = false;
    bool blink_running = false;     // an eye blink started less than 0.3 s ago
    bool music_playing = false;     // the media copy has a session and plays
    bool level_meter = false;       // the output device's peak meter is bound
    bool level_moving = false;      // the audio level moved in the last second (level_moved_lately)
    bool live_setting = false;
    bool island_open = false;       // the expand spring's target is above 0.5
    bool water_moving = false;      // the current page is Water and its level or waves move (water_moving)
    bool agent_page = false;        // the current page is Claude Code or Codex
    bool claude_setting = false;
    bool agent_busy = false;        // agent status NeedsYou or Working
    bool agent_status_fresh = false; // agent status shown and changed less than 0.7 s ago
    bool caret_blinking = false;    // the to-do entry, the Ask box or the note has the keyboard
    bool water_due = false;
};

// 0 (timer off), FAST_FRAME_TIMER_MS, SLOW_FRAME_TIMER_MS or SOUND_POLL_TIMER_MS; the first
// rule that matches wins. The timer runs only while a frame can differ: playing music asks
// for fast frames only while the meter's level moves, and polls slowly for sound to start
// while it is still (without a meter no level ever comes: the one-second tick binds the
// device's meter when one appears); the Water page only while its glass moves.
int frame_timer_period_ms(const FrameTimerInputs& inputs);

// True when the audio level was last above the still level (`moved_at`) less than
// LEVEL_QUIET_SECONDS before `now`.
bool level_moved_lately(std::optional<Instant> moved_at, Instant now);

// The Water glass moves while its fill spring does, while its waves moved in the last frame
// (they run only with the level) and while a drink's bubbles rise (`since_drink` seconds).
inline constexpr double WATER_BUBBLE_SECONDS = 1.8;
bool water_moving(const Spring& fill, bool waves_moved, std::optional<double> since_drink);

// DwmFlush and WaitForVBlank may return at once (no vertical blank to wait for, as under
// Wine). Then the loop sleeps out the rest of a 1/60 s frame so that an animation never
// spins a core. Returns the seconds to sleep: 0 when the wait itself took time.
inline constexpr double PACED_FRAME_SECONDS = 1.0 / 60.0;
inline constexpr double WAIT_RETURNED_AT_ONCE_SECONDS = 0.0005;
double pacing_fallback_sleep(double frame_elapsed_seconds, double wait_elapsed_seconds);

// The 1/60 s slots that sleeping out a frame keeps to, as a monitor's vertical blanks
// would: a frame's slot follows the last frame's, so that a frame that ran long lets the
// next one start at once and moves no later frame (sleeping out 1/60 s from each frame's
// own start made every late frame push all later ones back). A frame that starts a whole
// slot late, or the first of a run, starts the slots anew from itself. The fallback sleep
// counts a frame's time from its slot's start.
class FrameSlots {
public:
    // The start of the slot of a frame that starts at `frame_started`.
    Instant slot_of(Instant frame_started);
    void reset() { last_.reset(); }

private:
    std::optional<Instant> last_;
};

// When the island's content next looks different with nothing but time passing. A frame
// starts it at never; each painter that animates off the clock while it draws puts in when
// its part next changes (the seek row at its next second or pixel, the caret at its next
// blink), or that it changes in every frame (the equaliser while its levels move). A frame
// timer tick before the earliest draws nothing: whatever else changes reaches the island
// as a message, and its handler draws.
class NextChange {
public:
    void reset() { earliest_.reset(); }
    void at(Instant when) {
        if (!earliest_ || when < *earliest_) earliest_ = when;
    }
    // `seconds` from `now`; an infinite or NaN wait puts in nothing, a negative one now.
    void after(Instant now, double seconds);
    void every_frame(Instant now) { at(now); }
    // True when a frame at `now` may show something the last frame did not.
    bool due(Instant now) const { return earliest_ && now >= *earliest_; }
    std::optional<Instant> earliest() const { return earliest_; }

private:
    std::optional<Instant> earliest_;
};

// A text caret blinks on the app's clock: shown while (2 t mod 2) < 1.3, t in seconds.
bool caret_shown(double seconds);
// The seconds from `seconds` until the caret next turns on or off, and a hair more
// (CHANGE_MARGIN_SECONDS), so that a painter whose clock reads in float sees the edge passed.
inline constexpr double CHANGE_MARGIN_SECONDS = 0.001;
double caret_change_in(double seconds);

} // namespace orlu

#pragma once
// The day's focus and water records and the rules by which they follow the clock: a new
// day, the end of a focus or break round, the water reminder. The one-second tick runs
// the rules; the Focus and Water pages change the records.
// UI thread only.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/setting_options.h"

namespace orlu {

enum class FocusMode : uint8_t { Focus, ShortBreak, LongBreak };

using Seconds = std::chrono::duration<double>;

inline constexpr double FOCUS_SECONDS = 1500;
inline constexpr double SHORT_BREAK_SECONDS = 300;
inline constexpr double LONG_BREAK_SECONDS = 900;

struct FocusTimer {
    std::string date; // "YYYY-MM-DD", the day rounds_done belongs to
    Seconds remaining{FOCUS_SECONDS};
    std::optional<Instant> deadline{}; // present exactly while the round runs
    uint32_t rounds_done = 0;
    FocusMode mode = FocusMode::Focus;
};

struct WaterDay {
    std::string date;
    Instant remind_from{};
    std::optional<Instant> last_added{};
    uint32_t ml = 0;
};

uint32_t water_goal_ml(WaterGoal goal);
// The reminder interval in seconds; nothing when the reminder is off.
std::optional<double> water_remind_seconds(WaterRemind remind);

// The day's records as the files keep them: a file for another day counts 0.
FocusTimer load_focus_day(const std::string& today);
WaterDay load_water_day(const std::string& today, Instant now);
// "done=" and "ml=": an optional "+" and decimal digits within 32 bits; anything else 0.
uint32_t parse_day_count(std::string_view text);

// The two-line files.
std::string focus_file_text(const FocusTimer& focus);
std::string water_file_text(const WaterDay& water);

struct DayClockInput {
    std::string today; // "YYYY-MM-DD"
    Instant now{};
    WaterGoal goal = WaterGoal::Ml2000;
    WaterRemind remind = WaterRemind::Off;
    bool island_resting = false; // collapsed and not tucked: an attention bounce shows
    bool water_page_open = false; // open on the Water page: a due reminder counts as seen
};

struct DayClockEffects {
    bool write_focus = false;
    bool write_water = false;
    bool focus_sound = false;
    bool water_sound = false;
    bool attention = false; // bounce the resting island
};

// The clock rules of one tick, in order: new day for focus, end of a round, new day for
// water, the water reminder.
DayClockEffects run_day_clock(FocusTimer& focus, WaterDay& water, bool& water_due, const DayClockInput& input);

} // namespace orlu

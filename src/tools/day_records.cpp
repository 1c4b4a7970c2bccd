#include "tools/day_records.h"

#include "core/text.h"
#include "tools/data_files.h"

namespace orlu {
namespace {

Instant after(Instant now, double seconds) {
    return now + std::chrono::duration_cast<MonoClock::duration>(Seconds(seconds));
}

void end_round(FocusTimer& focus, Instant now, DayClockEffects& effects) {
    if (focus.mode != FocusMode::Focus) {
        focus.mode = FocusMode::Focus;
        focus.remaining = Seconds(FOCUS_SECONDS);
        focus.deadline.reset();
        return;
    }
    focus.rounds_done += 1;
    effects.write_focus = true;
    bool long_break = focus.rounds_done % 4 == 0;
    double length = long_break ? LONG_BREAK_SECONDS : SHORT_BREAK_SECONDS;
    focus.mode = long_break ? FocusMode::LongBreak : FocusMode::ShortBreak;
    focus.remaining = Seconds(length);
    focus.deadline = after(now, length);
}

} // namespace

uint32_t water_goal_ml(WaterGoal goal) { return 1500 + 500 * static_cast<uint32_t>(goal); }

std::optional<double> water_remind_seconds(WaterRemind remind) {
    switch (remind) {
    case WaterRemind::Off: return std::nullopt;
    case WaterRemind::Every30: return 1800;
    case WaterRemind::Every60: return 3600;
    case WaterRemind::Every90: return 5400;
    }
    return std::nullopt;
}

uint32_t parse_day_count(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > UINT32_MAX) return 0;
    }
    return static_cast<uint32_t>(value);
}

namespace {

uint32_t count_for_today(std::string_view file, const std::string& today, std::string_view key) {
    std::string text = read_data_file(file);
    auto date = find_key_value(text, "date");
    if (!date || *date != today) return 0;
    auto value = find_key_value(text, key);
    return value ? parse_day_count(*value) : 0;
}

} // namespace

FocusTimer load_focus_day(const std::string& today) {
    FocusTimer focus;
    focus.date = today;
    focus.rounds_done = count_for_today("focus.txt", today, "done");
    return focus;
}

WaterDay load_water_day(const std::string& today, Instant now) {
    WaterDay water;
    water.date = today;
    water.remind_from = now;
    water.ml = count_for_today("water.txt", today, "ml");
    return water;
}

std::string focus_file_text(const FocusTimer& focus) {
    return "date=" + focus.date + "\ndone=" + std::to_string(focus.rounds_done) + "\n";
}

std::string water_file_text(const WaterDay& water) {
    return "date=" + water.date + "\nml=" + std::to_string(water.ml) + "\n";
}

DayClockEffects run_day_clock(FocusTimer& focus, WaterDay& water, bool& water_due, const DayClockInput& input) {
    DayClockEffects effects;
    if (input.today != focus.date) {
        focus.date = input.today;
        focus.rounds_done = 0; // written with the next finished round
    }
    if (focus.deadline && *focus.deadline <= input.now) {
        end_round(focus, input.now, effects);
        effects.focus_sound = true;
        effects.attention = input.island_resting;
    }
    if (input.today != water.date) {
        water.date = input.today;
        water.ml = 0;
        effects.write_water = true;
    }
    std::optional<double> interval = water_remind_seconds(input.remind);
    if (interval && water.ml < water_goal_ml(input.goal) &&
        seconds_between(water.remind_from, input.now) >= *interval) {
        if (!water_due) {
            water_due = true;
            effects.water_sound = true;
            effects.attention |= input.island_resting;
        }
        if (input.water_page_open) {
            water.remind_from = input.now;
            water_due = false;
        }
    }
    return effects;
}

} // namespace orlu

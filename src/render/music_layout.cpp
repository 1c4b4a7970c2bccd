/*
 * Turns the playback position, the lyric lines and the player's state into texts, indices and
 * waiting times, without drawing anything or keeping state. The functions that tell how long until
 * something changes repeat the arithmetic of those that give the shown value, so a change to one
 * side's rounding or comparison needs the same change on the other. For lyrics, a line index
 * becomes the spring's target, and the spring's moving position then decides which lines are drawn
 * and how each one looks.
 */
#include "render/music_layout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/numeric.h"
#include "core/text.h"

namespace orlu {

std::string media_clock_text(double seconds) {
    // The saturating cast keeps an infinite or huge time within int64_t, where a plain cast would
    // be undefined. 3725.9 becomes 3725 and reads "1:02:05".
    int64_t s = saturating_cast<int64_t>(nan_safe_max(seconds, 0.0));
    char text[32];
    if (s > 3599)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return text;
}

SeekTimes seek_times(double position, double duration, bool has_session) {
    // Written as a negation so that a NaN duration also ends here.
    if (!(duration > 0) || !has_session) return {"0:00", "-0:00"};
    // Both times are truncated separately, so they need not add up to the duration: 61.5 of 200
    // gives "1:01" and "-2:18". A position past the end leaves "-0:00".
    return {media_clock_text(position), "-" + media_clock_text(std::max(0.0, duration - position))};
}

double seek_fraction(double position, double duration, bool has_session) {
    if (!(duration > 0) || !has_session) return 0;
    return position / duration;
}

double seek_row_change_in(double position, double duration, bool has_session, float scale) {
    constexpr double NEVER = std::numeric_limits<double>::infinity();
    if (!(duration > 0) || !has_session || !(scale > 0) || std::isnan(position)) return NEVER;
    double p = std::max(position, 0.0);
    // media_clock_text truncates: the elapsed time turns at the next whole second, the
    // remaining time when duration − p falls below its own whole second.
    double wait = std::floor(p) + 1 - p;
    double remaining = duration - p;
    // At a whole number of seconds left this is 0: exactly 188 s reads 3:08 and anything less
    // reads 3:07, so only the margin remains to wait.
    if (remaining > 0) wait = std::min(wait, remaining - std::floor(remaining));
    if (p < duration) {
        // The end is drawn at round(x · scale): it moves when x · scale passes the next half pixel.
        double x = (SEEK_TRACK_LEFT + SEEK_TRACK_WIDTH * p / duration) * scale;
        // Lies strictly above x, even when x is itself on a half: 200.2 gives 200.5, and 200.5
        // gives 201.5.
        double next_half = std::floor(x + 0.5) + 0.5;
        // Pixels become seconds through the track's speed, SEEK_TRACK_WIDTH · scale pixels per
        // duration. At scale 1 and 248 s, 0.3 pixel takes 0.3 s.
        wait = std::min(wait, (next_half - x) * duration / (SEEK_TRACK_WIDTH * scale));
    }
    // The margin carries the wake-up past the boundary; one landing just before it would find the
    // old picture and wait again.
    return std::max(wait, 0.0) + SEEK_CHANGE_MARGIN;
}

double synced_line_change_in(std::span<const LyricLine> lines, double q) {
    // The same search as in synced_line_index, so both agree on the current line. The lines must
    // be sorted by time.
    auto after = std::upper_bound(lines.begin(), lines.end(), q,
                                  [](double time, const LyricLine& line) { return time < line.time; });
    if (after == lines.end()) return std::numeric_limits<double>::infinity();
    return after->time - q + SEEK_CHANGE_MARGIN;
}

double plain_line_change_in(size_t non_blank_lines, double q, double duration) {
    if (non_blank_lines < 2 || !(duration > 0)) return std::numeric_limits<double>::infinity();
    double n = static_cast<double>(non_blank_lines);
    double index = std::floor(n * std::max(q, 0.0) / duration);
    if (index >= n - 1) return std::numeric_limits<double>::infinity();
    return (index + 1) * duration / n - q + SEEK_CHANGE_MARGIN;
}

int synced_line_index(std::span<const LyricLine> lines, double q) {
    auto after = std::upper_bound(lines.begin(), lines.end(), q,
                                  [](double time, const LyricLine& line) { return time < line.time; });
    // Of lines sharing a time the last wins: for times 5, 8, 8, 12 and q = 8 the search stops at
    // index 3 and the result is 2.
    return static_cast<int>(after - lines.begin()) - 1;
}

std::optional<int> plain_line_index(size_t non_blank_lines, double q, double duration) {
    // Without a line there is nothing to point at, and clamp(…, 0, −1) has no answer.
    if (non_blank_lines == 0) return std::nullopt;
    double share = duration > 0 ? q / duration : 0;
    double n = static_cast<double>(non_blank_lines);
    // Saturates before the clamp, so a q far beyond the duration still ends on the last line. q
    // equal to the duration gives n, which the clamp also brings back to n − 1.
    int index = saturating_cast<int>(std::floor(n * share));
    return std::clamp(index, 0, static_cast<int>(non_blank_lines) - 1);
}

std::vector<std::string> non_blank_lines(std::span<const std::string> lines) {
    std::vector<std::string> out;
    // Trimming only serves the test; a kept line retains its outer spaces.
    for (const std::string& line : lines)
        if (!trim(line).empty()) out.push_back(line);
    return out;
}

bool aim_lyric_spring(Spring& spring, int index) {
    float goal = static_cast<float>(index);
    // Repeated calls for the same line stop here, so the jump below happens once per new target
    // and leaves a moving spring alone.
    if (std::fabs(goal - spring.target) <= FLT_EPSILON) return false;
    spring.target = goal;
    float gap = goal - spring.position;
    if (std::fabs(gap) > 3) {
        spring.position = goal - 0.6f * (gap > 0 ? 1.0f : -1.0f);
        // Speed gathered before the jump would otherwise carry the spring past its goal.
        spring.velocity = 0;
    }
    return true;
}

LyricLinePlace lyric_line_place(int j, float s) {
    float d = static_cast<float>(j) - s;
    float near = std::clamp(1 - std::fabs(d), 0.0f, 1.0f);
    // The fade starts 14 units from the centre and is complete at 34, about 1.6 lines away. One
    // line below the centre, edge is 0.28 and the opacity about 0.24; one line above, the last
    // factor lowers it to about 0.13.
    float edge = smoothstep01((21 * std::fabs(d) - 14) / 20);
    float above = smoothstep01(-d);
    return {21 * d, 0.84f + 0.16f * near, (0.34f + 0.66f * near) * (1 - edge) * (1 - 0.45f * above)};
}

LineRange lyric_line_range(float s, int count) {
    int first = std::max(saturating_cast<int>(std::floor(s)) - 2, 0);
    return {first, std::min(first + 6, count)};
}

std::string_view volume_glyph(float level, bool muted) {
    if (muted || level <= 0.001f) return "\uE74F";
    if (level < 0.34f) return "\uE993";
    if (level < 0.67f) return "\uE994";
    return "\uE995";
}

std::string_view lyrics_message_text(LyricsMessage message, UiLanguage language) {
    // Indexed by the enum's value, so the rows must keep the order of LyricsMessage.
    constexpr TextPair TEXTS[] = {
        {"Nothing playing", "چیزی پخش نمی\u200Cشود"},
        {"Looking for lyrics…", "در جستجوی متن آهنگ…"},
        {"Online lyrics are off in Settings", "متن آنلاین در تنظیمات خاموش است"},
        {"Instrumental", "بی\u200Cکلام"},
        {"No lyrics found for this song", "متنی برای این آهنگ پیدا نشد"},
        {"Couldn't reach the lyrics service", "سرویس متن آهنگ در دسترس نیست"},
    };
    return TEXTS[static_cast<size_t>(message)].pick(language);
}

std::optional<LyricsMessage> lyrics_message(bool has_session, LyricsStatus status, bool online, size_t line_count) {
    // Tested first, so without a session the status has no say.
    if (!has_session) return LyricsMessage::NothingPlaying;
    switch (status) {
    case LyricsStatus::Searching:
    case LyricsStatus::Idle: return online ? LyricsMessage::Looking : LyricsMessage::OnlineOff;
    case LyricsStatus::Instrumental: return LyricsMessage::Instrumental;
    case LyricsStatus::NotFound: return LyricsMessage::NotFound;
    case LyricsStatus::Failed: return LyricsMessage::Failed;
    case LyricsStatus::Synced:
    // Lyrics that were found but hold no lines read as not found; an empty result tells the caller
    // to draw lines.
    case LyricsStatus::Plain: return line_count == 0 ? std::optional(LyricsMessage::NotFound) : std::nullopt;
    }
    return LyricsMessage::NotFound;
}

std::string_view unknown_title_text(UiLanguage language) { return TextPair{"Unknown", "نامشخص"}.pick(language); }

std::string_view nothing_playing_text(UiLanguage language) {
    return lyrics_message_text(LyricsMessage::NothingPlaying, language);
}

} // namespace orlu

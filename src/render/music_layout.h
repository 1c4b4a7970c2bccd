#pragma once
// The Music page's numbers and texts that need no drawing: the media clock, the current
// lyric line (synced or plain), the lyric-line spring's jumps, each shown line's place and
// fade, the volume glyph and the page's messages.
// Pure; UI thread in practice.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/i18n.h"
#include "core/springs.h"
#include "feeds/lyrics.h"

namespace orlu {

// "m:ss" (minutes unpadded), or "h:mm:ss" from an hour on (more than 3599 s); the seconds
// truncated, negative or NaN times counting as 0.
std::string media_clock_text(double seconds);

// The seek row's two times: elapsed and "-" remaining; "0:00" and "-0:00" without a
// duration or a session. Digits still ASCII (the caller localises them).
struct SeekTimes {
    std::string elapsed;
    std::string remaining;
};
SeekTimes seek_times(double position, double duration, bool has_session);
// The filled share of the seek track, 0 without a duration or a session.
double seek_fraction(double position, double duration, bool has_session);

// The playback seconds from `position` until the seek row next looks different while the
// track plays: the elapsed or the remaining time reaches its next whole second, or the
// fill's end (248 units from x = 146, rounded to the device pixel at `scale`) its next
// pixel. Infinite without a duration or a session. Always a hair past the change (CHANGE_MARGIN), never 0.
inline constexpr double SEEK_TRACK_LEFT = 146;
inline constexpr double SEEK_TRACK_WIDTH = 248;
inline constexpr double SEEK_CHANGE_MARGIN = 0.001;
double seek_row_change_in(double position, double duration, bool has_session, float scale);

// Lines are shown 0.2 s early.
inline constexpr double LYRIC_LEAD_SECONDS = 0.2;
// The index of the last line whose time is at or before `q`; -1 before the first line.
int synced_line_index(std::span<const LyricLine> lines, double q);
// The plain text scrolls in proportion to the playback: over the n lines that are not
// blank, clamp(floor(n × q / duration), 0, n − 1); q / duration counts as 0 without a
// duration. Nothing when there is no such line (the page then says nothing was found).
std::optional<int> plain_line_index(size_t non_blank_lines, double q, double duration);
// The seconds from `q` (the playback time with the lead) until the current line changes:
// the next synced line's time, or the next share of the plain lines. Infinite when no line
// comes after the current one.
double synced_line_change_in(std::span<const LyricLine> lines, double q);
double plain_line_change_in(size_t non_blank_lines, double q, double duration);
// The lines of a plain text that are not blank after trimming, in order.
std::vector<std::string> non_blank_lines(std::span<const std::string> lines);

// Aims the lyric-line spring at line `index`. A jump of more than 3 lines lands 0.6 line
// short of it (no scrolling through every line). True when the target changed.
bool aim_lyric_spring(Spring& spring, int index);

// One shown lyric line j while the spring sits at s: its offset from the view's centre
// line, its scale and its opacity (before the view's own alpha).
struct LyricLinePlace {
    float dy = 0;
    float scale = 1;
    float alpha = 0;
};
LyricLinePlace lyric_line_place(int j, float s);
// The first line drawn and one past the last (at most six) for `count` lines.
struct LineRange {
    int first = 0;
    int end = 0;
};
LineRange lyric_line_range(float s, int count);

inline float smoothstep01(float x) {
    float c = x < 0 ? 0 : (x > 1 ? 1 : x);
    return c * c * (3 - 2 * c);
}

// The volume button's glyph for a level and the mute flag.
std::string_view volume_glyph(float level, bool muted);

// What the lyrics view says instead of lines.
enum class LyricsMessage : uint8_t { NothingPlaying, Looking, OnlineOff, Instrumental, NotFound, Failed };
std::string_view lyrics_message_text(LyricsMessage message, UiLanguage language);
// The message for a status shown for the current track (Idle when the state answers
// another track), or nothing when lines are drawn.
std::optional<LyricsMessage> lyrics_message(bool has_session, LyricsStatus status, bool online, size_t line_count);

// "Unknown" for a track without a title; "Nothing playing" without a session.
std::string_view unknown_title_text(UiLanguage language);
std::string_view nothing_playing_text(UiLanguage language);

} // namespace orlu

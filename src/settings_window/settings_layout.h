#pragma once
// Where the settings window draws what, in device-independent pixels of a left-to-right
// layout (a Persian window mirrors every rectangle), the theme's colours, the reveal of a
// page's rows, and the texts the painter makes from numbers and dates. The Windows painter
// draws from these; the geometry and the texts are tested here without a window.
// Pure; any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "agents/usage.h"
#include "core/clock.h"
#include "core/settings.h"
#include "render/colour.h"
#include "render/geometry.h"
#include "settings_window/settings_pages.h"

namespace orlu {

inline constexpr float SETTINGS_SIDEBAR_WIDTH = 232;
inline constexpr float SETTINGS_HEADER_HEIGHT = 156;
inline constexpr float SETTINGS_HEADER_COLLAPSED = 96;
inline constexpr float SETTINGS_WINDOW_WIDTH = 840;
inline constexpr float SETTINGS_WINDOW_HEIGHT = 660;
inline constexpr float SETTINGS_MIN_WIDTH = 720;
// The fourteen upper sidebar entries end at 576 and the About entry sits 50 above the
// bottom below a separator at 59: below 640 the About entry would cover the last ones.
inline constexpr float SETTINGS_MIN_HEIGHT = 640;
inline constexpr float SETTINGS_SEARCH_LIMIT = 60; // characters typed into the search box or the city
inline constexpr uint64_t SETTINGS_SCROLL_KEY = 3;

// (W − right, top, W − left, bottom) when mirrored.
Rect mirror_rect(const Rect& rect, float width, bool mirrored);

// A preview button's "▶  Try": the triangle, a gap, then the label, as one group centred in
// the button. In the unmirrored frame the triangle comes first; mirroring the row for
// Persian puts it on the label's right, with the same gap.
inline constexpr float PREVIEW_TRIANGLE_WIDTH = 7;
inline constexpr float PREVIEW_ICON_GAP = 6;
struct PreviewLabel {
    float triangle_left = 0; // the triangle spans PREVIEW_TRIANGLE_WIDTH from here
    Rect label;              // exactly the label's width
};
PreviewLabel preview_label_layout(const Rect& button, float label_width);

Rect sidebar_entry_rect(size_t page, float height);
Rect sidebar_icon_rect(const Rect& entry);
Rect sidebar_name_rect(const Rect& entry);
Rect sidebar_separator_rect(float height);
// The Activity entry's badge for a count of `digits` digits.
Rect sidebar_badge_rect(const Rect& entry, size_t digits);

// Left to right; the caller mirrors. Persian puts the close dot at the right edge.
Rect close_dot_rect(float width, bool persian);
float header_height(float scroll);
Rect search_box_rect(float width, float y0);
Rect theme_switch_rect(float width, float y0);
Rect page_title_rect(float width, float y0);
Rect page_description_rect(float width, float y0);
float mini_island_centre(float width);

// The fade-and-slide of element m (0, 1, 2, … down the page) t_page seconds after the page
// was shown: e from 0 to 1, offset 12 × (1 − e).
float reveal_value(double t_page, size_t m);
bool reveal_running(double t_page, size_t elements);

// ---- colours ------------------------------------------------------------------------------

enum class ThemeRole : uint8_t {
    Background,
    Sidebar,
    PrimaryText,
    SecondaryText,
    Selection,
    Hover, // scaled by the hover value
    Divider,
    Ink,
    CardFill,
    SegmentTrack,
    SelectedSegment,
};
// The role's colour at theme mix t (0 dark, 1 light), every component interpolated.
Colour theme_colour(ThemeRole role, float t, float hover = 1);
Colour mix_colour(const Colour& dark, const Colour& light, float t);
// The switch track from off to on by the knob k; the off colour switches hard at t 0.5.
Colour switch_track_colour(float k, float t);

// ---- content --------------------------------------------------------------------------------

struct SectionPlan {
    std::optional<Rect> heading;
    float heading_reveal = 1;
    std::optional<Rect> card;
    float card_reveal = 1;
};

struct RowPlan {
    size_t section = 0;
    size_t row = 0;
    float top = 0; // before the reveal offset
    float height = 0;
    float reveal = 1;
    float offset = 0; // the reveal's slide, added to every y of the row
    bool first_in_section = false;
    bool drawn = false; // culled rows only count for the reveal
};

struct ContentPlan {
    std::vector<SectionPlan> sections;
    std::vector<RowPlan> rows;
    float content_height = 0;
    bool revealing = false;
};

// Lays the sections out from y 162 − s under a header of height hh in a window W × H.
ContentPlan plan_content(std::span<const SettingsSection> sections, float width, float height, float scroll,
                         double t_page);

// Geometry of one row's parts; R = W − 28, the inner column runs from 276 to R − 16.
struct RowGeometry {
    float R = 0;
    float iw = 0;   // inner width
    float top = 0;  // the row's drawn top (reveal offset included)
    float height = 0;
    float cy = 0;
    Rect title;
    std::optional<Rect> description;
    std::optional<Rect> preview;
    Rect control_area; // the whole row across the card
};
float control_reserve(const SettingsControl& control, float inner_width);
RowGeometry row_geometry(const SettingsRow& row, float width, float top, float height);

Rect toggle_track_rect(float R, float cy);
float toggle_knob_x(float R, float k);
Rect choice_track_rect(float R, float top, float height);
Rect choice_option_rect(size_t index, size_t count, float inner_width, float top, float height);
Rect button_rect(float R, float cy);
Rect text_field_rect(float R, float cy);
// An info value's box: the row's height for one line; for two, 40 units about the row's
// middle, where the wrapping format centres its lines.
Rect info_value_rect(float R, float inner_width, float top, float height, uint8_t lines = 1);

// The content's click regions in push order: `front` goes before every other region of the
// paint (the switch rows), `back` after the close dot. Mirrored when asked.
struct ContentHits {
    std::vector<SettingsHit> front;
    std::vector<SettingsHit> back;
};
ContentHits content_hits(std::span<const SettingsSection> sections, const ContentPlan& plan, float width,
                         bool mirrored);
// The content's regions cut to the part below the header band (height hh): what the header
// covers cannot be clicked. A region wholly under the header is dropped.
std::vector<SettingsHit> hits_below_header(std::span<const SettingsHit> hits, float hh);
// The agent card's PokeBuddy region for a card whose row starts at y.
Rect buddy_poke_rect(float y);

// A linear gradient of four stops from (x0, y0) to (x1, y1); a Persian window mirrors the x.
struct BeamGradient {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::array<float, 4> positions{};
    std::array<Colour, 4> colours{};
};
// The agent card's fill at `t` units below its top (of 178): (34, 30, 28) down to (14, 12, 12).
Colour agent_card_fill(float t);
// The light beam over an agent card whose top is y (e the reveal's alpha): white at 0.13 at
// the top fading to nothing 140 below it, straight down, over the card's own fill. Its stops
// are that white already laid over the card's fill at their heights, opaque: Wine fills a
// gradient whose stops carry alpha as if they were opaque, which drew the beam white.
BeamGradient card_beam_gradient(float y, float e);

// ---- texts --------------------------------------------------------------------------------

// "MON 14 DEC", or the Jalali day and month in Persian ("۲۳ آذر").
std::string header_date_text(UiLanguage lang, const LocalTime& now);
// "21:07" and "03:24", or "9:07" and "3:24" on the 12-hour setting ("Auto" shows two
// digits); Persian digits in Persian.
std::string header_time_text(UiLanguage lang, const LocalTime& now, ClockFormat clock);

std::string card_state_text(UiLanguage lang, uint8_t state);
float state_pill_width(std::string_view text);
std::string card_day_line(UiLanguage lang, const ActivityStats& figures);

// "42% · resets 13:32"; a window whose reset has passed counts as used 0 without a reset.
std::string limit_value_text(UiLanguage lang, const LimitWindow& window, int64_t now_unix,
                             const LocalTime& now_local);
// The used value after a passed reset.
float limit_used_now(const LimitWindow& window, int64_t now_unix);
// The fill's width over a track, 0 when nothing is drawn.
float limit_fill_width(float used, float track_width);
// 0 below 70, 1 below 90, 2 from 90 (the fill's colour pair).
int limit_band(float used);

std::string activity_duration_text(UiLanguage lang, uint64_t seconds);
std::string activity_detail_line(UiLanguage lang, const ActivityRecord& entry);

// The island status the header's miniature island shows: the more urgent of the two agents'
// states (4 when neither has a session).
uint8_t combined_island_status(uint8_t claude, uint8_t codex);

// printf into a string (std::format is missing from the native toolchain).
std::string printf_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "YYYY-MM-DD" of a local time.
std::string local_date_text(const LocalTime& now);

} // namespace orlu

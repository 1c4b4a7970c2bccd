#pragma once
// The collapsed island's layer: which content each wing shows, how wide the island must
// be for it, and the pure parts of its drawing (the face's blink and colour, the
// equaliser's bars, the focus ring).
#include "tools/day_records.h"
#include <array>
#include <optional>

#include "render/colour.h"
#include "render/geometry.h"
#include "render/island_types.h"

namespace orlu {

struct WingChoiceInput {
    bool rest_left = false;  // "rest_left" lists at least one item
    bool rest_right = false;
    AgentShown attention = AgentShown::None; // the most urgent agent state, or None
    bool focus_running = false;
    bool water_due = false;
    bool music = false; // a session plays and "live" is on
};

struct WingChoice {
    CompactContent left = CompactContent::Nothing;
    CompactContent right = CompactContent::Nothing;
    bool operator==(const WingChoice&) const = default;
};

// The choice of every frame.
WingChoice choose_wings(const WingChoiceInput& input);
// The choice when the island is built, before any media session has been read: the frame's
// rules without music. Its compact width is the island's first width.
WingChoice initial_compact_content(WingChoiceInput input);

// The collapsed island's width for the two wings; the row widths are those of the
// configured status rows (used only on a side that shows RestItems).
float compact_width(bool face, CompactContent left, CompactContent right, float left_row_width,
                    float right_row_width);

// The eye's openness 0..1 for a blink started `seconds` ago (none: no blink).
float eye_openness(std::optional<float> blink_seconds);
// From this many seconds into a blink the eye is fully open again, so a blink's frames can
// stop there rather than draw the same open eye until the blink's nominal end.
inline constexpr float BLINK_EYE_OPEN_SECONDS = 0.22f;

// The state colour of the face and the badges.
Colour agent_colour(AgentShown state);
// The eye colour: the state colour moved 15 % toward white, blended in from the resting
// colour by the glow strength.
Colour eye_colour(AgentShown state, float glow);

// Equaliser bars, left to right; `level` is the smoothed audio level (0 when paused).
std::array<Rect, 4> equalizer_bars(float right_x, float centre_y, float max_height, float bar_width, float gap,
                                   float level, float seconds);

// The ring's sweep in radians for the time left in a mode.
float focus_ring_sweep(FocusMode mode, float remaining_seconds);
Colour focus_ring_colour(FocusMode mode);

} // namespace orlu

#pragma once
// The buddy mascot's figure for one frame: a pure function of its pose and clocks, drawn by
// draw_buddy on any render target.
#include <cstdint>

namespace orlu {

enum class BuddyPose : uint8_t { Asleep, Working, NeedsYou, Happy };

struct BuddyInput {
    BuddyPose pose = BuddyPose::Asleep;
    float t = 0;     // running clock, seconds
    float state_seconds = 1e9f; // in the current state: a Happy mascot bounces in its first 1.6 s
    float appear = 1;  // pop-in progress 0..1
    float hop = -1;    // progress of the jump after a poke; outside 0..1 when none
};

struct BuddyFigure {
    float scale = 1;       // appear scale L
    float lift = 0;        // vertical offset h, negative is up
    float sx = 1, sy = 1;  // body scales about the feet
    float look_x = 0, look_y = 0;
    float sparkle_phase = 0;
    bool mid_hop = false;
    bool wide_eyes = false;   // NeedsYou or mid-hop: wide eyes and a mouth
    bool closed_eyes = false; // asleep and not mid-hop
    bool happy_eyes = false;
    float openness = 1;       // of normal eyes (a blink every 3.4 s)
    float glow_opacity = 0.32f;
};

BuddyFigure buddy_figure(const BuddyInput& input);

} // namespace orlu

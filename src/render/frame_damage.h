#pragma once
// Which pixels of a frame can differ from the last frame drawn, found by comparing the two
// frames' draw lists: a drawing command that is in both lists, at the same place in the
// order, with the same bounds and the same hash, draws the same pixels again; every other
// command's bounds (old and new) is damage. A pixel outside the damage is covered by the
// same commands in the same order in both frames, so redrawing only the damage gives the
// pixels a whole redraw would.
// Pure; any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render/geometry.h"

namespace orlu {

// Whole: every pixel of the island is drawn again. Changes: only what differs from the last
// frame drawn, which may be nothing; the canvas draws a frame whole all the same when the
// window moves or grows, or when it holds no frame to build on.
enum class FrameScope : uint8_t { Whole, Changes };

// One drawing command of a frame as the damage test sees it: the device pixels it may
// touch (already clipped; never empty) and a hash of everything that decides its pixels.
struct DrawKey {
    PixelRect bounds;
    uint64_t hash = 0;
    bool operator==(const DrawKey&) const = default;
};

// The bounds of every command that is not matched between the two lists, where the match
// is a longest common subsequence (a shortest edit script of at most `max_edits` inserts
// and deletes). None when more edits than that are needed: then the caller redraws all.
std::optional<std::vector<PixelRect>> changed_boxes(std::span<const DrawKey> before, std::span<const DrawKey> after,
                                                    size_t max_edits);

// A few boxes that cover `boxes` within `within`: boxes are clipped to it (empty ones
// dropped), overlapping or touching ones joined, and then the pair whose joint box adds
// the least area is joined while more than `max_boxes` remain or while a join adds no more
// than `slack` pixels (each box costs a clip, a clear and a pass over the draw list).
std::vector<PixelRect> merge_boxes(std::vector<PixelRect> boxes, const PixelRect& within, size_t max_boxes,
                                   int64_t slack);

// The box around all of them (an empty box for none).
PixelRect union_box(std::span<const PixelRect> boxes);
int64_t box_area(const PixelRect& box);
bool boxes_meet(const PixelRect& a, const PixelRect& b); // overlap or share an edge

// The parts of `outer` outside `inner` (which lies within it): the rows above and below it
// across the whole width, then the columns left and right of it; some may be empty.
std::array<PixelRect, 4> parts_around(const PixelRect& outer, const PixelRect& inner);

} // namespace orlu

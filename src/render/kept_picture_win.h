#pragma once
// A picture kept between frames and the draw list it came from: which parts of it a new
// frame's list changes, and those parts drawn again by replaying the new list there. The
// island's window and the morph's bitmap of the page both keep their pixels so, with the
// same compare and the same replay.
// UI thread only, between the target's BeginDraw and EndDraw for redraw_parts.
#include <d2d1.h>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "render/draw_recorder_win.h"

namespace orlu {

// A frame compares at most this many inserted and deleted commands with the kept one; a
// frame that differs more (a spring moved everything) is drawn whole.
inline constexpr size_t KEPT_PICTURE_MAX_EDITS = 256;
// Parts drawn again apart at most, and the area a join of two may add before they stay apart.
inline constexpr size_t KEPT_PICTURE_MAX_PARTS = 4;
inline constexpr int64_t KEPT_PICTURE_JOIN_SLACK = 2048;

// The parts of the kept picture (`within`, device pixels) that the recorder's frame draws
// otherwise than its kept frame did, with `also` (parts changed for a reason of the caller's
// own), joined into at most KEPT_PICTURE_MAX_PARTS boxes; none when the lists differ by more
// than KEPT_PICTURE_MAX_EDITS commands, and the picture is drawn whole.
std::optional<std::vector<PixelRect>> changed_parts(const DrawRecorder& recorder, const PixelRect& within,
                                                    std::vector<PixelRect> also = {});

// Draws `parts` again into `target`: each clipped to itself, prepared by `clear` (which
// clears it, or what of it the frame does not paint over whole) and the recorder's frame
// replayed there. `scale`: device pixels per unit of the target.
void redraw_parts(ID2D1RenderTarget* target, const DrawRecorder& recorder, std::span<const PixelRect> parts,
                  float scale, const std::function<void(const PixelRect&)>& clear);

} // namespace orlu

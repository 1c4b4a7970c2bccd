#pragma once
// One frame of the island: bind the render target to the layered surface, draw the island
// and present the part of the surface it occupies on the layered window.
// UI thread only, with the App borrowed.
#include "core/result.h"

#include <span>

namespace orlu {

struct App;

// A rectangle to redraw, in island units.
struct DirtyRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// The island's outline this frame, in island units (the pointer input tests against it).
struct BodyOutline {
    float left, top, right, bottom, radius, flare;
};
BodyOutline body_outline(const App& app);

// Draws the given rectangles (the whole island when none) and presents the window. A
// failure ends the frame; the caller ignores it and the next frame starts afresh.
Result<void> render_frame(App& app, std::span<const DirtyRect> dirty = {});

} // namespace orlu

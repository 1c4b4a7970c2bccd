#pragma once
// One frame of the island: brings the App's frame state up to date (the now-playing copy,
// the blink, the wings' contents and the springs that follow them), then draws the island
// with the frame painter and presents the part of the surface it occupies.
// UI thread only, with the App borrowed.
#include "core/result.h"
#include "render/geometry.h"

#include <memory>
#include <span>

struct ID2D1Factory;
struct IDWriteFactory;
struct ID2D1RenderTarget;

namespace orlu {

struct App;

// A rectangle to redraw, in island units.
struct DirtyRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// The painter's resources and the per-side kinds kept while a wing fades out; held by the
// App (App.renderer), made by build_app.
struct IslandRenderer;
Result<std::shared_ptr<IslandRenderer>> create_island_renderer(ID2D1Factory* d2d_factory, IDWriteFactory* dwrite_factory,
                                                               ID2D1RenderTarget* target);

// Draws the given rectangles (the whole island when none) and presents the window. A
// failure ends the frame; the caller ignores it and the next frame starts afresh.
Result<void> render_frame(App& app, std::span<const DirtyRect> dirty = {});

// The collapsed island's width for the contents initial_compact_content chooses, with the
// status rows measured as a frame measures them: the compact-width spring starts there, so
// the first frame already has the width the island settles at.
float initial_compact_width(const App& app);

// The island's outline from the App's springs, in island units: what the frame draws and
// what the pointer tests against.
IslandShape island_shape(const App& app);
IslandGeometry island_outline(const App& app);

} // namespace orlu

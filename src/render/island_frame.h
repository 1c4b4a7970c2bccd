#pragma once
// One frame of the island: brings the App's frame state up to date (the now-playing copy,
// the blink, the wings' contents and the springs that follow them), then draws the island
// with the frame painter and presents the part of the surface it occupies.
// UI thread only, with the App borrowed.
#include "core/result.h"
#include "render/frame_damage.h"
#include "render/geometry.h"

#include <cstdint>
#include <memory>

struct ID2D1Factory;
struct IDWriteFactory;
struct ID2D1RenderTarget;

namespace orlu {

struct App;

// The painter's resources and the per-side kinds kept while a wing fades out; held by the
// App (App.renderer), made by build_app.
struct IslandRenderer;
Result<std::shared_ptr<IslandRenderer>> create_island_renderer(ID2D1Factory* d2d_factory, IDWriteFactory* dwrite_factory,
                                                               ID2D1RenderTarget* target);

enum class FrameDrawn : uint8_t { No, Yes };

// Draws the island (all of it, or what changed) and presents the window; No when nothing
// differed from the last frame drawn. A failure ends the frame; the caller ignores it and
// the next frame starts afresh, whole.
Result<FrameDrawn> render_frame(App& app, FrameScope scope = FrameScope::Whole);

// The collapsed island's width for the contents initial_compact_content chooses, with the
// status rows measured as a frame measures them: the compact-width spring starts there, so
// the first frame already has the width the island settles at.
float initial_compact_width(const App& app);

// The island's outline from the App's springs, in island units: what the frame draws and
// what the pointer tests against.
IslandShape island_shape(const App& app);
IslandGeometry island_outline(const App& app);

} // namespace orlu

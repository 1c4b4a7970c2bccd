#pragma once
// The frame rendering pass's drawing half: sizes the layered window to the part of the
// island surface the island occupies, records the frame painter's drawing, redraws the parts
// that differ from the last frame drawn (all of it when asked to or when the window moved)
// and hands those pixels to the window.
// UI thread only.
#include <windows.h>

#include <functional>
#include <memory>

#include "render/draw_recorder_win.h"
#include "render/painter_win.h"

namespace orlu {

// The island surface: a 32-bit top-down DIB selected into a memory DC, placed on screen.
struct SurfaceTarget {
    HWND hwnd = nullptr;
    HDC memory_dc = nullptr;
    int32_t width = 1;  // device pixels
    int32_t height = 1;
    POINT origin{0, 0}; // screen position of the surface's top-left
};

// The part of the surface the window showed last (App.surface_offset and App.window_size).
struct WindowPlacement {
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// What a frame did: whether it drew and presented anything, the window pixels it handed
// over, how many boxes it redrew and how many of those the box's own target drew.
struct FramePresented {
    bool drawn = false;
    PixelRect area{};
    size_t boxes = 0;
    size_t shape_boxes = 0;
};

using FramePainter = std::function<Result<void>(DrawContext&)>;

// The island's pixels as last drawn, with the draw list they came from. The window's target
// stays bound to the window's part of the surface, and its own surface keeps the last frame
// between frames. A frame records the painter where the window shows it (from the window's
// top-left), compares the list with the last one and redraws in the window's target the
// boxes that changed, each clipped and cleared first, and the window is told only their
// union changed. A whole frame (the window moved or grew, the surface or the scale changed,
// most of it changed) is drawn in the same target in one pass. Every frame is drawn by the
// same target at the same place, so a box redrawn alone gets the very pixels a whole frame
// would (a second bitmap, drawn into and copied over, cost a whole frame twice, and
// Direct2D's targets do not agree on every pixel). A box that only shapes reach is drawn by
// a second target bound to that box alone: a target's EndDraw copies all it is bound to
// back into the surface, which for the window's target is the whole window, and shapes are
// drawn alike by both targets (text is not: glyphs are placed on the target's own pixels).
class IslandCanvas {
public:
    // `opaque`: window pixels the painter paints opaque whatever lies under them (may be
    // empty), which a box redrawn is not cleared in first.
    Result<FramePresented> present(ID2D1DCRenderTarget* target, DrawResources& resources, const SurfaceTarget& surface,
                                   WindowPlacement& placement, const WindowRegion& region, float scale,
                                   const FramePainter& paint, FrameScope scope, const PixelRect& opaque = {});
    // The next frame draws whole.
    void forget();

private:
    Result<void> bind(ID2D1DCRenderTarget* target, HDC dc, const RECT& rect);
    Result<void> draw_shape_box(ID2D1DCRenderTarget* target, HDC dc, const PixelRect& box);

    DrawRecorder recorder_;
    // The box targets, each kept bound to a box a frame drew (binding makes a new surface),
    // so that boxes that come again each frame (a working buddy and its session dots) keep
    // theirs; the one drawn longest ago is bound anew when another box comes.
    struct BoxTarget {
        ComPtr<ID2D1DCRenderTarget> target;
        HDC dc = nullptr;
        RECT bound{};
        uint64_t used = 0;
    };
    std::vector<BoxTarget> box_targets_;
    uint64_t boxes_drawn_ = 0;
    bool box_targets_failed_ = false;
    // Boxes the second target drew since the window's target last drew there: the window's
    // target holds older pixels there, which its next EndDraw would copy back.
    std::vector<PixelRect> stale_;
    int32_t surface_width_ = 0, surface_height_ = 0;
    float surface_scale_ = 0;
    HDC bound_dc_ = nullptr;
    RECT bound_{};
};

// Draws and presents one frame of the island with the frame painter.
Result<FramePresented> render_island_frame(IslandCanvas& canvas, ID2D1DCRenderTarget* target, DrawResources& resources,
                                           const SurfaceTarget& surface, WindowPlacement& placement, float scale,
                                           const FrameInput& frame, CompactContent left, CompactContent right,
                                           FrameScope scope);

} // namespace orlu

#pragma once
// The frame rendering pass's drawing half: sizes the layered window to the part of the
// island surface the island occupies, draws the dirty rectangles with the frame painter
// into the surface's memory DC and hands the pixels to the window.
// UI thread only.
#include <windows.h>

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

// Draws and presents one frame. `dirty` in island units; empty means the whole surface.
// A window that moved or grew is redrawn whole.
Result<void> render_island_frame(ID2D1DCRenderTarget* target, DrawResources& resources, const SurfaceTarget& surface,
                                 WindowPlacement& placement, float scale, const FrameInput& frame,
                                 CompactContent left, CompactContent right, std::span<const Rect> dirty);

} // namespace orlu

#pragma once
// The page body while the island opens or closes. It only fades and drops then, so it is
// drawn settled once into a bitmap of the box its ink covers and every frame of the morph
// composes that bitmap at the fade's opacity, moved by the drop to whole device pixels:
// under Wine's Direct2D a page's texts and shapes cost far more than the pixels of one
// bitmap. Each frame records the body settled (cheap: nothing is drawn) and compares what
// it draws with what the bitmap holds, so a body that changed is drawn anew; a body that
// changes frame after frame (an animated figure) is drawn straight instead.
// UI thread only, between BeginDraw and EndDraw.
#include "island/app.h"
#include "island/pages_frame_win.h"
#include "render/draw_recorder_win.h"

namespace orlu {

class MorphBodyCache {
public:
    // Draws `body` as it looks settled (`settled`), faded to `alpha` under the current
    // translation of `ctx`, and returns true; false when the transform is more than a
    // translation or the body changed since the last frame, and the caller draws it.
    // Whatever it returns, the page's hot areas are those of one painting of the body.
    bool draw(DrawContext& ctx, App& app, const PageBody& body, const PageBodyFrame& settled, float alpha);
    // Ends a frame: a cache that no frame used since the last call lets its bitmap go (and
    // keeps the targets it draws bitmaps in for the next morph).
    void end_frame();

private:
    struct Target {
        ComPtr<ID2D1BitmapRenderTarget> target;
        D2D1_SIZE_U pixels{};
    };
    DrawRecorder recorder_;
    Target targets_[2]; // kept from one morph to the next
    int next_target_ = 0;
    ComPtr<ID2D1Bitmap> bitmap_;
    PixelRect origin_{};           // the bitmap's box (all the body's ink) in surface pixels
    uint64_t key_ = 0;             // what the body drew when last recorded (0: nothing kept)
    float scale_ = 0;
    bool used_ = false;
};

} // namespace orlu

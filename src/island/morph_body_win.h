#pragma once
// The page body while the island opens, closes or settles on its size. It only fades and
// drops then, so it is kept as pixels: a bitmap of the surface's size holds the body drawn
// settled, and every frame composes it at the fade's opacity, moved by the drop in whole
// device pixels; under Wine's Direct2D a page's texts and shapes cost far more than the
// pixels of one bitmap. Each frame records the body settled (which draws nothing) and
// compares the list with the one the bitmap shows, as the window's frames do (the same
// compare and replay, kept_picture_win.h): what
// changed (a seek bar that moved, a time) is cleared and replayed into the bitmap, so that
// the bitmap always shows what the body draws now. Two bitmaps are kept and brought up to
// date in turn, so that a frame that composes a changed body composes another bitmap than
// the frame before it, which is how the frame's own draw list sees that it changed. The
// bitmaps and their lists are kept from one morph to the next (two bitmaps of the surface's
// size), so that the next morph only brings them up to date.
// UI thread only, between BeginDraw and EndDraw.
#include <functional>
#include <vector>

#include "island/app.h"
#include "island/pages_frame_win.h"
#include "render/draw_recorder_win.h"

namespace orlu {

// The part of the body's opaque core (surface pixels) that a frame of the morph may leave to
// the page's bitmap shown over black (MorphBodyCache::draw's `black`): the open island's core
// at rest, below the date line (drawn before the body) and inside the pages' clip, when the
// frame composes the body from its bitmap at full opacity and unmoved, nothing but the body
// lies under the pages there, and the island's core now holds all of it; else empty.
// `window_x`: where the window starts in the surface, in device pixels.
PixelRect morph_black_pixels(const App& app, const IslandShape& shape, float scale, int32_t window_x);
// That part of the open island's core at rest, whatever the frame (empty for the tucked pill).
PixelRect open_core_under_pages(const IslandShape& shape, float scale);

class MorphBodyCache {
public:
    // Draws `body` as it looks settled (`settled`), faded to `alpha` under the current
    // translation of `ctx`, and returns true; false (drawing nothing) when the transform is
    // more than a translation or a bitmap cannot be made, and the caller draws the body.
    // Whatever it returns, the page's hot areas are those of one painting of the body.
    //
    // `black` (surface pixels, may be empty) is a part of the body's opaque core that the frame
    // left uncleared for the body: the bitmap then shows the body there drawn over black and
    // is composed there too, so that those pixels are shaded once, not cleared and then
    // composed over. Only at full opacity and with no drop; when the bitmap cannot serve, the
    // part is set black and false returned.
    bool draw(DrawContext& ctx, App& app, const PageBody& body, const PageBodyFrame& settled, float alpha,
              const PixelRect& black = {});
    // Outside a frame (`ctx` on the window's target, no BeginDraw): brings a bitmap up to date
    // with `body` settled and composes it once, so that the first open of a process does not
    // make the bitmaps, draw the page's texts and compose a bitmap for the first time in one
    // frame, over `black` as draw's frames will ask. The page's hot areas are left as they were.
    void prepare(DrawContext& ctx, App& app, const PageBody& body, const PageBodyFrame& settled,
                 const PixelRect& black = {});

    // Outside a frame: runs `draw` once into the bitmap that the next frame brings up to
    // date anyway (which is then drawn anew), so that what `draw` draws has been drawn once
    // in the process before a frame must.
    void draw_aside(DrawContext& ctx, const std::function<void(DrawContext&)>& draw);

private:
    struct Kept {
        DrawRecorder recorder; // its kept list is what the bitmap shows
        ComPtr<ID2D1BitmapRenderTarget> target;
        ComPtr<ID2D1Bitmap> bitmap;
        bool drawn = false;
        PixelRect black{}; // the surface pixels it shows over black (empty: none)
        std::vector<PixelRect> inked; // the parts of it that are not clear, apart
        void forget() {
            recorder.forget_kept_frame();
            drawn = false;
            black = {};
            inked.clear();
        }
        void reset() {
            forget();
            bitmap.reset();
            target.reset();
        }
    };
    // The bitmap that shows `body` settled, brought up to date; none when one cannot be made.
    bool make_target(Kept& kept, ID2D1RenderTarget* parent, float scale);
    Kept* bring_up_to_date(DrawContext& ctx, App& app, const PageBody& body, const PageBodyFrame& settled,
                           const PixelRect& black);

    Kept kept_[2];
    int shown_ = 0; // the bitmap the last frame composed
    float scale_ = 0;
};

} // namespace orlu

#include "island/morph_body_win.h"

#include <algorithm>
#include <cmath>

namespace orlu {
namespace {

uint64_t key_of(std::span<const DrawKey> keys, float scale) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    };
    add(&scale, sizeof scale);
    for (const DrawKey& k : keys) {
        add(&k.bounds, sizeof k.bounds);
        add(&k.hash, sizeof k.hash);
    }
    return h | 1; // never 0, which means nothing kept
}

struct AreaCounts {
    size_t page_areas, ask_examples, session_dots;
};
AreaCounts counts(const App& app) { return {app.page_areas.size(), app.ask_examples.size(), app.session_dots.size()}; }
void cut_back(App& app, const AreaCounts& to) {
    app.page_areas.resize(std::min(app.page_areas.size(), to.page_areas));
    app.ask_examples.resize(std::min(app.ask_examples.size(), to.ask_examples));
    app.session_dots.resize(std::min(app.session_dots.size(), to.session_dots));
}

} // namespace

bool MorphBodyCache::draw(DrawContext& ctx, App& app, const PageBody& body, const PageBodyFrame& settled, float alpha) {
    const Affine& m = ctx.transform;
    if (m.m11 != 1 || m.m22 != 1 || m.m12 != 0 || m.m21 != 0) return false;
    used_ = true;
    const float s = ctx.scale;
    AreaCounts before = counts(app);

    // What the body draws settled, from the surface's top-left.
    const PixelRect surface{0, 0, static_cast<int32_t>(std::ceil(ISLAND_SURFACE_WIDTH * s)),
                            static_cast<int32_t>(std::ceil(ISLAND_SURFACE_HEIGHT * s))};
    recorder_.begin_frame(ctx.target, ctx.res->dwrite_factory.get(), s, surface);
    DrawContext record{ctx.res, &recorder_, {}, 0, 0, s};
    record.reset_transform();
    body(record, settled);
    recorder_.end_frame();
    AreaCounts painted = counts(app);
    std::vector<PixelRect> ink;
    for (const DrawKey& k : recorder_.keys()) ink.push_back(k.bounds);
    uint64_t key = key_of(recorder_.keys(), s);
    recorder_.keep_frame(); // its resources stay held until the next recording

    bool same = key == key_ && s == scale_;
    if (!(same && bitmap_)) {
        // Made on a morph's first frame, or once the body draws what it drew the frame before;
        // a body that changed since is drawn straight.
        bool make = key_ == 0 || s != scale_ || same;
        if (s != scale_) targets_[0] = targets_[1] = {};
        bitmap_.reset();
        key_ = key;
        scale_ = s;
        if (ink.empty()) return true; // draws nothing
        if (!make) {
            cut_back(app, before); // the caller paints the body, and its areas, again
            return false;
        }
        // The bitmap reaches from the surface's top-left to the ink's far corner, and the body
        // is drawn in it with no offset: Wine's Direct2D places a clip pushed under a
        // translation wrongly at a scale other than 1, and a translation of 0 keeps the body's
        // own clips where they belong.
        PixelRect all = union_box(ink);
        origin_ = {0, 0, all.right, all.bottom};
        D2D1_SIZE_U pixels{static_cast<UINT32>(all.right), static_cast<UINT32>(all.bottom)};
        // Two targets kept and taken in turn: the frame's draw list knows a bitmap by its
        // address, so a body drawn anew must not come back in the bitmap the last frame
        // composed; a target drawn in again costs far less under Wine than a new one.
        Target& made = targets_[next_target_];
        next_target_ ^= 1;
        if (!made.target || made.pixels.width != pixels.width || made.pixels.height != pixels.height) {
            made = {};
            if (FAILED(ctx.target->CreateCompatibleRenderTarget(nullptr, &pixels, nullptr,
                                                                D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE,
                                                                made.target.put())) ||
                !made.target) {
                made = {};
                cut_back(app, before);
                return false;
            }
            made.pixels = pixels;
        }
        ID2D1BitmapRenderTarget* target = made.target.get();
        target->SetDpi(96 * s, 96 * s);
        target->SetTextAntialiasMode(ctx.target->GetTextAntialiasMode());
        target->BeginDraw();
        target->Clear({0, 0, 0, 0});
        DrawContext into{ctx.res, target, {}, 0, 0, s};
        into.reset_transform();
        body(into, settled);
        cut_back(app, painted);
        ComPtr<ID2D1Bitmap> bitmap;
        if (FAILED(target->EndDraw()) || FAILED(target->GetBitmap(bitmap.put())) || !bitmap) {
            key_ = 0;
            made = {};
            cut_back(app, before);
            return false;
        }
        bitmap_ = std::move(bitmap);
    }

    // Composed where the body lies, under the same transform as the body drawn straight:
    // the body was drawn from the surface's top-left, so the bitmap's box in units is its box
    // in pixels over the scale, and a drop of whole device pixels lands each pixel of the
    // bitmap on one pixel of the window.
    D2D1_RECT_F to{static_cast<float>(origin_.left) / s, static_cast<float>(origin_.top) / s,
                   static_cast<float>(origin_.right) / s, static_cast<float>(origin_.bottom) / s};
    ctx.target->DrawBitmap(bitmap_.get(), &to, alpha, D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR, nullptr);
    return true;
}

void MorphBodyCache::end_frame() {
    if (!std::exchange(used_, false)) {
        bitmap_.reset();
        key_ = 0;
    }
}

} // namespace orlu

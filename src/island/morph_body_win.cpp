#include "island/morph_body_win.h"

#include <algorithm>
#include <cmath>

namespace orlu {
namespace {

constexpr D2D1_MATRIX_3X2_F IDENTITY{1, 0, 0, 1, 0, 0};
// A bitmap brought up to date compares at most this many commands, and redraws its changes
// in at most this many boxes.
constexpr size_t MAX_EDITS = 256;
constexpr size_t MAX_BOXES = 4;
constexpr int64_t JOIN_SLACK = 2048;

struct AreaCounts {
    size_t page_areas, ask_examples, session_dots;
};
AreaCounts counts(const App& app) { return {app.page_areas.size(), app.ask_examples.size(), app.session_dots.size()}; }
void cut_back(App& app, const AreaCounts& to) {
    app.page_areas.resize(std::min(app.page_areas.size(), to.page_areas));
    app.ask_examples.resize(std::min(app.ask_examples.size(), to.ask_examples));
    app.session_dots.resize(std::min(app.session_dots.size(), to.session_dots));
}

PixelRect surface_pixels(float scale) {
    return {0, 0, static_cast<int32_t>(std::ceil(ISLAND_SURFACE_WIDTH * scale)),
            static_cast<int32_t>(std::ceil(ISLAND_SURFACE_HEIGHT * scale))};
}

// The body settled, recorded from the surface's top-left (as the bitmap holds it).
void record(DrawRecorder& recorder, DrawContext& ctx, const PageBody& body, const PageBodyFrame& settled) {
    recorder.begin_frame(ctx.target, ctx.res->dwrite_factory.get(), ctx.scale, surface_pixels(ctx.scale));
    DrawContext into{ctx.res, &recorder, {}, 0, 0, ctx.scale};
    into.reset_transform();
    body(into, settled);
    recorder.end_frame();
}

PixelRect union_of_keys(std::span<const DrawKey> keys) {
    PixelRect all{};
    for (const DrawKey& key : keys) {
        if (key.bounds.right <= key.bounds.left || key.bounds.bottom <= key.bounds.top) continue;
        all = all.right <= all.left ? key.bounds
                                    : PixelRect{std::min(all.left, key.bounds.left), std::min(all.top, key.bounds.top),
                                                std::max(all.right, key.bounds.right),
                                                std::max(all.bottom, key.bounds.bottom)};
    }
    return all;
}

} // namespace

bool MorphBodyCache::make_target(Kept& kept, ID2D1RenderTarget* parent, float s) {
    if (kept.target) return true;
    const PixelRect all = surface_pixels(s);
    D2D1_SIZE_U pixels{static_cast<UINT32>(all.right), static_cast<UINT32>(all.bottom)};
    if (FAILED(parent->CreateCompatibleRenderTarget(nullptr, &pixels, nullptr, D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE,
                                                    kept.target.put())) ||
        !kept.target || FAILED(kept.target->GetBitmap(kept.bitmap.put())) || !kept.bitmap) {
        kept.reset();
        return false;
    }
    kept.target->SetDpi(96 * s, 96 * s);
    return true;
}

MorphBodyCache::Kept* MorphBodyCache::bring_up_to_date(DrawContext& ctx, App& app, const PageBody& body,
                                                        const PageBodyFrame& settled) {
    const float s = ctx.scale;
    if (s != scale_) {
        for (Kept& k : kept_) k.reset();
        scale_ = s;
    }
    AreaCounts before = counts(app);

    // The bitmap shown last, if it still shows what the body draws.
    Kept* use = &kept_[shown_];
    record(use->recorder, ctx, body, settled);
    AreaCounts painted = counts(app);
    std::optional<std::vector<PixelRect>> changed;
    if (use->drawn) changed = changed_boxes(use->recorder.kept_keys(), use->recorder.keys(), MAX_EDITS);
    if (!use->drawn || !changed || !changed->empty()) {
        // Else the other, brought up to date from what it showed.
        use = &kept_[shown_ ^ 1];
        record(use->recorder, ctx, body, settled);
        cut_back(app, painted);
        const PixelRect all = surface_pixels(s);
        if (!make_target(*use, ctx.target, s)) {
            cut_back(app, before); // the caller paints the body, and its areas, again
            return nullptr;
        }
        std::vector<PixelRect> boxes{all};
        const Kept& shown = kept_[shown_];
        if (use->drawn) {
            if (auto again = changed_boxes(use->recorder.kept_keys(), use->recorder.keys(), MAX_EDITS))
                boxes = merge_boxes(std::move(*again), all, MAX_BOXES, JOIN_SLACK);
        } else if (shown.drawn && changed) {
            // Never drawn: it takes the pixels of the one shown, and then what changed since.
            use->bitmap->CopyFromBitmap(nullptr, shown.bitmap.get(), nullptr);
            boxes = merge_boxes(std::move(*changed), all, MAX_BOXES, JOIN_SLACK);
        }
        ID2D1BitmapRenderTarget* target = use->target.get();
        target->SetTextAntialiasMode(ctx.target->GetTextAntialiasMode());
        target->BeginDraw();
        for (const PixelRect& box : boxes) {
            target->SetTransform(&IDENTITY);
            D2D1_RECT_F clip{static_cast<float>(box.left) / s, static_cast<float>(box.top) / s,
                             static_cast<float>(box.right) / s, static_cast<float>(box.bottom) / s};
            target->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
            target->Clear({0, 0, 0, 0});
            use->recorder.replay(target, box);
            target->SetTransform(&IDENTITY);
            target->PopAxisAlignedClip();
        }
        if (FAILED(target->EndDraw())) {
            use->reset();
            cut_back(app, before);
            return nullptr;
        }
        use->recorder.keep_frame();
        use->drawn = true;
        shown_ ^= 1;
    } else {
        use->recorder.keep_frame(); // the same list as the one kept
    }
    return use;
}

bool MorphBodyCache::draw(DrawContext& ctx, App& app, const PageBody& body, const PageBodyFrame& settled, float alpha) {
    const Affine& m = ctx.transform;
    if (m.m11 != 1 || m.m22 != 1 || m.m12 != 0 || m.m21 != 0) return false;
    Kept* use = bring_up_to_date(ctx, app, body, settled);
    if (!use) return false;

    // Composed under the same transform as the body drawn straight: the body was recorded
    // from the surface's top-left, so the bitmap lies over the surface, and a drop of whole
    // device pixels lands each pixel of it on one pixel of the window. Only the part its
    // commands touch is composed: every other pixel of it is clear, and composing a clear
    // pixel leaves the one under it as it was, so that part would only cost.
    PixelRect inked = union_of_keys(use->recorder.kept_keys());
    if (inked.right <= inked.left || inked.bottom <= inked.top) return true;
    const float s = ctx.scale;
    D2D1_SIZE_F dips = use->bitmap->GetSize();
    D2D1_SIZE_U pixels = use->bitmap->GetPixelSize();
    float kx = pixels.width ? dips.width / static_cast<float>(pixels.width) : 1 / s;
    float ky = pixels.height ? dips.height / static_cast<float>(pixels.height) : 1 / s;
    D2D1_RECT_F to{static_cast<float>(inked.left) / s, static_cast<float>(inked.top) / s,
                   static_cast<float>(inked.right) / s, static_cast<float>(inked.bottom) / s};
    D2D1_RECT_F from{static_cast<float>(inked.left) * kx, static_cast<float>(inked.top) * ky,
                     static_cast<float>(inked.right) * kx, static_cast<float>(inked.bottom) * ky};
    ctx.target->DrawBitmap(use->bitmap.get(), &to, alpha, D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR, &from);
    return true;
}

void MorphBodyCache::prepare(DrawContext& ctx, App& app, const PageBody& body, const PageBodyFrame& settled) {
    AreaCounts before = counts(app);
    Kept* use = bring_up_to_date(ctx, app, body, settled);
    cut_back(app, before);
    if (!use) return;
    // The first bitmap a process composes costs a frame's time of its own under Wine: it is
    // composed once here, into the other bitmap, which is then left to be drawn anew.
    Kept& other = kept_[shown_ ^ 1];
    if (&other == use || !make_target(other, ctx.target, ctx.scale)) return;
    const float s = ctx.scale;
    D2D1_RECT_F to{0, 0, 1 / s, 1 / s};
    other.target->BeginDraw();
    other.target->DrawBitmap(use->bitmap.get(), &to, 0.5f, D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR, nullptr);
    (void)other.target->EndDraw();
    other.forget();
}

} // namespace orlu

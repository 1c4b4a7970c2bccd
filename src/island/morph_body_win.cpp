#include "island/morph_body_win.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/geometry.h"
#include "render/kept_picture_win.h"
#include "render/pages_layout.h"
#include "render/painter_win.h"

namespace orlu {
namespace {

constexpr D2D1_MATRIX_3X2_F IDENTITY{1, 0, 0, 1, 0, 0};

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

// The parts of the bitmap its commands touch, in a few boxes that do not overlap (a pixel
// composed twice would be faded twice): every other pixel of it is clear. A box is joined
// with another while that adds fewer pixels than a compose of its own costs under Wine.
std::vector<PixelRect> inked_boxes(std::span<const DrawKey> keys, const PixelRect& black, const PixelRect& within) {
    constexpr size_t MAX_INKED_BOXES = 6;
    constexpr int64_t INKED_SLACK = 1700; // a DrawBitmap's own cost, in pixels composed
    std::vector<PixelRect> boxes;
    for (const DrawKey& key : keys)
        if (key.bounds.right > key.bounds.left && key.bounds.bottom > key.bounds.top) boxes.push_back(key.bounds);
    if (black.right > black.left && black.bottom > black.top) boxes.push_back(black);
    return merge_boxes(std::move(boxes), within, MAX_INKED_BOXES, INKED_SLACK);
}

// The date line's text ends above this many units below the top of the pages (its layout
// box is 20 units high from 11 units down, and a Persian mark reaches a little below it).
constexpr float DATE_LINE_CLEAR_BELOW = 40;

} // namespace

PixelRect open_core_under_pages(const IslandShape& shape, float s) {
    if (shape.tucked) return {};
    IslandShape open = shape;
    open.springs[SPRING_OPEN] = open.springs[SPRING_EXPAND] = 1;
    PixelRect rest = opaque_body_pixels(island_geometry(open), false, s, 0);
    const int32_t margin = static_cast<int32_t>(std::ceil(s)) + 1;
    const float date_line = DATE_LINE_CLEAR_BELOW + page_motion(shape.style, 1, 1, 0).floating_offset;
    PixelRect black{rest.left + margin, std::max(rest.top, static_cast<int32_t>(std::ceil(date_line * s))),
                    rest.right - margin, rest.bottom - margin};
    if (black.right <= black.left || black.bottom <= black.top) return {};
    return black;
}

PixelRect morph_black_pixels(const App& app, const IslandShape& shape, float s, int32_t window_x) {
    if (shape.tucked) return {};
    const SpringPositions& springs = shape.springs;
    LayerOpacities o = layer_opacities(springs);
    if (o.pages < 1 || o.content > 0 || o.hud > 0 || o.banner > 0 || o.glow_fade > 0) return {};
    PageMotion motion = page_motion(shape.style, o.pages, app.springs[SPRING_PAGE_ENTER].position, app.page_slide);
    if (motion.alpha != 1 || motion.slide != 0 || motion.drop != 0 || motion.enter < 1) return {};
    // The pages compose the body from its bitmap only while the island settles on its size.
    if (spring_at_rest(app.springs[SPRING_OPEN]) && spring_at_rest(app.springs[SPRING_EXPAND])) return {};

    PixelRect black = open_core_under_pages(shape, s);
    if (black.right <= black.left || black.bottom <= black.top) return {};

    const int32_t margin = static_cast<int32_t>(std::ceil(s)) + 1;
    IslandGeometry g = island_geometry(shape);
    PixelRect core = opaque_body_pixels(g, false, s, static_cast<float>(window_x));
    core = {core.left + window_x + margin, core.top, core.right + window_x - margin, core.bottom - margin};
    PixelRect clip{static_cast<int32_t>(std::ceil((g.left + 1) * s)) + 1, static_cast<int32_t>(std::ceil(g.top * s)),
                   static_cast<int32_t>(std::floor((g.right - 1) * s)) - 1,
                   static_cast<int32_t>(std::floor((g.bottom - 1) * s)) - 1};
    for (const PixelRect& within : {core, clip})
        if (black.left < within.left || black.top < within.top || black.right > within.right ||
            black.bottom > within.bottom)
            return {};
    return black;
}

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
                                                        const PageBodyFrame& settled, const PixelRect& black) {
    const float s = ctx.scale;
    if (s != scale_) {
        for (Kept& k : kept_) k.reset();
        scale_ = s;
    }
    AreaCounts before = counts(app);

    // The bitmap shown last, if it still shows what the body draws, over the same black.
    Kept* use = &kept_[shown_];
    record(use->recorder, ctx, body, settled);
    AreaCounts painted = counts(app);
    std::optional<std::vector<PixelRect>> changed;
    if (use->drawn) changed = changed_parts(use->recorder, surface_pixels(s));
    if (!use->drawn || !changed || !changed->empty() || use->black != black) {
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
        // What changed, and where the black under the body moved.
        auto black_moved = [&black](const PixelRect& had) {
            return had != black ? std::vector<PixelRect>{had, black} : std::vector<PixelRect>{};
        };
        if (use->drawn) {
            if (auto again = changed_parts(use->recorder, all, black_moved(use->black))) boxes = std::move(*again);
        } else if (shown.drawn && changed) {
            // Never drawn: it takes the pixels of the one shown, and then what changed since.
            use->bitmap->CopyFromBitmap(nullptr, shown.bitmap.get(), nullptr);
            if (auto since = changed_parts(shown.recorder, all, black_moved(shown.black)))
                boxes = std::move(*since);
        }
        ID2D1BitmapRenderTarget* target = use->target.get();
        target->SetTextAntialiasMode(ctx.target->GetTextAntialiasMode());
        target->BeginDraw();
        // Each part is cleared, and set black where the body lies over black.
        redraw_parts(target, use->recorder, boxes, s, [target, s, &black](const PixelRect& box) {
            target->Clear({0, 0, 0, 0});
            PixelRect under{std::max(box.left, black.left), std::max(box.top, black.top), std::min(box.right, black.right),
                            std::min(box.bottom, black.bottom)};
            if (under.right > under.left && under.bottom > under.top) {
                D2D1_RECT_F clip{static_cast<float>(under.left) / s, static_cast<float>(under.top) / s,
                                 static_cast<float>(under.right) / s, static_cast<float>(under.bottom) / s};
                target->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
                target->Clear({0, 0, 0, 1});
                target->PopAxisAlignedClip();
            }
        });
        if (FAILED(target->EndDraw())) {
            use->reset();
            cut_back(app, before);
            return nullptr;
        }
        use->recorder.keep_frame();
        use->drawn = true;
        use->black = black;
        use->inked = inked_boxes(use->recorder.kept_keys(), black, all);
        shown_ ^= 1;
    } else {
        use->recorder.keep_frame(); // the same list as the one kept
    }
    return use;
}

bool MorphBodyCache::draw(DrawContext& ctx, App& app, const PageBody& body, const PageBodyFrame& settled, float alpha,
                          const PixelRect& black) {
    const Affine& m = ctx.transform;
    const bool on_black = black.right > black.left && black.bottom > black.top;
    const bool scaled = m.m11 != 1 || m.m22 != 1 || m.m12 != 0 || m.m21 != 0;
    // Over black, the bitmap's black must land where the window's core was left to it.
    const bool moved = m.dx != 0 || m.dy != 0;
    Kept* use = nullptr;
    if (!scaled && !(on_black && moved)) use = bring_up_to_date(ctx, app, body, settled, on_black ? black : PixelRect{});
    if (!use) {
        // The core was left to the bitmap: it is set black here, and the body drawn over it.
        if (on_black) {
            constexpr D2D1_MATRIX_3X2_F IDENTITY_MATRIX{1, 0, 0, 1, 0, 0};
            ctx.target->SetTransform(&IDENTITY_MATRIX);
            const float s = ctx.scale;
            D2D1_RECT_F clip{(static_cast<float>(black.left) - ctx.offset_x) / s,
                             (static_cast<float>(black.top) - ctx.offset_y) / s,
                             (static_cast<float>(black.right) - ctx.offset_x) / s,
                             (static_cast<float>(black.bottom) - ctx.offset_y) / s};
            ctx.target->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
            ctx.target->Clear({0, 0, 0, 1});
            ctx.target->PopAxisAlignedClip();
            ctx.restore_transform();
        }
        return false;
    }

    // Composed under the same transform as the body drawn straight: the body was recorded
    // from the surface's top-left, so the bitmap lies over the surface, and a drop of whole
    // device pixels lands each pixel of it on one pixel of the window. Only the parts its
    // commands touch are composed: every other pixel of it is clear, and composing a clear
    // pixel leaves the one under it as it was, so those would only cost.
    const float s = ctx.scale;
    D2D1_SIZE_F dips = use->bitmap->GetSize();
    D2D1_SIZE_U pixels = use->bitmap->GetPixelSize();
    float kx = pixels.width ? dips.width / static_cast<float>(pixels.width) : 1 / s;
    float ky = pixels.height ? dips.height / static_cast<float>(pixels.height) : 1 / s;
    for (const PixelRect& inked : use->inked) {
        D2D1_RECT_F to{static_cast<float>(inked.left) / s, static_cast<float>(inked.top) / s,
                       static_cast<float>(inked.right) / s, static_cast<float>(inked.bottom) / s};
        D2D1_RECT_F from{static_cast<float>(inked.left) * kx, static_cast<float>(inked.top) * ky,
                         static_cast<float>(inked.right) * kx, static_cast<float>(inked.bottom) * ky};
        ctx.target->DrawBitmap(use->bitmap.get(), &to, alpha, D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR, &from);
    }
    return true;
}

void MorphBodyCache::prepare(DrawContext& ctx, App& app, const PageBody& body, const PageBodyFrame& settled,
                             const PixelRect& black) {
    AreaCounts before = counts(app);
    Kept* use = bring_up_to_date(ctx, app, body, settled, black);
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

void MorphBodyCache::draw_aside(DrawContext& ctx, const std::function<void(DrawContext&)>& draw) {
    Kept& other = kept_[shown_ ^ 1];
    if (!make_target(other, ctx.target, ctx.scale)) return;
    DrawContext into{ctx.res, other.target.get(), {}, 0, 0, ctx.scale};
    other.target->SetTextAntialiasMode(ctx.target->GetTextAntialiasMode());
    other.target->BeginDraw();
    into.reset_transform();
    draw(into);
    other.target->SetTransform(&IDENTITY);
    (void)other.target->EndDraw();
    other.forget();
}

} // namespace orlu

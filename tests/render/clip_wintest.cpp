// A clip pushed through push_clip keeps what lies inside its rectangle mapped through the
// transform by hand, and nothing else, at the display scales other than 1 where Wine moves
// a clip pushed under a translation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/clip_win.h"
#include "render/wic_canvas.h"

namespace orlu {
namespace {

TEST(Clip, AClipKeepsItsRectangleMappedThroughTheTransformByHand) {
    struct Case {
        const char* name;
        float offset_x;  // device pixels
        Affine layer;
        D2D1_RECT_F rect; // in the layer's units
        D2D1_RECT_F kept; // in island units, before the surface offset: by hand
    };
    // Every edge lands on a whole pixel at 1.25 and 1.5 after the 40-pixel offset.
    const Case cases[] = {
        {"surface offset", 40, {}, {100, 20, 300, 60}, {100, 20, 300, 60}},
        {"layer translation", 40, Affine::translation(8, 4), {100, 20, 300, 60}, {108, 24, 308, 64}},
        {"layer translation up and left", 40, Affine::translation(-8, -4), {100, 20, 300, 60}, {92, 16, 292, 56}},
        {"scaled layer", 40, {2, 0, 0, 2, 8, 4}, {50, 10, 150, 30}, {108, 24, 308, 64}},
        {"mirrored layer", 40, {-1, 0, 0, 1, 400, 0}, {100, 20, 300, 60}, {100, 20, 300, 60}},
    };
    for (const Case& c : cases) {
        for (float scale : {1.25f, 1.5f}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            WicCanvas canvas(static_cast<uint32_t>(540 * scale), static_cast<uint32_t>(100 * scale), scale);
            DrawContext ctx = canvas.begin();
            ctx.offset_x = c.offset_x;
            ctx.set_transform(c.layer);
            push_clip(ctx.target, c.rect, D2D1_ANTIALIAS_MODE_ALIASED);
            ctx.target->FillRectangle({-1000, -1000, 2000, 2000}, ctx.solid(WHITE));
            ctx.target->PopAxisAlignedClip();
            canvas.end(nullptr);
            auto pixel = [&](float units, float offset) { return static_cast<int32_t>(std::lround(units * scale - offset)); };
            const int32_t left = pixel(c.kept.left, c.offset_x), right = pixel(c.kept.right, c.offset_x);
            const int32_t top = pixel(c.kept.top, 0), bottom = pixel(c.kept.bottom, 0);
            int white_inside = 0, white_outside = 0;
            for (int32_t y = 0; y < static_cast<int32_t>(100 * scale); ++y) {
                for (int32_t x = 0; x < static_cast<int32_t>(canvas.width()); ++x) {
                    bool white = canvas.at(static_cast<uint32_t>(x), static_cast<uint32_t>(y)).a == 255;
                    bool inside = x >= left && x < right && y >= top && y < bottom;
                    (inside ? white_inside : white_outside) += white;
                }
            }
            EXPECT_EQ(white_inside, (right - left) * (bottom - top));
            EXPECT_EQ(white_outside, 0);
        }
    }
}

TEST(Clip, AnEmptyRectangleClipsEverything) {
    WicCanvas canvas(100, 100, 1.25f);
    DrawContext ctx = canvas.begin();
    ctx.set_transform(Affine::translation(8, 4));
    push_clip(ctx.target, {60, 20, 20, 60}, D2D1_ANTIALIAS_MODE_ALIASED);
    ctx.target->FillRectangle({-1000, -1000, 2000, 2000}, ctx.solid(WHITE));
    ctx.target->PopAxisAlignedClip();
    canvas.end(nullptr);
    for (const Pixel& p : canvas.pixels()) ASSERT_EQ(p.a, 0);
}

TEST(Clip, TheTransformIsPutBack) {
    WicCanvas canvas(100, 100, 1.25f);
    DrawContext ctx = canvas.begin();
    ctx.offset_x = 40;
    ctx.set_transform({2, 0, 0, 2, 8, 4});
    D2D1_MATRIX_3X2_F before{}, after{};
    ctx.target->GetTransform(&before);
    push_clip(ctx.target, {10, 10, 30, 30}, D2D1_ANTIALIAS_MODE_ALIASED);
    ctx.target->GetTransform(&after);
    ctx.target->PopAxisAlignedClip();
    canvas.end(nullptr);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

} // namespace
} // namespace orlu

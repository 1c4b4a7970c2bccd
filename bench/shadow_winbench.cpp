// What the attached island's drop shadow costs under Wine at a few sizes of its open and
// collapse, each way drawn into the window's target in a frame of its own (bind, begin,
// draw, end), the ways alternating frame by frame: nothing (the frame alone); the fill under
// the body and the seven stroked rounded rectangles of its bands, each drawn whole; the
// same seven strokes alone; and the shadow as the painter draws it (the fill under the body
// and the bands as fills of gradients).
// Run under Wine: build/windows/programs/shadow_winbench.exe [frames] [scale]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "render/geometry.h"
#include "render/painter_win.h"
#include "winbench.h"

using namespace orlu;
using namespace orlu::bench;

namespace {

constexpr D2D1_MATRIX_3X2_F IDENTITY{1, 0, 0, 1, 0, 0};

template <typename F> double timed(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Way {
    const char* name;
    std::function<void()> draw;
    std::vector<double> ms;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    int frames = std::max(frame_count(argc, argv, 200), 1);
    float scale = argc > 2 ? static_cast<float>(_wtof(argv[2])) : 1.0f;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    create_layered_window(L"OrluShadowBench");
    SurfaceDc dc = create_surface_dc(scale);
    auto renderer = create_dc_renderer(scale, D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    if (!renderer) return 1;
    ID2D1DCRenderTarget* target = renderer->target.get();
    DrawResources& res = renderer->res;

    // Open and expand positions: late in the collapse, halfway, and open.
    for (auto [open, expand] : {std::pair{0.2227f, 0.1966f}, std::pair{0.5164f, 0.4871f}, std::pair{1.0f, 1.0f}}) {
        IslandShape shape;
        shape.springs[SPRING_COMPACT_WIDTH] = 180;
        shape.springs[SPRING_OPEN] = open;
        shape.springs[SPRING_EXPAND] = expand;
        IslandGeometry g = island_geometry(shape);
        float strength = layer_opacities(shape.springs).shadow;
        std::array<ShadowBand, 7> bands = shadow_bands(g, strength);
        WindowRegion region = island_window_region(g, false, scale, dc.width, dc.height);
        RECT window{0, 0, region.width, region.height};
        DrawContext ctx{&res, target, {}, static_cast<float>(region.x), 0, scale};
        auto strokes = [&] {
            for (const ShadowBand& b : bands)
                target->DrawRoundedRectangle({to_d2d(b.rect), b.radius, b.radius}, ctx.solid({0, 0, 0, b.alpha}),
                                             b.stroke_width, nullptr);
        };
        std::vector<Way> ways{
            {"nothing", [] {}, {}},
            {"fill under the body and 7 strokes, whole",
             [&] {
                 target->FillRoundedRectangle({{g.left, g.top, g.right, g.bottom + 3}, g.radius, g.radius},
                                              ctx.solid({0, 0, 0, bands[0].alpha}));
                 strokes();
             },
             {}},
            {"7 strokes alone", strokes, {}},
            {"as the painter draws it", [&] { paint_shadow(ctx, g, strength); }, {}},
        };
        for (int frame = 0; frame < frames; ++frame)
            for (Way& way : ways) {
                target->BindDC(dc.memory, &window);
                way.ms.push_back(timed([&] {
                    target->BeginDraw();
                    ctx.reset_transform();
                    way.draw();
                    target->SetTransform(&IDENTITY);
                    target->EndDraw();
                }));
            }
        std::printf("open %.4f, expand %.4f, scale %.2f, window %d x %d: ms per frame p50 / p90 of %d\n",
                    static_cast<double>(open), static_cast<double>(expand), static_cast<double>(scale), region.width,
                    region.height, frames);
        for (Way& way : ways) {
            std::sort(way.ms.begin(), way.ms.end());
            std::printf("  %-44s %7.3f %7.3f\n", way.name, way.ms[way.ms.size() / 2], way.ms[way.ms.size() * 9 / 10]);
        }
    }
    return 0;
}

// Where a frame of the island's open and close animation goes under Wine: the Music page
// playing, the open and expand springs stepped at 60 Hz from collapsed to open and back as
// the island steps them, each frame sizing the window as the island does. For the same frames
// it times the frame pass as orlu.exe runs it (record, replay whole, present, the page's body
// composed from its kept bitmap), the painter drawn straight into the target, the same
// without the page, without the page's body, and the parts alone: the body's fill, the
// shadow, the recording, and the window's bind, clear, end and present with nothing drawn
// (the floor a morph of this size costs here); then, command by command, a whole frame
// halfway through the reveal, one at the open's overshoot and one late in the collapse
// (under Wine the pixels of a command are often shaded at the next one, so a cheap command
// may carry the last one's cost); last, what single drawing calls cost.
// Run under Wine: build/windows/programs/morph_profile_winbench.exe [rounds] [scale]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/springs.h"
#include "island/app.h"
#include "island/known_track.h"
#include "island/morph_body_win.h"
#include "island/page_bodies.h"
#include "island/pages_frame_win.h"
#include "render/geometry.h"
#include "winbench.h"

using namespace orlu;
using namespace orlu::bench;

namespace {

constexpr D2D1_MATRIX_3X2_F IDENTITY{1, 0, 0, 1, 0, 0};

// The open and expand springs' positions frame by frame, from rest at `from` to rest at the
// other end, with the stiffness and damping the island's open and collapse give them.
std::vector<std::pair<float, float>> morph_positions(bool opening) {
    Spring open{opening ? 0.0f : 1.0f, 0, opening ? 1.0f : 0.0f, opening ? 390.0f : 900.0f, opening ? 0.78f : 0.9f};
    Spring expand{opening ? 0.0f : 1.0f, 0, opening ? 1.0f : 0.0f, opening ? 300.0f : 1000.0f,
                  opening ? 0.75f : 0.9f};
    std::vector<std::pair<float, float>> positions;
    for (int i = 0; i < 120; ++i) {
        step_spring(open, 1.0f / 60);
        step_spring(expand, 1.0f / 60);
        positions.emplace_back(open.position, expand.position);
        if (spring_at_rest(open) && spring_at_rest(expand)) break;
    }
    return positions;
}

struct MusicPage {
    App app;
    PageFrameSources sources;
    MorphBodyCache morph; // as the frame pass keeps it
    bool use_morph = true;
    float scale = 1;
    int32_t surface_width = 540, surface_height = 264;

    MusicPage() {
        app.springs = initial_fixed_springs(LyricsView::Hidden);
        for (size_t slot : {SPRING_PAGE_ENTER, SPRING_ART_FADE, SPRING_TRACK_CHANGE}) app.springs[slot] = {1, 0, 1, 300, 1};
        app.springs[SPRING_COMPACT_WIDTH] = {180, 0, 180, 300, 1};
        // The wings show the track's art and the equaliser, as they do while it plays.
        for (size_t slot : {SPRING_LEFT_SLOT, SPRING_RIGHT_SLOT}) app.springs[slot] = {1, 0, 1, 300, 1};
        app.pages = {PageKind::Music};
        app.page = 0;
        app.started_at = MonoClock::now() - std::chrono::seconds(100);
        app.session_picked_at = app.started_at;
        sources.clock.now = LocalTime{.year = 2026, .month = 12, .day = 14, .hour = 9, .minute = 5, .weekday = 1};
        sources.clock.clock = ClockFormat::Hour24;
        play_known_track(app);
        app.music.audio_level = 0; // as under Wine, where the meter reads silence
    }

    // The frame's input with the morph's springs at (open, expand); `pages` and `body` say
    // whether the page and its body are painted.
    FrameInput input(float open, float expand, bool pages, bool body) {
        sources.bodies = page_bodies(app);
        if (!body) sources.bodies = {};
        FrameInput frame;
        app.springs[SPRING_OPEN].position = open;
        app.springs[SPRING_EXPAND].position = expand;
        for (size_t i = 0; i < FIXED_SPRING_COUNT; ++i) frame.shape.springs[i] = app.springs[i].position;
        // As the frame pass does: the core under the page left to its bitmap where it may be.
        int32_t x = island_window_region(island_geometry(frame.shape), false, scale, surface_width, surface_height).x;
        PixelRect black = use_morph && body ? morph_black_pixels(app, frame.shape, scale, x) : PixelRect{};
        if (black.right > black.left) frame.core_left_to_pages = {black.left - x, black.top, black.right - x, black.bottom};
        sources.morph = {};
        if (use_morph)
            sources.morph = [this, black](DrawContext& ctx, const PageBody& b, const PageBodyFrame& settled, float alpha) {
                return morph.draw(ctx, app, b, settled, alpha, black);
            };
        frame.playing = true;
        if (pages)
            frame.paint_pages = [this](DrawContext& ctx, float reveal, const IslandGeometry& g) {
                paint_pages_afresh(ctx, app, sources, reveal, g);
            };
        return frame;
    }
};

struct Run {
    std::vector<double> frames; // milliseconds
    void add(double ms) { frames.push_back(ms); }
    double at(double q) {
        if (frames.empty()) return 0;
        std::sort(frames.begin(), frames.end());
        return frames[static_cast<size_t>(static_cast<double>(frames.size() - 1) * q)];
    }
};

template <typename F> double timed(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void present_window(const SurfaceTarget& surface, const WindowRegion& region) {
    POINT origin{surface.origin.x + region.x, surface.origin.y}, source{0, 0};
    SIZE size{region.width, region.height};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO info{sizeof info, nullptr, &origin, &size, surface.memory_dc, &source, 0, &blend,
                                 ULW_ALPHA, nullptr};
    UpdateLayeredWindowIndirect(surface.hwnd, &info);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int rounds = std::max(frame_count(argc, argv, 5), 1);
    float scale = argc > 2 ? static_cast<float>(_wtof(argv[2])) : 1.0f;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    load_asset_fonts();
    HWND hwnd = create_layered_window(L"OrluMorphProfile");
    SurfaceDc dc = create_surface_dc(scale);
    auto renderer = create_dc_renderer(scale, D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    if (!renderer) return 1;
    ID2D1DCRenderTarget* target = renderer->target.get();
    DrawResources& res = renderer->res;
    SurfaceTarget surface{hwnd, dc.memory, dc.width, dc.height, {690, 0}};
    MusicPage page;
    page.scale = scale;
    page.surface_width = dc.width;
    page.surface_height = dc.height;

    for (bool opening : {true, false}) {
        std::vector<std::pair<float, float>> positions = morph_positions(opening);
        Run pass, straight, no_pages, no_body, floor, body_fill, shadow, record;
        IslandCanvas canvas;
        WindowPlacement placement;
        DrawRecorder recorder;
        std::vector<double> first_frames; // the first frame pass of each round
        for (int round = 0; round < rounds; ++round) {
            // The track has moved on by a few seconds since the island last morphed, as it
            // has when a person waits on the open or the collapsed island.
            play_known_track(page.app, 20 + 3.0 * (2 * round + (opening ? 1 : 2)));
            for (auto [open, expand] : positions) {
                FrameInput frame = page.input(open, expand, true, true);
                IslandGeometry g = island_geometry(frame.shape);
                WindowRegion region = island_window_region(g, false, scale, dc.width, dc.height);
                RECT window{0, 0, region.width, region.height};
                pass.add(timed([&] {
                    (void)render_island_frame(canvas, target, res, surface, placement, scale, frame,
                                              CompactContent::Artwork, CompactContent::Equalizer, FrameScope::Changes);
                }));
                if (first_frames.size() == static_cast<size_t>(round)) first_frames.push_back(pass.frames.back());
                page.use_morph = false;
                frame = page.input(open, expand, true, true);
                page.use_morph = true;
                // The painter straight into the target, as the frame pass draws a whole frame,
                // without its draw list.
                auto straight_frame = [&](FrameInput& input) {
                    target->BindDC(dc.memory, &window);
                    target->BeginDraw();
                    target->Clear({0, 0, 0, 0});
                    DrawContext ctx{&res, target, {}, static_cast<float>(region.x), 0, scale};
                    ctx.reset_transform();
                    (void)paint_island(ctx, input, g, CompactContent::Artwork, CompactContent::Equalizer);
                    target->EndDraw();
                    present_window(surface, region);
                };
                straight.add(timed([&] { straight_frame(frame); }));
                FrameInput bare = page.input(open, expand, false, false);
                no_pages.add(timed([&] { straight_frame(bare); }));
                FrameInput bodiless = page.input(open, expand, true, false);
                no_body.add(timed([&] { straight_frame(bodiless); }));
                floor.add(timed([&] {
                    target->BindDC(dc.memory, &window);
                    target->BeginDraw();
                    target->Clear({0, 0, 0, 0});
                    target->EndDraw();
                    present_window(surface, region);
                }));
                // The island's body alone, its path built and filled, in a target kept bound.
                target->BindDC(dc.memory, &window);
                target->BeginDraw();
                DrawContext ctx{&res, target, {}, static_cast<float>(region.x), 0, scale};
                ctx.reset_transform();
                body_fill.add(timed([&] { (void)paint_island(ctx, page.input(open, 0.0f, false, false), g,
                                                             CompactContent::Nothing, CompactContent::Nothing); }));
                LayerOpacities o = layer_opacities(frame.shape.springs);
                shadow.add(timed([&] {
                    for (const ShadowBand& band : shadow_bands(g, o.shadow))
                        target->DrawRoundedRectangle({to_d2d(band.rect), band.radius, band.radius},
                                                     ctx.solid({0, 0, 0, band.alpha}), band.stroke_width, nullptr);
                }));
                target->SetTransform(&IDENTITY);
                target->EndDraw();
                const PixelRect box{0, 0, region.width, region.height};
                record.add(timed([&] {
                    recorder.begin_frame(target, res.dwrite_factory.get(), scale, box);
                    DrawContext rctx{&res, &recorder, {}, static_cast<float>(region.x), 0, scale};
                    rctx.reset_transform();
                    (void)paint_island(rctx, frame, g, CompactContent::Artwork, CompactContent::Equalizer);
                    recorder.end_frame();
                    recorder.keep_frame();
                }));
            }
        }
        {
            Run bind, clear, end, ulw;
            for (int round = 0; round < rounds; ++round)
                for (auto [open, expand] : positions) {
                    FrameInput frame = page.input(open, expand, false, false);
                    WindowRegion region = island_window_region(island_geometry(frame.shape), false, scale, dc.width, dc.height);
                    RECT window{0, 0, region.width, region.height};
                    bind.add(timed([&] { target->BindDC(dc.memory, &window); }));
                    target->BeginDraw();
                    clear.add(timed([&] { target->Clear({0, 0, 0, 0}); target->Flush(); }));
                    end.add(timed([&] { target->EndDraw(); }));
                    ulw.add(timed([&] { present_window(surface, region); }));
                }
            std::printf("  floor's parts p50: bind %.2f, clear %.2f, end %.2f, present %.2f ms\n", bind.at(0.5),
                        clear.at(0.5), end.at(0.5), ulw.at(0.5));
        }
        std::printf("%s, %zu frames x %d rounds, scale %.2f, ms per frame p50 / p90:\n", opening ? "opening" : "closing",
                    positions.size(), rounds, static_cast<double>(scale));
        auto line = [](const char* name, Run& run) {
            std::printf("  %-52s %7.2f %7.2f\n", name, run.at(0.5), run.at(0.9));
        };
        line("frame pass (record, replay whole, present)", pass);
        std::printf("    its first frame in each round:");
        for (double ms : first_frames) std::printf(" %.2f", ms);
        std::printf("\n");
        std::printf("  (the page's body composed from its bitmap; below, drawn straight)\n");
        line("painter straight into the target, presented", straight);
        line("  the same without the page", no_pages);
        line("  the same with the page but not its body", no_body);
        line("bind, clear, end and present only", floor);
        line("body and compact content (no shadow, no page)", body_fill);
        line("shadow bands", shadow);
        line("recording the frame", record);
    }
    // Where a whole frame of the island goes, command by command, halfway through the reveal,
    // at the open's overshoot (the window a little wider than open) and late in the collapse,
    // the page composed from its kept bitmap.
    for (auto [at_open, at_expand] : {std::pair{0.78f, 0.72f}, std::pair{1.0163f, 1.0242f}, std::pair{0.2227f, 0.1966f}}) {
        struct Times final : DrawRecorder::ReplayWatch {
            std::vector<std::pair<std::string, double>> entries;
            size_t next = 0;
            std::chrono::steady_clock::time_point last;
            void drawn(const char* name, const PixelRect& bounds) override {
                auto now = std::chrono::steady_clock::now();
                char label[96];
                std::snprintf(label, sizeof label, "%s %dx%d", name, bounds.right - bounds.left, bounds.bottom - bounds.top);
                if (next == entries.size()) entries.emplace_back(label, 0.0);
                entries[next++].second += std::chrono::duration<double, std::milli>(now - last).count();
                last = now;
            }
        } times;
        DrawRecorder recorder;
        double end_ms = 0, present_ms = 0;
        for (int round = 0; round < rounds; ++round) {
            float open = at_open + (round % 2 ? 0.0005f : -0.0005f); // a new window size each round
            FrameInput frame = page.input(open, at_expand, true, true);
            IslandGeometry g = island_geometry(frame.shape);
            WindowRegion region = island_window_region(g, false, scale, dc.width, dc.height);
            RECT window{0, 0, region.width, region.height};
            const PixelRect box{0, 0, region.width, region.height};
            target->BindDC(dc.memory, &window);
            recorder.begin_frame(target, res.dwrite_factory.get(), scale, box);
            DrawContext rctx{&res, &recorder, {}, static_cast<float>(region.x), 0, scale};
            rctx.reset_transform();
            (void)paint_island(rctx, frame, g, CompactContent::Artwork, CompactContent::Equalizer);
            recorder.end_frame();
            target->BeginDraw();
            times.next = 0;
            times.last = std::chrono::steady_clock::now();
            target->SetTransform(&IDENTITY);
            recorder.replay(target, box, &times);
            target->SetTransform(&IDENTITY);
            end_ms += timed([&] { target->EndDraw(); });
            present_ms += timed([&] { present_window(surface, region); });
            recorder.keep_frame();
        }
        std::printf("a whole frame at open %.4f, expand %.4f, ms per command (mean of %d):\n",
                    static_cast<double>(at_open), static_cast<double>(at_expand), rounds);
        for (auto& [name, ms] : times.entries) std::printf("  %-52s %7.2f\n", name.c_str(), ms / rounds);
        std::printf("  %-52s %7.2f\n  %-52s %7.2f\n", "EndDraw", end_ms / rounds, "present", present_ms / rounds);
    }
    // What single drawing calls cost here, each repeated in one draw of the open window.
    {
        FrameInput open = page.input(1, 1, false, false);
        IslandGeometry g = island_geometry(open.shape);
        WindowRegion region = island_window_region(g, false, scale, dc.width, dc.height);
        RECT window{0, 0, region.width, region.height};
        target->BindDC(dc.memory, &window);
        ComPtr<ID2D1SolidColorBrush> brush;
        D2D1_COLOR_F half{0, 0, 0, 0.5f};
        target->CreateSolidColorBrush(&half, nullptr, brush.put());
        ComPtr<ID2D1BitmapRenderTarget> layer;
        D2D1_SIZE_U pixels{static_cast<UINT32>(region.width), static_cast<UINT32>(region.height)};
        target->CreateCompatibleRenderTarget(nullptr, &pixels, nullptr, D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE,
                                             layer.put());
        ComPtr<ID2D1Bitmap> bitmap;
        layer->GetBitmap(bitmap.put());
        const int n = 40;
        auto each = [&](const char* name, auto draw) {
            target->BeginDraw();
            double ms = timed([&] {
                for (int i = 0; i < n; ++i) draw(static_cast<float>(i) * 0.1f);
                target->Flush();
            });
            target->EndDraw();
            std::printf("  %-52s %7.3f ms each\n", name, ms / n);
        };
        std::printf("single calls into the open window (scale %.2f):\n", static_cast<double>(scale));
        D2D1_RECT_F r{g.left, g.top, g.right, g.bottom};
        each("FillRectangle", [&](float d) { target->FillRectangle({r.left + d, r.top, r.right, r.bottom}, brush.get()); });
        each("Clear", [&](float) { target->Clear({0, 0, 0, 0}); });
        each("FillRectangle, a quarter of it", [&](float d) {
            target->FillRectangle({r.left + d, r.top, (r.left + r.right) / 2, (r.top + r.bottom) / 2}, brush.get());
        });
        each("FillRectangle, opaque", [&](float d) {
            brush->SetColor({0, 0, 0, 1});
            target->FillRectangle({r.left + d, r.top, r.right, r.bottom}, brush.get());
            brush->SetColor({0, 0, 0, 0.5f});
        });
        each("FillRoundedRectangle", [&](float d) {
            target->FillRoundedRectangle({{r.left + d, r.top, r.right, r.bottom}, 34, 34}, brush.get());
        });
        each("DrawRoundedRectangle, width 2", [&](float d) {
            target->DrawRoundedRectangle({{r.left + d, r.top, r.right, r.bottom}, 34, 34}, brush.get(), 2, nullptr);
        });
        {
            // The body's opaque core set black: cleared in a clip, or filled.
            D2D1_RECT_F core{std::ceil(r.left + 20), std::ceil(r.top), std::floor(r.right - 20), std::floor(r.bottom - 40)};
            ComPtr<ID2D1SolidColorBrush> black;
            D2D1_COLOR_F opaque{0, 0, 0, 1};
            target->CreateSolidColorBrush(&opaque, nullptr, black.put());
            each("the core cleared black in a clip", [&](float) {
                target->PushAxisAlignedClip(&core, D2D1_ANTIALIAS_MODE_ALIASED);
                target->Clear(opaque);
                target->PopAxisAlignedClip();
            });
            each("the core filled black", [&](float) { target->FillRectangle(core, black.get()); });
            each("the core filled black, aliased", [&](float) {
                target->SetAntialiasMode(D2D1_ANTIALIAS_MODE_ALIASED);
                target->FillRectangle(core, black.get());
                target->SetAntialiasMode(D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
            });
        }
        each("FillRectangle of one pixel", [&](float d) { target->FillRectangle({100 + d, 50, 101 + d, 51}, brush.get()); });
        each("FillEllipse r 10", [&](float d) { target->FillEllipse({{100 + d, 50}, 10, 10}, brush.get()); });
        each("DrawBitmap of the window, opacity 0.5", [&](float d) {
            D2D1_RECT_F to{d, 0, d + region.width / scale, region.height / scale};
            target->DrawBitmap(bitmap.get(), &to, 0.5f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
        });
        {
            // A gradient that steps through seven alphas, as the shadow's sides are filled,
            // against a bitmap one pixel high of those alphas stretched over the same box.
            std::vector<D2D1_GRADIENT_STOP> steps;
            for (int i = 0; i < 7; ++i) {
                D2D1_COLOR_F c{0, 0, 0, 0.05f * static_cast<float>(i + 1)};
                steps.push_back({static_cast<float>(i) / 7 + 1e-5f, c});
                steps.push_back({static_cast<float>(i + 1) / 7 - 1e-5f, c});
            }
            ComPtr<ID2D1GradientStopCollection> stops;
            ComPtr<ID2D1LinearGradientBrush> linear;
            target->CreateGradientStopCollection(steps.data(), static_cast<UINT32>(steps.size()), D2D1_GAMMA_2_2,
                                                 D2D1_EXTEND_MODE_CLAMP, stops.put());
            if (stops) target->CreateLinearGradientBrush({{r.left, 0}, {r.right, 0}}, stops.get(), linear.put());
            if (linear)
                each("FillRectangle, a gradient of 14 stops", [&](float d) {
                    target->FillRectangle({r.left + d, r.top, r.right, r.bottom}, linear.get());
                });
            ComPtr<ID2D1Bitmap> row;
            UINT32 texels[17];
            for (int i = 0; i < 17; ++i) texels[i] = static_cast<UINT32>(12 * i) << 24;
            D2D1_BITMAP_PROPERTIES props{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96, 96};
            target->CreateBitmap({17, 1}, texels, 17 * 4, &props, row.put());
            if (row)
                each("DrawBitmap of a row of 17 pixels stretched over it", [&](float d) {
                    D2D1_RECT_F to{std::round(r.left + d * 10), r.top, std::round(r.left + d * 10) + 17 * 20, r.bottom};
                    target->DrawBitmap(row.get(), &to, 1, D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR, nullptr);
                });
            if (row)
                each("the same row's pixels written, then drawn", [&](float d) {
                    D2D1_RECT_U all{0, 0, 17, 1};
                    texels[0] = static_cast<UINT32>(d * 10) << 24;
                    row->CopyFromMemory(&all, texels, 17 * 4);
                    D2D1_RECT_F to{std::round(r.left + d * 10), r.top, std::round(r.left + d * 10) + 17 * 20, r.bottom};
                    target->DrawBitmap(row.get(), &to, 1, D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR, nullptr);
                });
        }
        each("body path built and filled", [&](float d) {
            FrameInput shifted = open;
            shifted.shape.springs[SPRING_OPEN] = 1 - d * 0.01f;
            IslandGeometry gg = island_geometry(shifted.shape);
            DrawContext ctx{&res, target, {}, static_cast<float>(region.x), 0, scale};
            ctx.reset_transform();
            (void)paint_island(ctx, page.input(1 - d * 0.01f, 0, false, false), gg, CompactContent::Nothing,
                               CompactContent::Nothing);
        });
        DrawContext ctx{&res, target, {}, static_cast<float>(region.x), 0, scale};
        each("a text of the page (draw_island_text)", [&](float d) {
            draw_island_text(ctx, "Paper Lanterns", TextStyle::Title, {120 + d, 40, 400, 60}, WHITE);
        });
        target->SetTransform(&IDENTITY);
    }
    DestroyWindow(hwnd);
    return 0;
}

// Times the replay of a frame's draw list into the boxes a frame of changes redraws: the
// sleeping mascot's box on the Claude Code and Ask pages, the rings' box on Home at a new
// reading of the loads, and the seek row's and equaliser's
// boxes on the Music page, each found as the frame pass finds them (two frames of the page
// compared), replayed into a compatible target of the DC target, and drawn and copied back
// by a DC target bound to the window and by DC targets bound to each box alone
// (EndDraw included: a DC target copies back all it is bound to). Beside it the same boxes
// cleared with nothing replayed (the floor), the replay of the whole window, the recording
// of the page, and each command the boxes' replay draws with the time it takes on this
// thread (Wine's Direct2D tessellates and rasterises text there; its EndDraw finishes the rest).
// Run under Wine: build/windows/programs/replay_winbench.exe [frames]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "agents/agent_sessions.h"
#include "core/json.h"
#include "island/app.h"
#include "island/known_track.h"
#include "island/page_bodies.h"
#include "island/pages_frame_win.h"
#include "render/draw_recorder_win.h"
#include "winbench.h"

using namespace orlu;
using namespace orlu::bench;

namespace {

constexpr D2D1_MATRIX_3X2_F IDENTITY{1, 0, 0, 1, 0, 0};

struct OpenPage {
    App app;
    PageFrameSources sources;

    explicit OpenPage(PageKind page) {
        app.springs = initial_fixed_springs(LyricsView::Hidden);
        for (size_t slot : {SPRING_OPEN, SPRING_EXPAND, SPRING_PAGE_ENTER, SPRING_ART_FADE, SPRING_TRACK_CHANGE})
            app.springs[slot] = {1, 0, 1, 300, 1};
        app.springs[SPRING_COMPACT_WIDTH] = {180, 0, 180, 300, 1};
        app.pages = {page};
        app.page = 0;
        app.started_at = MonoClock::now() - std::chrono::seconds(100);
        app.session_picked_at = app.started_at;
        sources.clock.now = LocalTime{.year = 2026, .month = 12, .day = 14, .hour = 9, .minute = 5, .weekday = 1};
        sources.clock.clock = ClockFormat::Hour24;
    }

    void record(DrawRecorder& recorder, DcRenderer& renderer, float scale, const PixelRect& window) {
        sources.bodies = page_bodies(app);
        FrameInput input;
        for (size_t i = 0; i < FIXED_SPRING_COUNT; ++i) input.shape.springs[i] = app.springs[i].position;
        input.paint_pages = [this](DrawContext& ctx, float reveal, const IslandGeometry& g) {
            paint_pages_afresh(ctx, app, sources, reveal, g);
        };
        IslandGeometry g = island_geometry(input.shape);
        recorder.begin_frame(renderer.target.get(), renderer.res.dwrite_factory.get(), scale, window);
        DrawContext ctx{&renderer.res, &recorder, {}, 0, 0, scale};
        (void)paint_island(ctx, input, g, CompactContent::Nothing, CompactContent::Nothing);
        recorder.end_frame();
    }

    void let_time_pass(double seconds) {
        auto step = std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(seconds));
        app.started_at -= step;
        app.media.last_updated -= static_cast<int64_t>(seconds * 1e7);
    }
};

// Each command a replay draws, in order, with the time it took on this thread (summed over
// the frames timed), and the time of the frames' EndDraw (where the drawing queued so far
// is finished).
struct CommandTimes final : DrawRecorder::ReplayWatch {
    struct Entry {
        const char* name;
        PixelRect bounds;
        double ms = 0;
    };
    std::vector<Entry> entries;
    size_t next = 0;
    std::chrono::steady_clock::time_point last;
    double end_draw_ms = 0;
    void start_frame() { next = 0; }
    void start_box() { last = std::chrono::steady_clock::now(); }
    void drawn(const char* name, const PixelRect& bounds) override {
        auto now = std::chrono::steady_clock::now();
        if (next == entries.size()) entries.push_back({name, bounds});
        entries[next++].ms += std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
    }
};

struct Figures {
    double record_ms = 0, boxes_ms = 0, whole_ms = 0, empty_ms = 0;
    double window_target_ms = 0, box_target_ms = 0; // the changed boxes drawn and copied back
    std::vector<PixelRect> boxes;
    CommandTimes commands;
    int count = 1;
};

// The changed boxes drawn as the canvas draws them, EndDraw included (where a DC target
// copies back all it is bound to): by a DC target bound to the window, each box clipped and
// cleared; and by a DC target kept bound to each box alone, the list replayed from the
// box's corner.
void time_targets(Figures& figures, const DrawRecorder& recorder, DcRenderer& renderer, const SurfaceDc& dc,
                  float scale, const PixelRect& window, int count) {
    RECT bound_window{window.left, window.top, window.right, window.bottom};
    ComPtr<ID2D1Factory> factory;
    renderer.target->GetFactory(factory.put());
    D2D1_RENDER_TARGET_PROPERTIES properties = software_target_properties(scale);
    ComPtr<ID2D1DCRenderTarget> window_target;
    if (FAILED(factory->CreateDCRenderTarget(&properties, window_target.put())) ||
        FAILED(window_target->BindDC(dc.memory, &bound_window)))
        return;
    const POINT window_origin{window.left, window.top};
    figures.window_target_ms = milliseconds_per_frame(count, [&](int) {
        window_target->BeginDraw();
        for (const PixelRect& box : figures.boxes) {
            window_target->SetTransform(&IDENTITY);
            D2D1_RECT_F clip{static_cast<float>(box.left - window.left) / scale,
                             static_cast<float>(box.top - window.top) / scale,
                             static_cast<float>(box.right - window.left) / scale,
                             static_cast<float>(box.bottom - window.top) / scale};
            window_target->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
            window_target->Clear({0, 0, 0, 0});
            recorder.replay(window_target.get(), box, nullptr, window_origin);
            window_target->SetTransform(&IDENTITY);
            window_target->PopAxisAlignedClip();
        }
        return SUCCEEDED(window_target->EndDraw());
    });
    std::vector<ComPtr<ID2D1DCRenderTarget>> targets(figures.boxes.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        const PixelRect& box = figures.boxes[i];
        RECT bound{box.left, box.top, box.right, box.bottom};
        if (FAILED(factory->CreateDCRenderTarget(&properties, targets[i].put())) ||
            FAILED(targets[i]->BindDC(dc.memory, &bound)))
            return;
    }
    figures.box_target_ms = milliseconds_per_frame(count, [&](int) {
        bool drawn = true;
        for (size_t i = 0; i < targets.size(); ++i) {
            const PixelRect& box = figures.boxes[i];
            targets[i]->BeginDraw();
            targets[i]->SetTransform(&IDENTITY);
            targets[i]->Clear({0, 0, 0, 0});
            recorder.replay(targets[i].get(), box, nullptr, POINT{box.left, box.top});
            drawn &= SUCCEEDED(targets[i]->EndDraw());
        }
        return drawn;
    });
}

// Records the page, lets `step` seconds pass and records it again: the boxes that differ
// are what a frame of changes replays.
Figures time_page(OpenPage& page, DcRenderer& renderer, ID2D1BitmapRenderTarget* back, const SurfaceDc& dc,
                  float scale, const PixelRect& window, double step, int count,
                  const std::function<void(App&)>& meanwhile = {}) {
    Figures figures;
    DrawRecorder recorder;
    page.record(recorder, renderer, scale, window);
    recorder.keep_frame();
    page.let_time_pass(step);
    if (meanwhile) meanwhile(page.app);
    page.record(recorder, renderer, scale, window);
    auto changed = changed_boxes(recorder.kept_keys(), recorder.keys(), 256);
    if (changed) figures.boxes = merge_boxes(std::move(*changed), window, 4, 2048);
    auto replay = [&](std::span<const PixelRect> boxes, bool draw = true) {
        return milliseconds_per_frame(count, [&](int) {
            back->BeginDraw();
            for (const PixelRect& box : boxes) {
                back->SetTransform(&IDENTITY);
                D2D1_RECT_F clip{box.left / scale, box.top / scale, box.right / scale, box.bottom / scale};
                back->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
                back->Clear({0, 0, 0, 0});
                if (draw) recorder.replay(back, box);
                back->SetTransform(&IDENTITY);
                back->PopAxisAlignedClip();
            }
            return SUCCEEDED(back->EndDraw());
        });
    };
    replay(figures.boxes); // warm up
    figures.boxes_ms = replay(figures.boxes);
    figures.empty_ms = replay(figures.boxes, false);
    const PixelRect whole[] = {window};
    figures.whole_ms = replay(whole);
    figures.count = count;
    for (int i = 0; i < count; ++i) {
        figures.commands.start_frame();
        back->BeginDraw();
        for (const PixelRect& box : figures.boxes) {
            back->SetTransform(&IDENTITY);
            D2D1_RECT_F clip{box.left / scale, box.top / scale, box.right / scale, box.bottom / scale};
            back->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
            back->Clear({0, 0, 0, 0});
            figures.commands.start_box();
            recorder.replay(back, box, &figures.commands);
            back->SetTransform(&IDENTITY);
            back->PopAxisAlignedClip();
        }
        auto before = std::chrono::steady_clock::now();
        back->EndDraw();
        figures.commands.end_draw_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    }
    time_targets(figures, recorder, renderer, dc, scale, window, count);
    DrawRecorder again;
    figures.record_ms = milliseconds_per_frame(count, [&](int) {
        page.record(again, renderer, scale, window);
        return true;
    });
    return figures;
}

void print(const char* name, const Figures& f, float scale) {
    std::printf("%s (scale %.2f): replay of the changed boxes %.3f ms (the same boxes cleared, nothing replayed:"
                " %.3f ms), of the whole window %.3f ms, recording %.3f ms; boxes",
                name, scale, f.boxes_ms, f.empty_ms, f.whole_ms, f.record_ms);
    for (const PixelRect& b : f.boxes) std::printf(" %dx%d", b.right - b.left, b.bottom - b.top);
    std::printf("\n  drawn with EndDraw: by a DC target bound to the window %.3f ms, by DC targets bound to each box %.3f ms",
                f.window_target_ms, f.box_target_ms);
    std::printf("\n  per command replayed, ms a frame (this thread; EndDraw %.3f ms):\n",
                f.commands.end_draw_ms / f.count);
    for (const CommandTimes::Entry& e : f.commands.entries)
        std::printf("    %-12s %4d,%4d %4dx%-4d %.3f\n", e.name, e.bounds.left, e.bounds.top, e.bounds.right - e.bounds.left,
                    e.bounds.bottom - e.bounds.top, e.ms / f.count);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int count = frame_count(argc, argv, 200);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    load_asset_fonts();
    const float scale = 1.25f;
    auto renderer = create_dc_renderer(scale, D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    if (!renderer) return 1;
    SurfaceDc dc = create_surface_dc(scale);
    RECT bound{0, 0, dc.width, dc.height};
    renderer->target->BindDC(dc.memory, &bound);
    D2D1_SIZE_U pixels{static_cast<UINT32>(dc.width), static_cast<UINT32>(dc.height)};
    ComPtr<ID2D1BitmapRenderTarget> back;
    if (FAILED(renderer->target->CreateCompatibleRenderTarget(nullptr, &pixels, nullptr,
                                                              D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, back.put())))
        return 1;
    back->SetDpi(96 * scale, 96 * scale);
    back->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);

    FrameInput open;
    open.shape.springs[SPRING_OPEN] = 1;
    open.shape.springs[SPRING_EXPAND] = 1;
    WindowRegion region = island_window_region(island_geometry(open.shape), false, scale, dc.width, dc.height);
    const PixelRect window{region.x, 0, region.x + region.width, region.height};

    OpenPage mascot(PageKind::ClaudeCode);
    mascot.app.settings.claude = true;
    print("Claude Code page, sleeping mascot", time_page(mascot, *renderer, back.get(), dc, scale, window, 0.23, count),
          scale);

    OpenPage working(PageKind::ClaudeCode);
    working.app.settings.claude = true;
    // The turn began 30.2 s ago: its length, shown to the second, stays the same meanwhile.
    Instant began = MonoClock::now() - std::chrono::milliseconds(30'200);
    for (const char* event :
         {R"({"e":"UserPromptSubmit","sid":"s1","cwd":"C:\\w\\orbit","prompt":"fix the build","ag":"claude"})",
          R"({"e":"PreToolUse","sid":"s1","tool":"Bash","detail":"cmake --build build","ag":"claude"})"})
        (void)apply_hook_event(working.app.sessions, *parse_json(event), began);
    print("Claude Code page, a session working", time_page(working, *renderer, back.get(), dc, scale, window, 0.1, count),
          scale);

    OpenPage ask(PageKind::Ask);
    print("Ask page at rest, sleeping mascot", time_page(ask, *renderer, back.get(), dc, scale, window, 1.0, count), scale);

    OpenPage caret(PageKind::Ask);
    caret.app.ask_focused = true;
    // 0.7 s hides the caret shown at a whole second, and the mascot breathes meanwhile.
    print("Ask page, its box focused: the caret's change", time_page(caret, *renderer, back.get(), dc, scale, window, 0.7, count),
          scale);

    OpenPage home(PageKind::Home);
    home.app.stats.cpu_percent = 12;
    home.app.stats.memory_load = 41;
    print("Home page, the loads' next reading", time_page(home, *renderer, back.get(), dc, scale, window, 1.0, count,
                                                          [](App& app) {
                                                              app.stats.cpu_percent = 17;
                                                              app.stats.memory_load = 42;
                                                          }),
          scale);

    OpenPage music(PageKind::Music);
    play_known_track(music.app);
    music.app.music.audio_level = 0.6f;
    print("Music page, playing", time_page(music, *renderer, back.get(), dc, scale, window, 1.3, count), scale);
    return 0;
}

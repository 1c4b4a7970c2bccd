// A frame that redraws only what changed gives the pixels a whole redraw of the same state
// gives: the open island's pages are drawn by their own painters from an App, each state
// recorded once, then presented through the island's canvas twice, once after the previous
// state (only the changed boxes redrawn) and once on a fresh canvas (everything), and the
// two surfaces compared pixel for pixel. On the settled Music and agent pages the changes
// lie where the frame timer's rectangles say the page moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "island/app.h"
#include "island/known_track.h"
#include "island/morph_body_win.h"
#include "island/page_bodies.h"
#include "island/pages_frame_win.h"
#include "render/present_win.h"
#include "render/svg_path.h"
#include "render/wic_canvas.h"
#include "render/target_properties.h"

namespace orlu {
namespace {

constexpr PixelRect EVERYTHING{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

// The island's surface as orlu.exe has it: a layered window, a 32-bit DIB in a memory DC of
// 540 × 264 units at the scale, and a software DC render target with the painter's resources.
struct Surface {
    float scale;
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    uint32_t* bits = nullptr;
    int32_t width = 0, height = 0;
    ComPtr<ID2D1DCRenderTarget> target;
    DrawResources res;

    explicit Surface(float s) : scale(s) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        load_asset_fonts_once();
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"OrluPartialFramesTest";
        RegisterClassW(&window_class);
        hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST,
                               window_class.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               window_class.hInstance, nullptr);
        width = static_cast<int32_t>(std::ceil(540 * scale));
        height = static_cast<int32_t>(std::ceil(264 * scale));
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* pixels = nullptr;
        dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        SelectObject(dc, dib);
        bits = static_cast<uint32_t*>(pixels);

        ComPtr<ID2D1Factory> d2d;
        D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr, d2d.put_void());
        ComPtr<IDWriteFactory> dwrite;
        DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                            reinterpret_cast<IUnknown**>(dwrite.put()));
        D2D1_RENDER_TARGET_PROPERTIES properties = software_target_properties(scale);
        d2d->CreateDCRenderTarget(&properties, target.put());
        target->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
        res = create_draw_resources(d2d, dwrite).release_value();
        (void)create_target_resources(res, target.get());
    }
    ~Surface() {
        res = {};
        target.reset();
        DeleteDC(dc);
        DeleteObject(dib);
        DestroyWindow(hwnd);
    }
    SurfaceTarget surface() const { return {hwnd, dc, width, height, {690, 0}}; }
    // The window's pixels: the DIB holds them from its top-left corner.
    std::vector<uint32_t> window_pixels(const WindowPlacement& placement) const {
        GdiFlush();
        std::vector<uint32_t> rows;
        for (int32_t y = 0; y < placement.height; ++y)
            rows.insert(rows.end(), bits + static_cast<size_t>(y) * width, bits + static_cast<size_t>(y) * width + placement.width);
        return rows;
    }
};

// The open island settled on one page, as the frame pass would draw it from this App.
struct OpenIsland {
    App app;
    PageFrameSources sources;

    // The page's body composed from `cache` while the island morphs (over black in `black`),
    // adding each frame that composed it to `composed`; without a cache, drawn straight.
    void compose_from(MorphBodyCache* cache, int* composed = nullptr, PixelRect black = {}) {
        sources.morph = {};
        if (!cache) return;
        sources.morph = [this, cache, composed, black](DrawContext& ctx, const PageBody& body,
                                                       const PageBodyFrame& settled, float alpha) {
            bool drew = cache->draw(ctx, app, body, settled, alpha, black);
            if (composed) *composed += drew;
            return drew;
        };
    }

    explicit OpenIsland(PageKind page) {
        app.springs = initial_fixed_springs(LyricsView::Hidden);
        for (size_t slot : {SPRING_OPEN, SPRING_EXPAND, SPRING_PAGE_ENTER, SPRING_ART_FADE, SPRING_TRACK_CHANGE})
            app.springs[slot] = {1, 0, 1, 300, 1};
        app.springs[SPRING_COMPACT_WIDTH] = {180, 0, 180, 300, 1};
        app.pages = {page};
        app.page = 0;
        app.started_at = MonoClock::now() - std::chrono::seconds(100);
        app.session_picked_at = app.started_at;
        // Monday 14 December 2026, 09:05.
        sources.clock.now = LocalTime{.year = 2026, .month = 12, .day = 14, .hour = 9, .minute = 5, .weekday = 1};
        sources.clock.clock = ClockFormat::Hour24;
        sources.bodies = page_bodies(app);
    }

    FrameInput frame() {
        FrameInput input;
        for (size_t i = 0; i < FIXED_SPRING_COUNT; ++i) input.shape.springs[i] = app.springs[i].position;
        input.paint_pages = [this](DrawContext& ctx, float reveal, const IslandGeometry& g) {
            paint_pages_afresh(ctx, app, sources, reveal, g);
        };
        return input;
    }

    // One frame's drawing, recorded once so that it can be presented twice.
    std::unique_ptr<DrawRecorder> record(Surface& s) {
        FrameInput input = frame();
        IslandGeometry g = island_geometry(input.shape);
        WindowRegion region = island_window_region(g, false, s.scale, s.width, s.height);
        auto recorder = std::make_unique<DrawRecorder>();
        // Where the canvas records it: from the window's top-left.
        recorder->begin_frame(s.target.get(), s.res.dwrite_factory.get(), s.scale, {0, 0, region.width, region.height});
        DrawContext ctx{&s.res, recorder.get(), {}, static_cast<float>(region.x), 0, s.scale};
        EXPECT_TRUE(paint_island(ctx, input, g, CompactContent::Nothing, CompactContent::Nothing).is_ok());
        recorder->end_frame();
        return recorder;
    }
};

WindowRegion open_window(const Surface& s) {
    FrameInput open;
    open.shape.springs[SPRING_OPEN] = 1;
    open.shape.springs[SPRING_EXPAND] = 1;
    return island_window_region(island_geometry(open.shape), false, s.scale, s.width, s.height);
}

Result<FramePresented> present(IslandCanvas& canvas, Surface& s, WindowPlacement& placement, const DrawRecorder& frame,
                               FrameScope scope) {
    return canvas.present(s.target.get(), s.res, s.surface(), placement, open_window(s), s.scale,
                          [&](DrawContext& ctx) -> Result<void> {
                              frame.replay(ctx.target, EVERYTHING);
                              return Ok{};
                          },
                          scope);
}

struct Outcome {
    std::vector<uint32_t> partial, whole;
    FramePresented partial_frame;
    std::vector<PixelRect> changed; // what the partial frame found changed, before joining
};

// `before` drawn whole, then `after` drawn as a frame of its changes: the surface then
// holds what the window shows. Beside it `after` drawn whole on a fresh canvas.
Outcome redraw_changes(Surface& s, const DrawRecorder& before, const DrawRecorder& after) {
    Outcome outcome;
    IslandCanvas canvas;
    WindowPlacement placement;
    EXPECT_TRUE(present(canvas, s, placement, before, FrameScope::Whole).is_ok());
    auto partial = present(canvas, s, placement, after, FrameScope::Changes);
    EXPECT_TRUE(partial.is_ok());
    if (partial) outcome.partial_frame = partial.value();
    outcome.partial = s.window_pixels(placement);
    // In the surface's pixels, as the rectangles below are.
    outcome.changed = changed_boxes(before.keys(), after.keys(), 256).value_or(std::vector<PixelRect>{});
    for (PixelRect& box : outcome.changed) {
        box.left += open_window(s).x;
        box.right += open_window(s).x;
    }

    IslandCanvas whole_canvas;
    WindowPlacement whole_placement;
    EXPECT_TRUE(present(whole_canvas, s, whole_placement, after, FrameScope::Whole).is_ok());
    outcome.whole = s.window_pixels(whole_placement);
    return outcome;
}

int differing_pixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return INT_MAX;
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

// Whether a changed box lies in one of the rectangles (island units, o added to the tops
// and bottoms), give or take the pixel of antialiasing each box carries.
bool within(const PixelRect& box, std::initializer_list<Rect> rects, float scale) {
    for (const Rect& r : rects) {
        if (box.left >= std::floor(r.left * scale) - 2 && box.top >= std::floor(r.top * scale) - 2 &&
            box.right <= std::ceil(r.right * scale) + 2 && box.bottom <= std::ceil(r.bottom * scale) + 2)
            return true;
    }
    return false;
}

void let_time_pass(App& app, double seconds) {
    auto step = std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(seconds));
    app.started_at -= step;
    app.media.last_updated -= static_cast<int64_t>(seconds * 1e7);
}

TEST(PartialFrames, MusicPageRedrawsItsSeekRowAndEqualiserAsAWholeFrameWould) {
    Surface s(1.25f);
    OpenIsland island(PageKind::Music);
    play_known_track(island.app, 20);
    island.app.music.audio_level = 0.6f; // the equaliser moves
    auto before = island.record(s);
    let_time_pass(island.app, 1.3);
    auto after = island.record(s);

    Outcome outcome = redraw_changes(s, *before, *after);
    EXPECT_TRUE(outcome.partial_frame.drawn);
    EXPECT_EQ(differing_pixels(outcome.partial, outcome.whole), 0);
    ASSERT_FALSE(outcome.changed.empty());
    for (const PixelRect& box : outcome.changed)
        EXPECT_TRUE(within(box, {{412, 32, 444, 56}, {96, 97, 444, 119}, {90, 16, 450, 97}}, s.scale))
            << box.left << "," << box.top << " " << box.right << "," << box.bottom;
    // The cover, the titles and the transport row are not drawn again.
    EXPECT_LT(box_area(outcome.partial_frame.area), box_area({0, 0, 404 * 5 / 4, 100}));
}

// Synced lyrics shown in place of the cover, the line spring at `line` (its target the
// line under way, so that the scroll moves and nothing starts frames).
void show_lyrics(App& app, float line) {
    app.settings.lyrics = true;
    app.springs[SPRING_LYRICS_VIEW] = {1, 0, 1, 300, 1};
    app.springs[SPRING_LYRICS_SCROLL] = {line, 0.5f, 2, 200, 1};
    app.music.track_key = track_key(app.media.title, app.media.artist);
    app.lyrics = std::make_shared<SharedLyrics>();
    LyricsState& state = app.lyrics->value;
    state.status = LyricsStatus::Synced;
    state.track_key = *app.music.track_key;
    const char* lines[] = {"Paper lanterns on the water", "Drifting where the river bends",
                           "Every light a little promise", "That the long night never ends",
                           "Hold the string and let it wander"};
    for (int i = 0; i < 5; ++i) state.lines.push_back({12.0 + 3 * i, lines[i]});
}

TEST(PartialFrames, ALyricLineScrollRedrawsTheLyricAreaAloneAsAWholeFrameWould) {
    for (float scale : {1.0f, 1.25f}) {
        SCOPED_TRACE(scale);
        Surface s(scale);
        OpenIsland island(PageKind::Music);
        play_known_track(island.app, 18.5); // line 2 under way, the seek row between seconds
        show_lyrics(island.app, 1.4f);
        auto before = island.record(s);
        island.app.springs[SPRING_LYRICS_SCROLL].position = 1.55f; // the next frame of the scroll
        auto after = island.record(s);

        Outcome outcome = redraw_changes(s, *before, *after);
        EXPECT_TRUE(outcome.partial_frame.drawn);
        EXPECT_EQ(differing_pixels(outcome.partial, outcome.whole), 0);
        ASSERT_FALSE(outcome.changed.empty());
        // The lines' clip (92, 32, 448, 95): neither the date line above nor the seek row
        // below, nor the cover drawn unseen under the lines, is drawn again.
        for (const PixelRect& box : outcome.changed)
            EXPECT_TRUE(within(box, {{92, 32, 448, 95}}, s.scale))
                << box.left << "," << box.top << " " << box.right << "," << box.bottom;
    }
}

// The date line's layout is kept from frame to frame: a frame of the next minute, drawn after
// one of this minute, shows what the same frame drawn on a fresh surface shows.
TEST(PartialFrames, TheDateLineOfTheNextMinuteIsDrawnAsOnAFreshSurface) {
    Surface s(1.25f);
    OpenIsland island(PageKind::Calendar);
    IslandCanvas canvas;
    WindowPlacement placement;
    ASSERT_TRUE(present(canvas, s, placement, *island.record(s), FrameScope::Whole).is_ok());
    island.sources.clock.now.minute = 6;
    ASSERT_TRUE(present(canvas, s, placement, *island.record(s), FrameScope::Whole).is_ok());
    std::vector<uint32_t> kept = s.window_pixels(placement);

    Surface fresh(1.25f);
    IslandCanvas fresh_canvas;
    WindowPlacement fresh_placement;
    ASSERT_TRUE(present(fresh_canvas, fresh, fresh_placement, *island.record(fresh), FrameScope::Whole).is_ok());
    EXPECT_EQ(differing_pixels(kept, fresh.window_pixels(fresh_placement)), 0);
}

TEST(PartialFrames, ASeekBarThatMovesLessThanAPixelDrawsNothing) {
    // 0.1 s of a 213 s track moves the fill's end by 0.15 device pixels at 1.25 (from 211.75
    // to 211.89), within the same second of the times.
    Surface s(1.25f);
    OpenIsland island(PageKind::Music);
    play_known_track(island.app, 20.1);
    auto before = island.record(s);
    let_time_pass(island.app, 0.1);
    auto after = island.record(s);

    IslandCanvas canvas;
    WindowPlacement placement;
    ASSERT_TRUE(present(canvas, s, placement, *before, FrameScope::Whole).is_ok());
    auto again = present(canvas, s, placement, *after, FrameScope::Changes);
    ASSERT_TRUE(again.is_ok());
    EXPECT_FALSE(again.value().drawn);
}

TEST(PartialFrames, AgentPagesRedrawTheBuddyAndTheActivityAsAWholeFrameWould) {
    struct Case {
        const char* name;
        bool working;
    };
    for (const Case& c : {Case{"no session: the buddy sleeps", false}, Case{"a session working", true}}) {
        SCOPED_TRACE(c.name);
        Surface s(1.0f);
        OpenIsland island(PageKind::ClaudeCode);
        island.app.settings.claude = true;
        if (c.working) {
            // The turn began 30.2 s ago: its length, shown to the second, stays the same while
            // both frames are recorded.
            Instant began = MonoClock::now() - std::chrono::milliseconds(30'200);
            for (const char* event :
                 {R"({"e":"UserPromptSubmit","sid":"s1","cwd":"C:\\w\\orbit","prompt":"fix the build","ag":"claude"})",
                  R"({"e":"PreToolUse","sid":"s1","tool":"Bash","detail":"cmake --build build","ag":"claude"})"})
                (void)apply_hook_event(island.app.sessions, *parse_json(event), began);
        }
        auto before = island.record(s);
        let_time_pass(island.app, 0.4);
        auto after = island.record(s);

        Outcome outcome = redraw_changes(s, *before, *after);
        EXPECT_TRUE(outcome.partial_frame.drawn);
        EXPECT_EQ(differing_pixels(outcome.partial, outcome.whole), 0);
        ASSERT_FALSE(outcome.changed.empty());
        for (const PixelRect& box : outcome.changed)
            EXPECT_TRUE(within(box, {{92, 30, 182, 152}, {182, 70, 444, 92}}, s.scale))
                << box.left << "," << box.top << " " << box.right << "," << box.bottom;
    }
}

TEST(PartialFrames, TheSleepingBuddyFrameAfterFrameEndsAsAWholeFrameWould) {
    // Frames of changes in a row: each may copy the box the last one copied as well as its
    // own, and the window must still show what one whole frame of the last state shows. A
    // whole frame among them (as when the window grew) is what the frames after it build on.
    Surface s(1.25f);
    OpenIsland island(PageKind::ClaudeCode);
    island.app.settings.claude = true;
    IslandCanvas canvas;
    WindowPlacement placement;
    std::unique_ptr<DrawRecorder> last;
    for (int frame = 0; frame < 7; ++frame) {
        last = island.record(s);
        FrameScope scope = frame == 0 || frame == 3 ? FrameScope::Whole : FrameScope::Changes;
        ASSERT_TRUE(present(canvas, s, placement, *last, scope).is_ok());
        let_time_pass(island.app, 0.23);
    }
    std::vector<uint32_t> partial = s.window_pixels(placement);
    IslandCanvas whole_canvas;
    WindowPlacement whole_placement;
    ASSERT_TRUE(present(whole_canvas, s, whole_placement, *last, FrameScope::Whole).is_ok());
    EXPECT_EQ(differing_pixels(partial, s.window_pixels(whole_placement)), 0);
}

TEST(PartialFrames, ABoxOfShapesDrawnByItsOwnTargetGivesTheWholeFramesPixels) {
    // The sleeping buddy's box holds shapes alone, so at a whole scale a target bound to that
    // box draws it; at another the window's target does. Either way its pixels must be the
    // window's target's, whatever pose the clock gives the buddy (a few poses are tried).
    for (float scale : {1.0f, 1.25f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        for (double pose : {0.0, 0.37, 1.91, 2.66}) {
            SCOPED_TRACE(pose);
            Surface s(scale);
            OpenIsland island(PageKind::ClaudeCode);
            island.app.settings.claude = true;
            let_time_pass(island.app, pose);
            auto before = island.record(s);
            let_time_pass(island.app, 0.23);
            auto after = island.record(s);

            Outcome outcome = redraw_changes(s, *before, *after);
            EXPECT_TRUE(outcome.partial_frame.drawn);
            EXPECT_EQ(outcome.partial_frame.shape_boxes > 0, scale == std::round(scale));
            EXPECT_EQ(differing_pixels(outcome.partial, outcome.whole), 0);
        }
    }
}

TEST(PartialFrames, TheWindowsTargetDoesNotBringBackWhatTheBoxTargetDrewOver) {
    // The window's target copies all it holds back at each EndDraw: after the box's own
    // target drew the buddy, a frame that adds only a text away from it (which the window's
    // target draws) must not put back the buddy of the frame before.
    Surface s(1.0f);
    OpenIsland island(PageKind::ClaudeCode);
    island.app.settings.claude = true;
    IslandCanvas canvas;
    WindowPlacement placement;
    ASSERT_TRUE(present(canvas, s, placement, *island.record(s), FrameScope::Whole).is_ok());
    let_time_pass(island.app, 0.23);
    auto moved = island.record(s);
    auto buddy = present(canvas, s, placement, *moved, FrameScope::Changes);
    ASSERT_TRUE(buddy.is_ok());
    EXPECT_GT(buddy.value().shape_boxes, 0u);

    auto with_text = [&](DrawContext& ctx) -> Result<void> {
        moved->replay(ctx.target, EVERYTHING);
        constexpr D2D1_MATRIX_3X2_F IDENTITY{1, 0, 0, 1, 0, 0};
        ctx.target->SetTransform(&IDENTITY);
        ctx.target->DrawText(L"later", 5, s.res.text_styles[static_cast<size_t>(TextStyle::Caption)].get(),
                             {240, 120, 330, 140}, ctx.solid(WHITE), D2D1_DRAW_TEXT_OPTIONS_NONE,
                             DWRITE_MEASURING_MODE_NATURAL);
        return Ok{};
    };
    auto text = canvas.present(s.target.get(), s.res, s.surface(), placement, open_window(s), s.scale, with_text,
                               FrameScope::Changes);
    ASSERT_TRUE(text.is_ok());
    EXPECT_TRUE(text.value().drawn);
    EXPECT_EQ(text.value().shape_boxes, 0u);
    std::vector<uint32_t> partial = s.window_pixels(placement);

    IslandCanvas whole_canvas;
    WindowPlacement whole_placement;
    ASSERT_TRUE(whole_canvas.present(s.target.get(), s.res, s.surface(), whole_placement, open_window(s), s.scale,
                                     with_text, FrameScope::Whole).is_ok());
    EXPECT_EQ(differing_pixels(partial, s.window_pixels(whole_placement)), 0);
}

TEST(PartialFrames, ACaretThatBlinksOffIsRedrawnAsAWholeFrameWould) {
    Surface s(1.5f);
    OpenIsland island(PageKind::Ask);
    island.app.ask_focused = true;
    island.app.ask_input = "12+30";
    // The caret shows while (2 t mod 2) < 1.3: at t = 100.1 s it shows, 0.65 s later not.
    island.app.started_at = MonoClock::now() - std::chrono::milliseconds(100'100);
    auto before = island.record(s);
    island.app.started_at = MonoClock::now() - std::chrono::milliseconds(100'750);
    auto after = island.record(s);

    Outcome outcome = redraw_changes(s, *before, *after);
    EXPECT_EQ(differing_pixels(outcome.partial, outcome.whole), 0);
    bool caret_redrawn = false;
    for (const PixelRect& box : outcome.changed)
        caret_redrawn |= within(box, {{130, 40, 430, 68}}, s.scale);
    EXPECT_TRUE(caret_redrawn);
}

TEST(PartialFrames, AFrameThatShowsWhatTheLastShowedDrawsNothing) {
    for (PageKind page : {PageKind::Home, PageKind::Calendar, PageKind::Todo, PageKind::Shelf, PageKind::Music}) {
        SCOPED_TRACE(std::string(page_info(page).en));
        Surface s(1.25f);
        OpenIsland island(page);
        auto first = island.record(s);
        auto second = island.record(s);
        IslandCanvas canvas;
        WindowPlacement placement;
        ASSERT_TRUE(present(canvas, s, placement, *first, FrameScope::Whole).is_ok());
        auto again = present(canvas, s, placement, *second, FrameScope::Changes);
        ASSERT_TRUE(again.is_ok());
        EXPECT_FALSE(again.value().drawn);
    }
}

TEST(PartialFrames, TheWindowShowsTheIslandFromItsOwnLeftEdge) {
    // The frame pass's own painter, as orlu.exe draws: the open island's body lies in the
    // window from its left edge to its right, whatever part of the surface the window shows.
    for (float scale : {1.0f, 1.25f}) {
        SCOPED_TRACE(scale);
        Surface s(scale);
        OpenIsland island(PageKind::Home);
        FrameInput input = island.frame();
        IslandCanvas canvas;
        WindowPlacement placement;
        ASSERT_TRUE(render_island_frame(canvas, s.target.get(), s.res, s.surface(), placement, scale, input,
                                        CompactContent::Nothing, CompactContent::Nothing, FrameScope::Whole)
                        .is_ok());
        ASSERT_GT(placement.offset_x, 0) << "the window shows a part of the surface";
        std::vector<uint32_t> pixels = s.window_pixels(placement);
        // 6 units inside the body's left and right edges, half way down: opaque black.
        IslandGeometry g = island_geometry(input.shape);
        auto y = static_cast<int32_t>((g.top + g.bottom) / 2 * scale);
        for (float edge : {g.left + 6, g.right - 6}) {
            auto x = static_cast<int32_t>(edge * scale) - placement.offset_x;
            EXPECT_EQ(pixels[static_cast<size_t>(y) * placement.width + x], 0xff000000u) << "x " << x << " y " << y;
        }
    }
}


// The island's shadow and body as one plain fill each, drawn straight, the way the body
// looks: the reference for a painter that draws less of them.
void paint_plain_island(ID2D1RenderTarget* target, DrawResources& res, const IslandGeometry& g, float strength) {
    auto solid = [&](D2D1_COLOR_F colour) {
        ComPtr<ID2D1SolidColorBrush> brush;
        target->CreateSolidColorBrush(&colour, nullptr, brush.put());
        return brush;
    };
    if (strength > 0.01f) {
        std::array<ShadowBand, 7> bands = shadow_bands(g, strength);
        target->FillRoundedRectangle({{g.left, g.top, g.right, g.bottom + 3}, g.radius, g.radius},
                                     solid({0, 0, 0, bands[0].alpha}).get());
        for (const ShadowBand& band : bands)
            target->DrawRoundedRectangle({{band.rect.left, band.rect.top, band.rect.right, band.rect.bottom},
                                          band.radius, band.radius},
                                         solid({0, 0, 0, band.alpha}).get(), band.stroke_width, nullptr);
    }
    auto black = solid({0, 0, 0, 1});
    if (g.flare <= 0) {
        target->FillRoundedRectangle({{g.left, g.top, g.right, g.bottom}, g.radius, g.radius}, black.get());
        return;
    }
    ComPtr<ID2D1PathGeometry> path;
    res.d2d_factory->CreatePathGeometry(path.put());
    ComPtr<ID2D1GeometrySink> sink;
    path->Open(sink.put());
    float f = g.flare, r = g.radius;
    auto arc = [&](PathPoint from, PathPoint to, float radius, bool clockwise) {
        for (const CubicBezier& c : arc_to_beziers(from, to, {.rx = radius, .ry = radius, .clockwise = clockwise}))
            sink->AddBezier({{c.c1.x, c.c1.y}, {c.c2.x, c.c2.y}, {c.to.x, c.to.y}});
    };
    sink->BeginFigure({g.left - f, g.top}, D2D1_FIGURE_BEGIN_FILLED);
    sink->AddLine({g.right + f, g.top});
    arc({g.right + f, g.top}, {g.right, g.top + f}, f, false);
    sink->AddLine({g.right, g.bottom - r});
    arc({g.right, g.bottom - r}, {g.right - r, g.bottom}, r, true);
    sink->AddLine({g.left + r, g.bottom});
    arc({g.left + r, g.bottom}, {g.left, g.bottom - r}, r, true);
    sink->AddLine({g.left, g.top + f});
    arc({g.left, g.top + f}, {g.left - f, g.top}, f, false);
    sink->EndFigure(D2D1_FIGURE_END_CLOSED);
    sink->Close();
    target->FillGeometry(path.get(), black.get());
}

// The island in a morph's shapes, without its content: the open and expand positions, the
// hover bounce, the HUD and the style.
struct BodyCase {
    const char* name;
    float open, expand, bounce, hud;
    IslandStyle style;
};
constexpr BodyCase BODY_CASES[] = {
    {"collapsed", 0, 0, 0, 0, IslandStyle::Attached},
    {"hovered", 0, 0, 1, 0, IslandStyle::Attached},
    {"a tenth open", 0.1f, 0.08f, 0, 0, IslandStyle::Attached},
    {"half open", 0.55f, 0.47f, 0, 0, IslandStyle::Attached},
    {"overshooting", 1.03f, 1.02f, 0, 0, IslandStyle::Attached},
    {"open", 1, 1, 0, 0, IslandStyle::Attached},
    {"a HUD", 0, 0, 0, 1, IslandStyle::Attached},
    {"floating, collapsed", 0, 0, 0, 0, IslandStyle::Floating},
    {"floating, half open", 0.5f, 0.5f, 0, 0, IslandStyle::Floating},
    {"floating, open", 1, 1, 0, 0, IslandStyle::Floating},
};

FrameInput body_frame(const BodyCase& c) {
    FrameInput input;
    input.face = false;
    input.shape.style = c.style;
    input.shape.springs[SPRING_COMPACT_WIDTH] = 156;
    input.shape.springs[SPRING_OPEN] = c.open;
    input.shape.springs[SPRING_EXPAND] = c.expand;
    input.shape.springs[SPRING_HOVER_BOUNCE] = c.bounce;
    input.shape.springs[SPRING_HUD_SHOWN] = c.hud;
    return input;
}

// The pixels of `painted` that differ from `plain`, but for those in the bottom corners of
// an attached body's shadow (window pixels, the window `offset_x` into the surface) whose
// every channel lies within what `plain` shows at and next to them. There the painter
// draws the bands as rings about the corner's centre, where the stroked rounded rectangles
// of `plain` curve as their Béziers do (under Wine with a pinhole or an overlap here and
// there between two rings), so a band's edge may lie a pixel the other way, or between.
int differing_pixels_but_shadow_corners(const std::vector<uint32_t>& painted, const std::vector<uint32_t>& plain,
                                        const IslandGeometry& g, float scale, int32_t offset_x, int32_t width) {
    if (painted.size() != plain.size() || width <= 0) return INT_MAX;
    int32_t height = static_cast<int32_t>(plain.size()) / width;
    std::vector<PixelRect> corners;
    if (g.flare > 0) {
        const ShadowBand outermost = shadow_bands(g, 1).back();
        float reach = outermost.radius - g.radius + outermost.stroke_width / 2, x = static_cast<float>(offset_x);
        auto box = [&](float left, float right) {
            return PixelRect{static_cast<int32_t>(std::floor(left * scale - x)) - 1,
                             static_cast<int32_t>(std::floor((g.bottom + 3 - g.radius) * scale)) - 1,
                             static_cast<int32_t>(std::ceil(right * scale - x)) + 1,
                             static_cast<int32_t>(std::ceil((g.bottom + 3 + reach) * scale)) + 1};
        };
        corners = {box(g.left - reach, g.left + g.radius), box(g.right - g.radius, g.right + reach)};
    }
    int count = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint32_t shown = painted[static_cast<size_t>(y * width + x)];
            if (shown == plain[static_cast<size_t>(y * width + x)]) continue;
            bool in_corner = std::any_of(corners.begin(), corners.end(), [&](const PixelRect& c) {
                return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
            });
            bool within_nearby = in_corner;
            for (int shift = 0; shift < 32 && within_nearby; shift += 8) {
                uint32_t low = 255, high = 0, value = (shown >> shift) & 0xff;
                for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                    for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                        uint32_t around = (plain[static_cast<size_t>(ny * width + nx)] >> shift) & 0xff;
                        low = std::min(low, around);
                        high = std::max(high, around);
                    }
                within_nearby = value >= low && value <= high;
            }
            count += !within_nearby;
        }
    return count;
}

TEST(IslandBody, ItsFramesDrawTheShadowAndBodyThatOnePlainFillOfEachDraws) {
    // The frame pass clears only around the body's core, the painter fills the body only
    // around it and draws the attached body's shadow as fills of gradients: the window must
    // still show what a cleared window with the fill under the body, the seven stroked
    // bands and the body filled whole shows, edge pixels and corners included, at every
    // scale (the shadow's bottom corners give or take a pixel, see above).
    for (float scale : {1.0f, 1.25f, 1.5f, 1.77f}) {
        Surface s(scale);
        for (const BodyCase& c : BODY_CASES) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            FrameInput input = body_frame(c);
            IslandCanvas canvas;
            WindowPlacement placement;
            ASSERT_TRUE(render_island_frame(canvas, s.target.get(), s.res, s.surface(), placement, scale, input,
                                            CompactContent::Nothing, CompactContent::Nothing, FrameScope::Whole)
                            .is_ok());
            std::vector<uint32_t> painted = s.window_pixels(placement);

            IslandGeometry g = island_geometry(input.shape);
            RECT window{0, 0, placement.width, placement.height};
            ASSERT_TRUE(SUCCEEDED(s.target->BindDC(s.dc, &window)));
            s.target->BeginDraw();
            s.target->Clear({0, 0, 0, 0});
            D2D1_MATRIX_3X2_F shift{1, 0, 0, 1, -static_cast<float>(placement.offset_x) / scale, 0};
            s.target->SetTransform(&shift);
            paint_plain_island(s.target.get(), s.res, g, layer_opacities(input.shape.springs).shadow);
            ASSERT_TRUE(SUCCEEDED(s.target->EndDraw()));
            std::vector<uint32_t> plain = s.window_pixels(placement);
            EXPECT_EQ(differing_pixels_but_shadow_corners(painted, plain, g, scale, placement.offset_x, placement.width), 0);
        }
    }
}

TEST(IslandBody, AWholeFrameShowsNothingOfTheFrameBeforeIt) {
    // A whole frame in a window of the same size is drawn over the last one, and the pixels
    // under the body's core are not cleared first: the body's black must cover them all.
    for (float scale : {1.0f, 1.25f}) {
        SCOPED_TRACE(scale);
        Surface s(scale);
        OpenIsland before(PageKind::Music);
        play_known_track(before.app, 20);
        OpenIsland after(PageKind::Calendar);
        FrameInput first = before.frame(), second = after.frame();
        IslandCanvas canvas;
        WindowPlacement placement;
        for (FrameInput* input : {&first, &second})
            ASSERT_TRUE(render_island_frame(canvas, s.target.get(), s.res, s.surface(), placement, scale, *input,
                                            CompactContent::Nothing, CompactContent::Nothing, FrameScope::Whole)
                            .is_ok());
        std::vector<uint32_t> over = s.window_pixels(placement);
        IslandCanvas fresh;
        WindowPlacement fresh_placement;
        ASSERT_TRUE(render_island_frame(fresh, s.target.get(), s.res, s.surface(), fresh_placement, scale, second,
                                        CompactContent::Nothing, CompactContent::Nothing, FrameScope::Whole)
                        .is_ok());
        EXPECT_EQ(differing_pixels(over, s.window_pixels(fresh_placement)), 0);
    }
}

// The most any channel of two pictures differs by, and how many pixels differ by more than
// `by` in some channel.
struct Difference {
    int most = 0;
    int beyond = 0;
};
Difference compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int by) {
    Difference d;
    if (a.size() != b.size()) return {255, INT_MAX};
    for (size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff)));
        d.most = std::max(d.most, most);
        d.beyond += most > by;
    }
    return d;
}

TEST(MorphBody, TheMorphsFramesShowThePageAsItsPainterDrawsIt) {
    // While the island opens, the page's body is composed from a bitmap kept between frames.
    // Each frame must show what the body drawn straight shows (give or take the rounding of
    // an opacity applied once to the whole body instead of to each of its parts, which moves
    // a faded letter's edge by up to 28 levels), also after the page changed under the kept
    // bitmap. At scale 1: at other scales Wine's Direct2D misplaces the page's clips in the
    // straight drawing, by how far the window lies into the surface.
    Surface s(1.0f);
    OpenIsland island(PageKind::Music);
    play_known_track(island.app, 20);
    island.app.media.playing = false; // the seek row stays where it is between the frames
    MorphBodyCache cache;
    int composed = 0;
    auto frame_at = [&](float open, bool cached) {
        island.compose_from(cached ? &cache : nullptr, &composed);
        // Opening: both springs on their way up.
        island.app.springs[SPRING_OPEN] = {open, 2, 1, 390, 0.78f};
        island.app.springs[SPRING_EXPAND] = {open, 2, 1, 300, 0.75f};
        FrameInput input = island.frame();
        IslandCanvas canvas;
        WindowPlacement placement;
        EXPECT_TRUE(render_island_frame(canvas, s.target.get(), s.res, s.surface(), placement, s.scale, input,
                                        CompactContent::Nothing, CompactContent::Nothing, FrameScope::Whole)
                        .is_ok());
        size_t areas = island.app.page_areas.size();
        return std::pair{s.window_pixels(placement), areas};
    };
    struct Step {
        const char* name;
        float open;
        const char* title; // the track's title from this frame on
    };
    const Step steps[] = {{"the first frame that shows the page", 0.5f, nullptr},
                          {"the next, from the kept bitmap", 0.62f, nullptr},
                          {"the frame after the title changed", 0.74f, "Lanterns of Paper, Live"},
                          {"the one after it", 0.86f, nullptr},
                          {"the last, settling past the open size", 1.02f, nullptr}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.title) island.app.media.title = step.title;
        auto [straight, straight_areas] = frame_at(step.open, false);
        auto [morph, morph_areas] = frame_at(step.open, true);
        Difference d = compare(morph, straight, 32);
        EXPECT_EQ(d.beyond, 0) << "most " << d.most;
        EXPECT_EQ(morph_areas, straight_areas) << "the page's hot areas are those of one painting";
    }
    EXPECT_GE(composed, 3) << "the body came from the bitmap";

    // Settling on the open size, the window keeps its size and a frame draws only what
    // changed: a body that changed must be drawn again although it comes from a bitmap.
    island.compose_from(&cache);
    island.app.springs[SPRING_OPEN] = {1.01f, -0.1f, 1, 390, 0.78f};
    island.app.springs[SPRING_EXPAND] = {1.01f, -0.1f, 1, 300, 0.75f};
    IslandCanvas canvas;
    WindowPlacement placement;
    for (const char* title : {"Paper Lanterns", "Lanterns of Paper, Live"}) {
        island.app.media.title = title;
        FrameInput input = island.frame();
        ASSERT_TRUE(render_island_frame(canvas, s.target.get(), s.res, s.surface(), placement, s.scale, input,
                                        CompactContent::Nothing, CompactContent::Nothing, FrameScope::Changes)
                        .is_ok());
    }
    std::vector<uint32_t> changes = s.window_pixels(placement);
    island.compose_from(nullptr);
    FrameInput input = island.frame();
    IslandCanvas fresh;
    WindowPlacement fresh_placement;
    ASSERT_TRUE(render_island_frame(fresh, s.target.get(), s.res, s.surface(), fresh_placement, s.scale, input,
                                    CompactContent::Nothing, CompactContent::Nothing, FrameScope::Whole)
                    .is_ok());
    EXPECT_EQ(compare(changes, s.window_pixels(fresh_placement), 32).beyond, 0) << "the new title shows";
}

TEST(MorphBody, ABodyPreparedAtRestShowsThePageAsItIsWhenTheIslandOpens) {
    // The collapsed island prepares the page's bitmaps before the first open, and draws the
    // date line and the strip aside into one of them. What the page shows may change between
    // the frames (a new title, a moved seek bar): each frame shows the page as it is, from
    // the bitmaps, and preparing adds no hot area. Something drawn aside while both bitmaps
    // show the page (white here) never shows.
    Surface s(1.0f);
    OpenIsland island(PageKind::Music);
    play_known_track(island.app, 20);
    island.app.media.playing = false;
    MorphBodyCache cache;
    island.app.page_areas = {};
    DrawContext ctx{&s.res, s.target.get(), {}, 0, 0, s.scale};
    ctx.reset_transform();
    const PageBody& body = island.sources.bodies[page_info(PageKind::Music).kind];
    cache.prepare(ctx, island.app, body, {UiLanguage::English, 0, 1});
    EXPECT_TRUE(island.app.page_areas.empty()) << "preparing adds no hot area";

    int composed = 0;
    struct Step {
        float open;
        double position;
        const char* title;
        bool aside_after; // something drawn aside after this frame
    };
    const Step steps[] = {{0.5f, 95, "Lanterns of Paper, Live", true},
                          {0.62f, 95, "Paper Lanterns", false},
                          {0.74f, 96, "Lanterns of Paper, Live", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.open);
        play_known_track(island.app, step.position);
        island.app.media.title = step.title;
        island.app.media.playing = false;
        auto frame_at = [&](bool cached) {
            island.compose_from(cached ? &cache : nullptr, &composed);
            island.app.springs[SPRING_OPEN] = {step.open, 2, 1, 390, 0.78f};
            island.app.springs[SPRING_EXPAND] = {step.open, 2, 1, 300, 0.75f};
            FrameInput input = island.frame();
            IslandCanvas canvas;
            WindowPlacement placement;
            EXPECT_TRUE(render_island_frame(canvas, s.target.get(), s.res, s.surface(), placement, s.scale, input,
                                            CompactContent::Nothing, CompactContent::Nothing, FrameScope::Whole)
                            .is_ok());
            return s.window_pixels(placement);
        };
        std::vector<uint32_t> straight = frame_at(false);
        std::vector<uint32_t> morph = frame_at(true);
        Difference d = compare(morph, straight, 32);
        EXPECT_EQ(d.beyond, 0) << "most " << d.most;
        if (step.aside_after) cache.draw_aside(ctx, [](DrawContext& c) { c.target->Clear({1, 1, 1, 1}); });
    }
    EXPECT_EQ(composed, 3) << "the body came from the prepared bitmaps";
}

TEST(MorphBody, ACoreLeftToTheBitmapOverBlackShowsThePageAsItsPainterDrawsIt) {
    // Settling past the open size with the page at full opacity, the core under the page is
    // not cleared: the page's bitmap, which shows the body over black there, is composed over
    // it. The window must show what the body drawn straight over the cleared core shows, in
    // both languages (the date line, drawn before the body, stays), after the page changed
    // under the bitmap, and in a frame after it that may not leave the core to the bitmap
    // (the island closing, smaller than open), from the same bitmaps.
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Persian}) {
        SCOPED_TRACE(language == UiLanguage::English ? "English" : "Persian");
        Surface s(1.0f);
        OpenIsland island(PageKind::Music);
        island.app.settings.lang = language;
        play_known_track(island.app, 20);
        island.app.media.playing = false;
        MorphBodyCache cache;
        int over_black = 0;
        auto frame_at = [&](float open, bool cached) {
            island.app.springs[SPRING_OPEN] = {open, -0.2f, 1, 390, 0.78f};
            island.app.springs[SPRING_EXPAND] = {open + 0.006f, -0.2f, 1, 300, 0.75f};
            FrameInput input = island.frame();
            IslandGeometry g = island_geometry(input.shape);
            int32_t x = island_window_region(g, false, s.scale, s.width, s.height).x;
            PixelRect black = cached ? morph_black_pixels(island.app, input.shape, s.scale, x) : PixelRect{};
            over_black += black.right > black.left;
            input.core_left_to_pages = {black.left - x, black.top, black.right - x, black.bottom};
            island.compose_from(cached ? &cache : nullptr, nullptr, black);
            IslandCanvas canvas;
            WindowPlacement placement;
            EXPECT_TRUE(render_island_frame(canvas, s.target.get(), s.res, s.surface(), placement, s.scale, input,
                                            CompactContent::Nothing, CompactContent::Nothing, FrameScope::Whole)
                            .is_ok());
            return s.window_pixels(placement);
        };
        struct Step {
            const char* name;
            float open;
            const char* title;
        };
        const Step steps[] = {{"past the open size", 1.012f, nullptr},
                              {"the next frame, the title changed", 1.016f, "Lanterns of Paper, Live"},
                              {"closing, well inside the open size", 0.7f, nullptr},
                              {"past it again", 1.008f, "Paper Lanterns"}};
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            if (step.title) island.app.media.title = step.title;
            std::vector<uint32_t> straight = frame_at(step.open, false);
            std::vector<uint32_t> morph = frame_at(step.open, true);
            Difference d = compare(morph, straight, 32);
            EXPECT_EQ(d.beyond, 0) << "most " << d.most;
        }
        EXPECT_EQ(over_black, 3) << "the frames past the open size left the core to the bitmap";
    }
}

TEST(PageClip, ThePagesAreClippedToTheIslandsEdgesAtEveryScale) {
    // A page body that paints everything white: inside the island's edges the window is
    // white from one unit in from the left edge to one unit in from the right, and not
    // beyond, whatever part of the surface the window shows and at any scale.
    for (float scale : {1.0f, 1.25f, 1.5f}) {
        SCOPED_TRACE(scale);
        Surface s(scale);
        OpenIsland island(PageKind::Home);
        island.sources.bodies[page_info(PageKind::Home).kind] = [](DrawContext& ctx, const PageBodyFrame& frame) {
            ctx.target->FillRectangle({0, 0, ISLAND_SURFACE_WIDTH, ISLAND_SURFACE_HEIGHT},
                                      ctx.solid(WHITE.with_alpha(frame.alpha)));
        };
        FrameInput input = island.frame();
        IslandCanvas canvas;
        WindowPlacement placement;
        ASSERT_TRUE(render_island_frame(canvas, s.target.get(), s.res, s.surface(), placement, scale, input,
                                        CompactContent::Nothing, CompactContent::Nothing, FrameScope::Whole)
                        .is_ok());
        std::vector<uint32_t> pixels = s.window_pixels(placement);
        IslandGeometry g = island_geometry(input.shape);
        auto y = static_cast<size_t>((g.top + g.bottom) / 2 * scale);
        auto at = [&](int32_t x) { return pixels[y * static_cast<size_t>(placement.width) + static_cast<size_t>(x)]; };
        int32_t first = static_cast<int32_t>(std::ceil((g.left + 1) * scale)) - placement.offset_x;
        int32_t last = static_cast<int32_t>(std::floor((g.right - 1) * scale)) - placement.offset_x - 1;
        int white = 0;
        for (int32_t x = first; x <= last; ++x) white += at(x) == 0xffffffffu;
        EXPECT_EQ(white, last - first + 1) << "white inside the clip";
        EXPECT_NE(at(first - 2), 0xffffffffu) << "left of the clip";
        EXPECT_NE(at(last + 2), 0xffffffffu) << "right of the clip";
    }
}

// A page body drawn with its layer's transform as the frame gives it: the surface starting
// `offset_x` device pixels into the layout, the layer moved by `layer`. Each drawing shows
// the same moment of what moves with time (the Ask page's sleeping mascot breathes): the
// island started, and its answer changed, 100 s before it.
std::vector<Pixel> draw_page_body(WicCanvas& canvas, OpenIsland& island, PageKind page, float offset_x,
                                  const Affine& layer) {
    island.app.started_at = island.app.ask_answer_changed_at = MonoClock::now() - std::chrono::seconds(100);
    DrawContext ctx = canvas.begin();
    ctx.target->FillRectangle({-1000, -1000, 2000, 2000}, ctx.solid(BLACK));
    ctx.offset_x = offset_x;
    ctx.set_transform(layer);
    clear_page_areas(island.app);
    island.sources.bodies[page_info(page).kind](ctx, {UiLanguage::English, 0, 1});
    canvas.end(nullptr);
    return canvas.pixels();
}

int channel_difference(const Pixel& a, const Pixel& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}
constexpr int EDGE_ROUNDING = 24;

TEST(PageClip, APagesInnerClipsCutItAsAtTheSurfacesOriginWhereverTheFrameDrawsIt) {
    // Each state overflows a clip of its page's own (a list, a note, the lyric lines, a
    // typed question) across its edges. Drawn with the surface 40 pixels into the layout and
    // the layer moved by (8, 4) units, every pixel is the one drawn at the surface's origin
    // under no translation, moved by whole pixels: nothing the clip should cut shows, and
    // nothing it should keep is cut. (Wine's Direct2D puts a clip pushed under a translation
    // off by the translation times the scale less one; under no translation it is exact.)
    const std::string long_line = "Lanterns drift past the bend while the long night carries every promise on";
    struct Case {
        const char* name;
        PageKind page;
        std::function<void(App&)> set_up;
    };
    const Case cases[] = {
        {"todo-list", PageKind::Todo,
         [&](App& app) {
             for (int i = 0; i < 7; ++i) app.tools.todos.push_back({long_line + " " + std::to_string(i), i == 5});
             app.springs[SPRING_TODO_SCROLL] = {0.5f, 0, 0.5f, 300, 1}; // rows cut by the top and bottom
         }},
        {"shelf-note", PageKind::Shelf,
         [&](App& app) {
             app.tools.shelf_tab = ShelfTab::Note;
             for (int i = 0; i < 8; ++i) app.tools.note += long_line + "\n";
         }},
        {"clipboard", PageKind::Shelf,
         [&](App& app) {
             app.tools.shelf_tab = ShelfTab::Clipboard;
             app.settings.clip_history = true;
             for (int i = 0; i < 6; ++i) app.tools.clipboard_history.push_back({long_line, 1'700'000'000});
             app.tools.clipboard_scroll = 13; // the first row cut by the top
         }},
        {"lyrics", PageKind::Music,
         [&](App& app) {
             play_known_track(app, 18.5);
             show_lyrics(app, 2);
             app.lyrics->value.lines[2].text = long_line; // the line under way, wider than the lines' clip
             app.media.playing = false; // the seek row stands still
         }},
        {"ask-typed", PageKind::Ask, [&](App& app) { app.ask_input = long_line + " " + long_line; }},
    };
    constexpr float OFFSET = 40, LAYER_X = 8, LAYER_Y = 4; // whole pixels at 1.25 and 1.5
    for (const Case& c : cases) {
        for (float scale : {1.25f, 1.5f}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            OpenIsland island(c.page);
            c.set_up(island.app);
            WicCanvas canvas(static_cast<uint32_t>(std::ceil(540 * scale)), static_cast<uint32_t>(std::ceil(264 * scale)),
                             scale);
            // Drawn at the origin before and after: what still moves meanwhile (the moment
            // each drawing pins is read again as it draws) is left out, with the pixels near it.
            std::vector<Pixel> origin = draw_page_body(canvas, island, c.page, 0, {});
            std::vector<Pixel> moved =
                draw_page_body(canvas, island, c.page, OFFSET, Affine::translation(LAYER_X, LAYER_Y));
            std::vector<Pixel> again = draw_page_body(canvas, island, c.page, 0, {});
            const auto w = static_cast<int32_t>(canvas.width()), h = static_cast<int32_t>(origin.size()) / w;
            std::vector<uint8_t> moving(origin.size(), 0);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    if (channel_difference(origin[size_t(y) * w + x], again[size_t(y) * w + x]) > 0)
                        for (int32_t v = std::max(0, y - 6); v <= std::min(h - 1, y + 6); ++v)
                            for (int32_t u = std::max(0, x - 6); u <= std::min(w - 1, x + 6); ++u)
                                moving[size_t(v) * w + u] = 1;
            const auto dx = static_cast<int32_t>(OFFSET - LAYER_X * scale), dy = static_cast<int32_t>(LAYER_Y * scale);
            int differing = 0, lit = 0;
            for (int32_t y = dy; y < h; ++y) {
                for (int32_t x = 0; x + dx < w; ++x) {
                    size_t at = size_t(y - dy) * w + x + dx;
                    if (moving[at]) continue;
                    lit += origin[at].r > 128;
                    // An edge's coverage may round one way or the other at another place.
                    differing += channel_difference(origin[at], moved[size_t(y) * w + x]) > EDGE_ROUNDING;
                }
            }
            EXPECT_GT(lit, 500) << "the page draws";
            EXPECT_EQ(differing, 0);
            if (differing) {
                std::string name = std::string("page-clips-") + c.name + "-" + std::to_string(int(scale * 100));
                canvas.write_picture((name + "-origin").c_str(), origin);
                canvas.write_picture((name + "-moved").c_str(), moved);
            }
        }
    }
}

} // namespace
} // namespace orlu

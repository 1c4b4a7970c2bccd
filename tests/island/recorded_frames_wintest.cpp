// A frame drawn through the draw list gives the pixels the painters give when they draw
// straight to a target. Every state the island shows (each page in both languages, the
// collapsed island with each wing item, the HUDs, a banner, the agent cards) is painted
// once into a bitmap directly and once recorded and then replayed whole into the same
// bitmap, and the two pictures must be equal pixel for pixel. Beside that, what a straight
// drawing itself must show under Wine: the Shelf's dashed frame in dashes.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "island/app.h"
#include "island/known_track.h"
#include "island/page_bodies.h"
#include "island/pages_frame_win.h"
#include "render/banner_win.h"
#include "render/draw_recorder_win.h"
#include "render/hud_win.h"
#include "render/painter_win.h"
#include "render/wic_canvas.h"

namespace orlu {
namespace {

constexpr uint32_t W = 540, H = 264;
constexpr PixelRect EVERYTHING{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

// One state of the island: an App for the pages and what the frame pass would hand the painter.
struct Scene {
    App app;
    PageFrameSources sources;
    std::optional<HudShow> hud;
    std::optional<MirroredNotification> banner;
    FrameInput input;
    CompactContent left = CompactContent::Nothing, right = CompactContent::Nothing;
    bool open = true;

    Scene() {
        app.springs = initial_fixed_springs(LyricsView::Hidden);
        app.started_at = MonoClock::now() - std::chrono::seconds(100);
        app.session_picked_at = app.started_at;
        // Monday 14 December 2026, 09:05.
        sources.clock.now = LocalTime{.year = 2026, .month = 12, .day = 14, .hour = 9, .minute = 5, .weekday = 1};
        sources.clock.clock = ClockFormat::Hour24;
        input.wing = sources.clock;
        input.wing.cpu_percent = 37;
        input.wing.memory_load = 61;
        input.wing.battery = {BatteryState::Kind::OnBattery, 64};
        input.wing.network_up = input.wing.network_wifi = true;
        input.wing.wifi_radio = input.wing.bluetooth_radio = RadioState::On;
        input.wing.device_count = 1;
        input.wing.first_device_battery = 80;
        input.wing.weather = WeatherReading{7, 3, true};
    }

    void on_page(PageKind page, UiLanguage language) {
        app.settings.lang = language;
        sources.clock.language = input.wing.language = language;
        for (size_t slot : {SPRING_OPEN, SPRING_EXPAND, SPRING_PAGE_ENTER, SPRING_ART_FADE, SPRING_TRACK_CHANGE})
            app.springs[slot] = {1, 0, 1, 300, 1};
        app.springs[SPRING_COMPACT_WIDTH] = {180, 0, 180, 300, 1};
        app.pages = {page};
        app.page = 0;
    }

    void collapsed(float width, CompactContent l, CompactContent r) {
        open = false;
        app.springs[SPRING_COMPACT_WIDTH] = {width, 0, width, 300, 1};
        for (size_t slot : {SPRING_LEFT_SLOT, SPRING_RIGHT_SLOT, SPRING_ART_FADE}) app.springs[slot] = {1, 0, 1, 300, 1};
        left = l;
        right = r;
    }

    FrameInput frame() {
        FrameInput frame = input;
        for (size_t i = 0; i < FIXED_SPRING_COUNT; ++i) frame.shape.springs[i] = app.springs[i].position;
        frame.left_slot = left;
        frame.right_slot = right;
        if (open) {
            sources.bodies = page_bodies(app);
            frame.paint_pages = [this](DrawContext& ctx, float reveal, const IslandGeometry& g) {
                paint_pages_afresh(ctx, app, sources, reveal, g);
            };
        }
        return frame;
    }
};

// The island painted into the canvas, straight or through a recorder replayed whole.
enum class Path { Direct, Recorded };

std::vector<Pixel> paint(WicCanvas& canvas, Scene& scene, Path path) {
    FrameInput frame = scene.frame();
    IslandGeometry g = island_geometry(frame.shape);
    HudPaint hud{scene.hud ? &*scene.hud : nullptr, g, scene.hud ? scene.hud->level : 0, scene.app.settings.lang,
                 PersianDigits::Off};
    if (scene.hud) frame.paint_hud = [&hud](DrawContext& ctx, float opacity) { paint_hud(ctx, hud, opacity); };
    BannerTexts banner;
    if (scene.banner) {
        banner = banner_texts(*scene.banner, true, scene.app.settings.lang);
        frame.paint_banner = [&](DrawContext& ctx, float opacity) {
            paint_banner(ctx, g, banner, nullptr, scene.app.settings.lang, opacity);
        };
    }
    if (path == Path::Direct) {
        DrawContext ctx = canvas.begin();
        EXPECT_TRUE(paint_island(ctx, frame, g, scene.left, scene.right).is_ok());
        canvas.end(nullptr);
        return canvas.pixels();
    }
    DrawRecorder recorder;
    float scale = canvas.scale();
    recorder.begin_frame(canvas.target(), canvas.resources().dwrite_factory.get(), scale,
                         {0, 0, static_cast<int32_t>(canvas.width()), static_cast<int32_t>(canvas.height())});
    DrawContext ctx{&canvas.resources(), &recorder, {}, 0, 0, scale};
    ctx.reset_transform();
    EXPECT_TRUE(paint_island(ctx, frame, g, scene.left, scene.right).is_ok());
    recorder.end_frame();
    ID2D1RenderTarget* target = canvas.target();
    target->BeginDraw();
    target->SetTransform(D2D1::Matrix3x2F::Identity());
    target->Clear({0, 0, 0, 0});
    recorder.replay(target, EVERYTHING);
    target->SetTransform(D2D1::Matrix3x2F::Identity());
    EXPECT_HRESULT_SUCCEEDED(target->EndDraw());
    canvas.capture(nullptr);
    return canvas.pixels();
}

struct Difference {
    int count = 0;
    uint32_t x = 0, y = 0;
    int moving = 0; // pixels the straight drawings disagree on
    int largest = 0; // the largest difference of a channel
    PixelRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

bool same(const Pixel& a, const Pixel& b) { return std::memcmp(&a, &b, sizeof(Pixel)) == 0; }

// How near a pixel the straight pictures disagree on another pixel may be and still show
// a moving part: between the two drawings it passes over pixels that neither shows it on.
constexpr int32_t MOTION_REACH = 6;

// The pixels where the recorded picture differs from straight ones drawn just before and
// just after it, away from the parts that moved between those two.
Difference compare(const std::vector<Pixel>& before, const std::vector<Pixel>& recorded,
                   const std::vector<Pixel>& after, uint32_t width) {
    Difference d;
    const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(before.size() / width);
    std::vector<uint8_t> near_motion(before.size(), 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (same(before[size_t(y) * w + x], after[size_t(y) * w + x])) continue;
            ++d.moving;
            for (int32_t v = std::max(0, y - MOTION_REACH); v <= std::min(h - 1, y + MOTION_REACH); ++v)
                for (int32_t u = std::max(0, x - MOTION_REACH); u <= std::min(w - 1, x + MOTION_REACH); ++u)
                    near_motion[size_t(v) * w + u] = 1;
        }
    }
    for (size_t i = 0; i < before.size() && i < recorded.size(); ++i) {
        if (near_motion[i] || same(before[i], recorded[i])) continue;
        const uint8_t* a = &before[i].b;
        const uint8_t* b = &recorded[i].b;
        for (int c = 0; c < 4; ++c) d.largest = std::max(d.largest, std::abs(a[c] - b[c]));
        int32_t x = static_cast<int32_t>(i % width), y = static_cast<int32_t>(i / width);
        d.box = {std::min(d.box.left, x), std::min(d.box.top, y), std::max(d.box.right, x + 1),
                 std::max(d.box.bottom, y + 1)};
        if (d.count++ == 0) {
            d.x = static_cast<uint32_t>(i % width);
            d.y = static_cast<uint32_t>(i / width);
        }
    }
    return d;
}

// Paints the scene straight, through the recorder and straight again, and holds the recorded
// picture to the straight ones away from what moved between those two: a painter that reads
// the clock (the mascot's breath and sparkles, the water's waves) moves meanwhile. The moving
// part must stay small; a few tries are given. The pictures are written for a person to see.
void expect_recorded_as_drawn(const std::string& name, float scale, const std::function<void(Scene&)>& set_up) {
    SCOPED_TRACE(name);
    Scene scene;
    set_up(scene);
    WicCanvas canvas(static_cast<uint32_t>(std::ceil(W * scale)), static_cast<uint32_t>(std::ceil(H * scale)), scale);
    Difference d;
    std::vector<Pixel> before, recorded, after;
    for (int attempt = 0; attempt < 4; ++attempt) {
        before = paint(canvas, scene, Path::Direct);
        recorded = paint(canvas, scene, Path::Recorded);
        after = paint(canvas, scene, Path::Direct);
        d = compare(before, recorded, after, canvas.width());
        if (d.count == 0) break;
    }
    canvas.write_picture(("recorded-frames-" + name + "-direct").c_str(), before);
    canvas.write_picture(("recorded-frames-" + name).c_str(), recorded);
    EXPECT_EQ(d.count, 0) << "first at " << d.x << "," << d.y << " (" << d.x / scale << "," << d.y / scale
                          << " units), all within " << d.box.left << "," << d.box.top << " " << d.box.right << ","
                          << d.box.bottom << ", by up to " << d.largest;
    EXPECT_LT(d.moving, static_cast<int>(canvas.width() * canvas.height() / 20)) << "most of the picture moved";
}

void add_events(App& app, std::initializer_list<const char*> events) {
    Instant began = MonoClock::now() - std::chrono::milliseconds(30'200);
    for (const char* event : events) (void)apply_hook_event(app.sessions, *parse_json(event), began);
}

constexpr const char* PROMPT =
    R"({"e":"UserPromptSubmit","sid":"s1","cwd":"C:\\w\\orbit","prompt":"fix the build","ag":"claude"})";
constexpr const char* TOOL = R"({"e":"PreToolUse","sid":"s1","tool":"Bash","detail":"cmake --build build","ag":"claude"})";
constexpr const char* PERMISSION =
    R"({"e":"PermissionRequest","sid":"s1","cwd":"C:\\w\\orbit","tool":"Bash","detail":"rm -rf build","ag":"claude","rh":1})";
constexpr const char* QUESTION =
    R"({"e":"PermissionRequest","sid":"s1","cwd":"C:\\w\\orbit","tool":"AskUserQuestion","always":false,"ag":"claude",)"
    R"("ask":[{"q":"Which framework?","h":"Framework","multi":false,"opts":["doctest","Catch2"]}],"rh":1})";
constexpr const char* CODEX_TOOL =
    R"({"e":"PreToolUse","sid":"c1","cwd":"C:\\w\\lamp","tool":"shell","detail":"cargo test","ag":"codex"})";

TEST(RecordedFrames, EveryPageInBothLanguagesDrawsAsAStraightDrawing) {
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Persian}) {
        for (size_t kind = 0; kind < PAGE_KIND_COUNT; ++kind) {
            PageKind page = static_cast<PageKind>(kind);
            std::string name = std::string(page_info(page).en) + (language == UiLanguage::Persian ? "-fa" : "-en");
            for (char& c : name) c = c == ' ' ? '-' : c;
            expect_recorded_as_drawn(name, 1.25f, [&](Scene& s) {
                s.on_page(page, language);
                s.app.stats.cpu_percent = 78; // the Home rings' coloured arcs
                s.app.stats.memory_load = 55;
                if (page == PageKind::Music) play_known_track(s.app);
                if (page == PageKind::ClaudeCode) add_events(s.app, {PROMPT, TOOL});
                if (page == PageKind::Codex) add_events(s.app, {CODEX_TOOL});
            });
        }
    }
}

TEST(RecordedFrames, AgentCardsAndPageStatesDrawAsAStraightDrawing) {
    struct Case {
        const char* name;
        PageKind page;
        std::function<void(Scene&)> set_up;
    };
    const Case cases[] = {
        {"permission-card", PageKind::ClaudeCode, [](Scene& s) { add_events(s.app, {PROMPT, PERMISSION}); }},
        {"question-card", PageKind::ClaudeCode, [](Scene& s) { add_events(s.app, {PROMPT, QUESTION}); }},
        {"sleeping-buddy", PageKind::ClaudeCode, [](Scene&) {}},
        {"music-lyrics", PageKind::Music,
         [](Scene& s) {
             play_known_track(s.app);
             s.app.springs[SPRING_LYRICS_VIEW] = {1, 0, 1, 300, 1};
         }},
        {"water-half", PageKind::Water, [](Scene& s) { s.app.springs[SPRING_WATER_FILL] = {0.5f, 0, 0.5f, 300, 1}; }},
        {"ask-typing", PageKind::Ask,
         [](Scene& s) {
             s.app.ask_focused = true;
             s.app.ask_input = "12+30";
         }},
    };
    for (const Case& c : cases) {
        for (float scale : {1.0f, 1.5f}) {
            expect_recorded_as_drawn(std::string(c.name) + (scale == 1 ? "-1x" : "-1.5x"), scale, [&](Scene& s) {
                s.on_page(c.page, UiLanguage::English);
                c.set_up(s);
            });
        }
    }
}

TEST(RecordedFrames, TheCollapsedIslandWithEachWingItemDrawsAsAStraightDrawing) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> set_up;
    };
    const Case cases[] = {
        {"rest-items",
         [](Scene& s) {
             s.input.rest_left = {RestItem::Time, RestItem::Battery, RestItem::Weather};
             s.input.rest_right = {RestItem::Cpu, RestItem::Ram, RestItem::Wifi, RestItem::Bluetooth};
             s.collapsed(330, CompactContent::RestItems, CompactContent::RestItems);
         }},
        {"music",
         [](Scene& s) {
             s.input.playing = true;
             s.input.audio_level = 0.6f;
             s.input.seconds = 12.5f;
             s.collapsed(260, CompactContent::Artwork, CompactContent::Equalizer);
         }},
        {"agent",
         [](Scene& s) {
             s.input.agent_status = AgentShown::Working;
             s.input.glow = 1;
             s.input.agent = AgentWing{"1m 12s", "3/7", "\uE756"};
             s.collapsed(300, CompactContent::AgentStatus, CompactContent::AgentBadge);
         }},
        {"agent-needs-you",
         [](Scene& s) {
             s.input.agent_status = AgentShown::NeedsYou;
             s.input.glow = 1;
             s.input.agent = AgentWing{"4s", std::nullopt, "\uE756"};
             s.collapsed(300, CompactContent::AgentStatus, CompactContent::AgentBadge);
         }},
        {"focus-ring",
         [](Scene& s) {
             s.input.focus = FocusRing{FocusMode::Focus, 600};
             s.collapsed(240, CompactContent::Nothing, CompactContent::FocusRing);
         }},
        {"water-reminder",
         [](Scene& s) {
             s.input.water_due = true;
             s.collapsed(240, CompactContent::Nothing, CompactContent::WaterReminder);
         }},
    };
    for (const Case& c : cases) expect_recorded_as_drawn(std::string("collapsed-") + c.name, 1.25f, c.set_up);
}

TEST(RecordedFrames, HudsAndABannerDrawAsAStraightDrawing) {
    struct Case {
        const char* name;
        HudShow hud;
    };
    HudShow caps(HudKind::Caps, 0);
    caps.caps_on = true;
    HudShow lang(HudKind::Lang, 0);
    lang.text = "Persian";
    lang.code = "FA";
    HudShow battery(HudKind::Battery, 0.3f);
    battery.percent = 30;
    battery.charging = true;
    HudShow limit(HudKind::Limit, 0.8f);
    limit.percent = 80;
    HudShow device(HudKind::Device, 0);
    device.text = "Headphones";
    const Case cases[] = {{"volume", {HudKind::Volume, 0.45f}}, {"brightness", {HudKind::Brightness, 0.7f}},
                          {"caps", caps},   {"lang", lang},   {"battery", battery},
                          {"limit", limit}, {"device", device}};
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Persian}) {
        for (const Case& c : cases) {
            std::string name = std::string("hud-") + c.name + (language == UiLanguage::Persian ? "-fa" : "-en");
            expect_recorded_as_drawn(name, 1.25f, [&](Scene& s) {
                s.app.settings.lang = language;
                s.hud = c.hud;
                s.collapsed(180, CompactContent::Nothing, CompactContent::Nothing);
                s.app.springs[SPRING_HUD_SHOWN] = {1, 0, 1, 300, 1};
                s.app.springs[SPRING_HUD_LEVEL] = {c.hud.level, 0, c.hud.level, 300, 1};
            });
        }
        expect_recorded_as_drawn(std::string("banner") + (language == UiLanguage::Persian ? "-fa" : "-en"), 1.25f,
                                 [&](Scene& s) {
                                     s.app.settings.lang = language;
                                     s.banner = MirroredNotification{"Mail", "", "Sara Ahmadi",
                                                                     "The drafts are ready · see you at ten", {}};
                                     s.collapsed(180, CompactContent::Nothing, CompactContent::Nothing);
                                     s.app.springs[SPRING_BANNER_SHOWN] = {1, 0, 1, 300, 1};
                                 });
    }
}

TEST(RecordedFrames, TheShelfsDropFrameIsDashed) {
    // The frame's top edge runs along y = 66 from x = 112 to 428 (its corners' radius is 14);
    // at scale 2 a dash is 4.8 device pixels long and so is a gap (2.4 of it clear of the
    // round caps), and the frame is white at 0.35 over the page.
    const float scale = 2;
    Scene scene;
    scene.on_page(PageKind::Shelf, UiLanguage::English);
    WicCanvas canvas(static_cast<uint32_t>(W * scale), static_cast<uint32_t>(H * scale), scale);
    std::vector<Pixel> pixels = paint(canvas, scene, Path::Direct);
    canvas.write_picture("shelf-dashed-frame", pixels);
    int inked = 0, clear = 0;
    for (uint32_t x = 116 * 2; x < 424 * 2; ++x) {
        int brightest = 0;
        for (uint32_t y = 65 * 2; y <= 67 * 2; ++y) brightest = std::max<int>(brightest, pixels[y * canvas.width() + x].r);
        inked += brightest > 60;
        clear += brightest < 25;
    }
    const int columns = (424 - 116) * 2;
    EXPECT_GT(inked, columns / 3);
    EXPECT_GT(clear, columns / 10);
}

} // namespace
} // namespace orlu

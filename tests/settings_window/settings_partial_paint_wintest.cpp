// A partial repaint of the settings window gives the pixels of a whole one: the window is
// painted whole into a picture, one value changes, only the parts the one-second refresh asks
// for are painted again into the same picture, and it must equal a whole paint of the new
// state straight into a bitmap of its own. The kept picture is a WIC bitmap, or the window's
// own kind: a DC target bound once to a DIB, which must keep its pixels between paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "island/app.h"
#include "render/wic_canvas.h"
#include "settings_window/settings_layout.h"
#include "settings_window/settings_painter_win.h"
#include "settings_window/settings_resources_win.h"

namespace orlu {
namespace {

constexpr float W = 840, H = 660;

// The state's text formats, and its brush and glows made for the target it paints next.
void prepare_state(SettingsWindowState& state, WicCanvas& canvas, ID2D1RenderTarget* target) {
    DrawResources& res = canvas.resources();
    state.d2d_factory = res.d2d_factory;
    state.dwrite_factory = res.dwrite_factory;
    state.stroke_style = res.stroke_style;
    if (!state.formats_en[0]) {
        auto en = create_settings_text_formats(res.dwrite_factory.get(), false);
        auto fa = create_settings_text_formats(res.dwrite_factory.get(), true);
        auto badge = create_text_format(res.dwrite_factory.get(), "Segoe UI Variable Text", 12, 700, 2, false);
        ASSERT_TRUE(en.is_ok() && fa.is_ok() && badge.is_ok());
        state.formats_en = en.release_value();
        state.formats_fa = fa.release_value();
        state.badge_format = badge.release_value();
    }
    state.brush.reset();
    ASSERT_HRESULT_SUCCEEDED(target->CreateSolidColorBrush(D2D1::ColorF(1, 1, 1, 1), state.brush.put()));
    for (size_t i = 0; i < state.glows.size(); ++i) {
        auto glow = create_settings_glow_brush(target, SETTINGS_GLOW_COLOURS[i]);
        ASSERT_TRUE(glow.is_ok());
        state.glows[i] = glow.release_value();
    }
}

// The window asks for whole device pixels: each part grows out to the pixels it touches,
// `reach` DIPs around it.
std::vector<Rect> to_whole_pixels(const std::vector<Rect>& areas, float scale, float reach = 0) {
    std::vector<Rect> pixels;
    for (const Rect& a : areas)
        pixels.push_back({std::floor((a.left - reach) * scale) / scale, std::floor((a.top - reach) * scale) / scale,
                          std::ceil((a.right + reach) * scale) / scale, std::ceil((a.bottom + reach) * scale) / scale});
    return pixels;
}

// The number of pixels that differ, with the first one's place; both pictures are written
// when any does.
struct Difference {
    size_t count = 0;
    size_t first = 0;
};
Difference compare_pictures(WicCanvas& canvas, const std::vector<Pixel>& a, const std::vector<Pixel>& b,
                            const std::string& name) {
    Difference d;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Pixel)) != 0 && d.count++ == 0) d.first = i;
    if (d.count > 0) {
        canvas.write_picture(("settings-partial-" + name).c_str(), a);
        canvas.write_picture(("settings-whole-" + name).c_str(), b);
    }
    return d;
}

enum class Kept : uint8_t { WicBitmap, WindowPicture };

struct Change {
    const char* name;
    UiLanguage language;
    float scale;
    Kept kept;
    void (*apply)(Settings&); // or nothing: the part `exposed` is painted again, as when
    Rect exposed{};           // another window left it
};

// The window's own target: a DC target bound once to its picture, as the window makes it.
ComPtr<ID2D1DCRenderTarget> window_target(ID2D1Factory* factory, const SettingsPicture& picture, float scale) {
    auto properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_SOFTWARE, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED),
        96 * scale, 96 * scale);
    ComPtr<ID2D1DCRenderTarget> target;
    EXPECT_HRESULT_SUCCEEDED(factory->CreateDCRenderTarget(&properties, target.put()));
    if (!target) return target;
    RECT whole{0, 0, static_cast<LONG>(picture.width()), static_cast<LONG>(picture.height())};
    EXPECT_HRESULT_SUCCEEDED(target->BindDC(picture.dc(), &whole));
    target->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    return target;
}

TEST(SettingsPartialPaint, ARepaintOfTheChangedRowsEqualsAWholePaint) {
    const Change changes[] = {
        {"game-mode", UiLanguage::English, 1, Kept::WicBitmap, [](Settings& s) { s.game_mode = !s.game_mode; }},
        {"game-mode-scaled", UiLanguage::English, 1.25f, Kept::WicBitmap,
         [](Settings& s) { s.game_mode = !s.game_mode; }},
        {"game-mode-fa", UiLanguage::Persian, 1.25f, Kept::WicBitmap, [](Settings& s) { s.game_mode = !s.game_mode; }},
        {"clock-format", UiLanguage::English, 1.5f, Kept::WicBitmap, [](Settings& s) { s.clock = ClockFormat::Hour12; }},
        {"window-game-mode", UiLanguage::English, 1.25f, Kept::WindowPicture,
         [](Settings& s) { s.game_mode = !s.game_mode; }},
        {"window-clock-format-fa", UiLanguage::Persian, 1, Kept::WindowPicture,
         [](Settings& s) { s.clock = ClockFormat::Hour12; }},
        // Parts that cut through rows, texts, the header band and the sidebar.
        {"exposed-band", UiLanguage::English, 1.25f, Kept::WindowPicture, nullptr, {120.4f, 117.2f, 655.6f, 249.8f}},
        {"exposed-strip-fa", UiLanguage::Persian, 1, Kept::WicBitmap, nullptr, {401, 0, 433, H}},
    };
    FakeClock clock;
    clock.local = {2026, 12, 17, 21, 7, 30, 0, 4};
    clock.unix = 1797541650;
    set_clock(&clock);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        install_app(std::make_unique<App>());
        with_app([&](App& app) { app.settings.lang = change.language; });
        auto pixels = [&](float size) { return static_cast<uint32_t>(std::lround(size * change.scale)); };
        WicCanvas kept(pixels(W), pixels(H), change.scale);
        WicCanvas fresh(pixels(W), pixels(H), change.scale);
        std::optional<SettingsPicture> picture;
        ComPtr<ID2D1DCRenderTarget> dc_target;
        ID2D1RenderTarget* target = kept.target();
        if (change.kept == Kept::WindowPicture) {
            picture = SettingsPicture::make(pixels(W), pixels(H));
            ASSERT_TRUE(picture.has_value());
            dc_target = window_target(kept.resources().d2d_factory.get(), *picture, change.scale);
            ASSERT_TRUE(dc_target);
            target = dc_target.get();
        }
        SettingsWindowState state;
        state.scale = change.scale;
        prepare_state(state, kept, target);
        // The reveal is over, and the miniature island's eyes are a whole blink away.
        state.opened_at = state.page_shown_at = MonoClock::now() - std::chrono::milliseconds(4200 * 3 + 1000);
        ASSERT_TRUE(paint_settings_frame(state, target, W, H).is_ok());

        std::vector<Rect> areas;
        if (change.apply) {
            with_app([&](App& app) { change.apply(app.settings); });
            areas = to_whole_pixels(settings_refresh_areas(state, W, H), change.scale);
            ASSERT_FALSE(areas.empty()) << "the refresh saw the change";
            for (const Rect& area : areas) ASSERT_LT(area.bottom - area.top, H / 2) << "a part, not the whole window";
        } else {
            areas = to_whole_pixels({change.exposed}, change.scale);
        }
        ASSERT_TRUE(paint_settings_frame(state, target, W, H, areas).is_ok());
        std::vector<Pixel> a;
        if (picture) {
            GdiFlush();
            const auto* first_pixel = reinterpret_cast<const Pixel*>(picture->pixels());
            a.assign(first_pixel, first_pixel + size_t{picture->width()} * picture->height());
        } else {
            kept.capture(nullptr);
            a = kept.pixels();
        }

        prepare_state(state, fresh, fresh.target());
        ASSERT_TRUE(paint_settings_frame(state, fresh.target(), W, H).is_ok());
        fresh.capture(nullptr);

        ASSERT_EQ(a.size(), fresh.pixels().size());
        Difference d = compare_pictures(kept, a, fresh.pixels(), change.name);
        EXPECT_EQ(d.count, 0u) << "first at x " << d.first % kept.width() << ", y " << d.first / kept.width();
        (void)take_app();
    }
    set_clock(nullptr);
}

// A frame of a running animation draws only the elements that move, and its pixels are
// those of a whole paint: a sidebar entry's highlight fading in under the pointer (the
// pointer's arrival draws that entry alone), a switch's knob sliding after its setting
// changed, an agent card's mascot mid-jump (its own box, not the card, in either direction).
TEST(SettingsPartialPaint, AnAnimationFrameDrawsOnlyWhatMovesAsAWholePaintWould) {
    enum class Mover : uint8_t { Hover, Switch, Mascot };
    struct Animation {
        const char* name;
        float scale;
        Mover mover;
        UiLanguage language;
        float tallest, widest; // of the frame's parts (the header's glow is 220 wide)
    } animations[] = {
        {"hover", 1.25f, Mover::Hover, UiLanguage::English, 100, W},
        {"switch", 1, Mover::Switch, UiLanguage::English, 100, W},
        {"mascot", 1.25f, Mover::Mascot, UiLanguage::English, 120, 230},
        {"mascot-fa", 1, Mover::Mascot, UiLanguage::Persian, 120, 230},
    };
    for (const Animation& animation : animations) {
        SCOPED_TRACE(animation.name);
        install_app(std::make_unique<App>());
        with_app([&](App& app) { app.settings.lang = animation.language; });
        auto pixels = [&](float size) { return static_cast<uint32_t>(std::lround(size * animation.scale)); };
        WicCanvas kept(pixels(W), pixels(H), animation.scale);
        WicCanvas fresh(pixels(W), pixels(H), animation.scale);
        SettingsWindowState state;
        state.scale = animation.scale;
        prepare_state(state, kept, kept.target());
        // The reveal is over; a NeedsYou mascot, whose jumps come every 1.25 s, has just
        // left the ground.
        Instant now = MonoClock::now();
        state.opened_at = state.page_shown_at = now - std::chrono::milliseconds(13750 + 25);
        if (animation.mover == Mover::Mascot) {
            state.page = static_cast<size_t>(SettingsPage::ClaudeCode);
            with_app([](App& app) {
                AgentSession session;
                session.id = "waiting";
                session.state = SessionState::NeedsYou;
                app.sessions.push_back(session);
            });
        }
        ASSERT_TRUE(paint_settings_frame(state, kept.target(), W, H, {}, now).is_ok());

        if (animation.mover == Mover::Hover) { // the pointer comes into the window onto the Display entry
            Rect entry = sidebar_entry_rect(2, H);
            state.pointer_inside = true;
            state.pointer_x = (entry.left + entry.right) / 2;
            state.pointer_y = (entry.top + entry.bottom) / 2;
            std::vector<Rect> entered = settings_hover_areas(state, false, 0, 0);
            ASSERT_EQ(entered.size(), 1u) << "the entry's highlight alone";
            std::vector<Rect> areas = to_whole_pixels(entered, animation.scale, 2);
            ASSERT_TRUE(paint_settings_frame(state, kept.target(), W, H, areas, now).is_ok());
        } else if (animation.mover == Mover::Switch) { // the setting changes: its row is painted, as the refresh asks
            with_app([](App& app) { app.settings.game_mode = !app.settings.game_mode; });
            std::vector<Rect> row = to_whole_pixels(settings_refresh_areas(state, W, H), animation.scale);
            ASSERT_TRUE(paint_settings_frame(state, kept.target(), W, H, row, now).is_ok());
        }
        step_springs(state.springs, 1.0f / 60);
        now += std::chrono::milliseconds(80); // well up into the jump
        std::optional<std::vector<Rect>> moving = settings_frame_areas(state);
        ASSERT_TRUE(moving.has_value()) << "not all of the window moves";
        ASSERT_FALSE(moving->empty()) << "something moves";
        for (const Rect& area : *moving) {
            ASSERT_LT(area.bottom - area.top, animation.tallest) << "an element, not the window";
            ASSERT_LT(area.right - area.left, animation.widest) << "an element, not its row";
        }
        std::vector<Rect> areas = to_whole_pixels(*moving, animation.scale, 2);
        ASSERT_TRUE(paint_settings_frame(state, kept.target(), W, H, areas, now).is_ok());
        kept.capture(nullptr);

        prepare_state(state, fresh, fresh.target());
        ASSERT_TRUE(paint_settings_frame(state, fresh.target(), W, H, {}, now).is_ok());
        fresh.capture(nullptr);
        Difference d = compare_pictures(kept, kept.pixels(), fresh.pixels(), std::string("frame-") + animation.name);
        EXPECT_EQ(d.count, 0u) << "first at x " << d.first % kept.width() << ", y " << d.first / kept.width();
        (void)take_app();
    }
}

// A card's mascot asks for its next frame when its figure shows something new: a jumping
// one at once, a sleeping one a while later; a paint of another part in between (the
// pointer's highlight) keeps the mascot's time rather than asking for it at once.
TEST(SettingsPartialPaint, AMascotAsksForItsNextFrameWhenItsFigureChanges) {
    struct Pose {
        const char* name;
        std::optional<SessionState> session; // none: asleep
        double least_ms, most_ms;             // of the wait for the next frame
    } poses[] = {{"jumping", SessionState::NeedsYou, 0, 0}, {"asleep", std::nullopt, 40, 200}};
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        install_app(std::make_unique<App>());
        if (pose.session) {
            with_app([&](App& app) {
                AgentSession session;
                session.id = "one";
                session.state = *pose.session;
                app.sessions.push_back(session);
            });
        }
        WicCanvas canvas(static_cast<uint32_t>(W), static_cast<uint32_t>(H), 1);
        SettingsWindowState state;
        prepare_state(state, canvas, canvas.target());
        state.page = static_cast<size_t>(SettingsPage::ClaudeCode);
        Instant now = MonoClock::now();
        state.opened_at = state.page_shown_at = now - std::chrono::seconds(14);
        ASSERT_TRUE(paint_settings_frame(state, canvas.target(), W, H, {}, now).is_ok());
        step_springs(state.springs, 1); // the reveal's springs have settled
        ASSERT_TRUE(paint_settings_frame(state, canvas.target(), W, H, {}, now).is_ok());
        ASSERT_TRUE(state.next_frame_at.has_value()) << "the mascot moves on";
        double wait_ms = seconds_between(now, *state.next_frame_at) * 1000;
        EXPECT_GE(wait_ms, pose.least_ms);
        EXPECT_LE(wait_ms, pose.most_ms);

        // The pointer comes onto a sidebar entry 10 ms later: its highlight alone is drawn.
        Rect entry = sidebar_entry_rect(2, H);
        state.pointer_inside = true;
        state.pointer_x = (entry.left + entry.right) / 2;
        state.pointer_y = (entry.top + entry.bottom) / 2;
        std::vector<Rect> entered = to_whole_pixels(settings_hover_areas(state, false, 0, 0), 1, 2);
        Instant later = now + std::chrono::milliseconds(10);
        ASSERT_TRUE(paint_settings_frame(state, canvas.target(), W, H, entered, later).is_ok());
        ASSERT_TRUE(state.next_frame_at.has_value());
        double due_ms = seconds_between(now, *state.next_frame_at) * 1000;
        EXPECT_LE(due_ms, std::max(wait_ms, 10.0)) << "the mascot's frame is not put off";
        if (pose.least_ms > 10) {
            EXPECT_NEAR(due_ms, wait_ms, 0.5) << "the highlight's paint kept the mascot's time";
        }
        (void)take_app();
    }
}

// The caret blinks for as long as the search box has the keyboard: every paint over a whole
// blink, the caret shown or not, asks for another frame that draws the box.
TEST(SettingsPartialPaint, TheSearchCaretBlinksOnWhileTheBoxHasTheKeyboard) {
    install_app(std::make_unique<App>());
    WicCanvas canvas(static_cast<uint32_t>(W), static_cast<uint32_t>(H), 1);
    SettingsWindowState state;
    prepare_state(state, canvas, canvas.target());
    state.opened_at = state.page_shown_at = MonoClock::now() - std::chrono::seconds(10);
    ASSERT_TRUE(paint_settings_frame(state, canvas.target(), W, H).is_ok());
    state.search_focused = true;
    Rect box = search_box_rect(W, header_height(0) - 156);
    Instant started = MonoClock::now();
    int paints = 0;
    while (seconds_between(started, MonoClock::now()) < 1.1) { // the caret's blink is a second long
        Result<bool> painted = paint_settings_frame(state, canvas.target(), W, H);
        ASSERT_TRUE(painted.is_ok());
        ++paints;
        EXPECT_TRUE(painted.value()) << "paint " << paints << " asks for another frame";
        std::optional<std::vector<Rect>> next = settings_frame_areas(state);
        step_springs(state.springs, 1); // the box's focus ring has settled
        if (!next) continue; // the ring still moving draws all of the header
        bool box_drawn = std::any_of(next->begin(), next->end(), [&](const Rect& r) {
            return r.left <= box.left && r.right >= box.right && r.top <= box.top && r.bottom >= box.bottom;
        });
        EXPECT_TRUE(box_drawn) << "paint " << paints << ": the next frame draws the search box";
    }
    (void)take_app();
}

} // namespace
} // namespace orlu

// The settings window's one-second refresh, after a paint into a bitmap: at rest it asks for
// no repaint at all; a setting that changed meanwhile asks for its own row alone; a change
// that lays the page out anew asks for all of it.
#include <gtest/gtest.h>

#include "island/app.h"
#include "render/wic_canvas.h"
#include "settings_window/settings_painter_win.h"
#include "settings_window/settings_resources_win.h"

namespace orlu {
namespace {

constexpr float W = 840, H = 660;

class SettingsRefresh : public testing::Test {
protected:
    void SetUp() override {
        install_app(std::make_unique<App>());
        DrawResources& res = canvas.resources();
        state.d2d_factory = res.d2d_factory;
        state.dwrite_factory = res.dwrite_factory;
        auto en = create_settings_text_formats(res.dwrite_factory.get(), false);
        auto fa = create_settings_text_formats(res.dwrite_factory.get(), true);
        ASSERT_TRUE(en.is_ok() && fa.is_ok());
        state.formats_en = en.release_value();
        state.formats_fa = fa.release_value();
        auto badge = create_text_format(res.dwrite_factory.get(), "Segoe UI Variable Text", 12, 700, 2, false);
        ASSERT_TRUE(badge.is_ok());
        state.badge_format = badge.release_value();
        state.stroke_style = res.stroke_style;
        ASSERT_HRESULT_SUCCEEDED(canvas.target()->CreateSolidColorBrush(D2D1::ColorF(1, 1, 1, 1), state.brush.put()));
        for (size_t i = 0; i < state.glows.size(); ++i) {
            auto glow = create_settings_glow_brush(canvas.target(), SETTINGS_GLOW_COLOURS[i]);
            ASSERT_TRUE(glow.is_ok());
            state.glows[i] = glow.release_value();
        }
        state.opened_at = state.page_shown_at = MonoClock::now() - std::chrono::seconds(10); // the reveal is over
        ASSERT_TRUE(paint_settings_frame(state, canvas.target(), W, H).is_ok());
    }
    void TearDown() override { (void)take_app(); }

    WicCanvas canvas{static_cast<uint32_t>(W), static_cast<uint32_t>(H), 1};
    SettingsWindowState state;
};

TEST_F(SettingsRefresh, AtRestNothingIsRepainted) {
    EXPECT_TRUE(settings_refresh_areas(state, W, H).empty());
    EXPECT_TRUE(settings_refresh_areas(state, W, H).empty()) << "the second second";
}

TEST_F(SettingsRefresh, ASettingThatChangedRepaintsItsRowAlone) {
    with_app([](App& app) { app.settings.game_mode = !app.settings.game_mode; });
    std::vector<Rect> areas = settings_refresh_areas(state, W, H);
    ASSERT_EQ(areas.size(), 1u);
    // One row's strip, under the header: "Hide in full screen" is General's last row.
    EXPECT_GT(areas[0].top, state.shown.header_height - 1);
    EXPECT_LT(areas[0].bottom - areas[0].top, 120);
    EXPECT_TRUE(settings_refresh_areas(state, W, H).empty()) << "asked for once";
}

TEST_F(SettingsRefresh, AnotherLanguageRepaintsEverything) {
    with_app([](App& app) { app.settings.lang = UiLanguage::Persian; });
    std::vector<Rect> areas = settings_refresh_areas(state, W, H);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].top, 0);
    EXPECT_EQ(areas[0].bottom, H);
}

} // namespace
} // namespace orlu

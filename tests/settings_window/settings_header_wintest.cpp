// The settings window's header as a user sees it, painted into a bitmap in both themes: the
// title, its description, the search box and the theme switch stand out from what lies
// behind them. Pictures
// go next to the test report (settings-header-dark.png, settings-header-light.png).
#include <gtest/gtest.h>

#include <cmath>

#include "island/app.h"
#include "render/wic_canvas.h"
#include "settings_window/settings_painter_win.h"
#include "settings_window/settings_resources_win.h"

namespace orlu {
namespace {

constexpr float W = 840, H = 660;

double luminance(Pixel p) {
    auto linear = [](uint8_t c) {
        double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
}

// The contrast ratio between the lightest and the darkest pixel of a rectangle: the ink of
// what is drawn there against its ground.
double contrast(const WicCanvas& canvas, float x0, float y0, float x1, float y1) {
    double lightest = 0, darkest = 1;
    for (auto y = static_cast<uint32_t>(y0); y < static_cast<uint32_t>(y1); ++y)
        for (auto x = static_cast<uint32_t>(x0); x < static_cast<uint32_t>(x1); ++x) {
            double l = luminance(canvas.at(x, y));
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
        }
    return (lightest + 0.05) / (darkest + 0.05);
}

// The contrast of the lightest ink in a rectangle against the lightest of the ground beside
// it in the same rows (a stretch of the band where nothing is written).
double ink_contrast(const WicCanvas& canvas, std::pair<float, float> ink, std::pair<float, float> ground, float y0,
                    float y1) {
    double lightest_ink = 0, lightest_ground = 0;
    for (auto y = static_cast<uint32_t>(y0); y < static_cast<uint32_t>(y1); ++y) {
        for (auto x = static_cast<uint32_t>(ink.first); x < static_cast<uint32_t>(ink.second); ++x)
            lightest_ink = std::max(lightest_ink, luminance(canvas.at(x, y)));
        for (auto x = static_cast<uint32_t>(ground.first); x < static_cast<uint32_t>(ground.second); ++x)
            lightest_ground = std::max(lightest_ground, luminance(canvas.at(x, y)));
    }
    return (lightest_ink + 0.05) / (lightest_ground + 0.05);
}

void paint_header_picture(WicCanvas& canvas, SettingsTheme theme, UiLanguage language) {
    auto app = std::make_unique<App>();
    app->settings.theme = theme;
    app->settings.lang = language;
    install_app(std::move(app));

    DrawResources& res = canvas.resources();
    SettingsWindowState state;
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
    auto painted = paint_settings_frame(state, canvas.target(), W, H);
    EXPECT_TRUE(painted.is_ok());
    (void)take_app();
}

TEST(SettingsHeader, TitleSearchBoxAndThemeSwitchStandOutInBothThemes) {
    struct Case {
        SettingsTheme theme;
        UiLanguage language;
        const char* picture;
    } cases[] = {
        {SettingsTheme::Dark, UiLanguage::English, "settings-header-dark"},
        {SettingsTheme::Light, UiLanguage::English, "settings-header-light"},
        {SettingsTheme::Light, UiLanguage::Persian, "settings-header-light-fa"},
    };
    for (const Case& c : cases) {
        WicCanvas canvas(static_cast<uint32_t>(W), 160, 1);
        paint_header_picture(canvas, c.theme, c.language);
        canvas.capture(c.picture);
        bool fa = c.language == UiLanguage::Persian;
        auto x = [&](float left, float right) { return fa ? std::pair{W - right, W - left} : std::pair{left, right}; };
        auto [title_left, title_right] = x(260, 420); // "General" / "عمومی" and what follows it
        EXPECT_GE(contrast(canvas, title_left, 86, title_right, 118), 3.0) << c.picture << ": the title";
        auto [search_left, search_right] = x(W - 226, W - 120); // the magnifier and the placeholder
        EXPECT_GE(contrast(canvas, search_left, 90, search_right, 114), 3.0) << c.picture << ": the search box";
        auto [theme_left, theme_right] = x(W - 276, W - 244);
        EXPECT_GE(contrast(canvas, theme_left, 88, theme_right, 116), 3.0) << c.picture << ": the theme switch";
        // The page's description under the title, white on the band as the title is: the band
        // behind it keeps its colour down to the description's last row.
        EXPECT_GE(ink_contrast(canvas, x(260, 560), x(640, 800), 121, 137), 3.0) << c.picture << ": the description";
    }
}

} // namespace
} // namespace orlu

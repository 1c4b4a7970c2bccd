// The settings window's header as a user sees it, painted into a bitmap in both themes: the
// title, its description, the search box and the theme switch stand out from what lies
// behind them. Pictures
// go next to the test report (settings-header-dark.png, settings-header-light.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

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

// Scrolled by `scroll` (60 and more collapse the header), with a Claude Code session in
// `session` when one is given (the miniature island glows then).
void paint_header_picture(WicCanvas& canvas, SettingsTheme theme, UiLanguage language, float scroll = 0,
                          std::optional<SessionState> session = std::nullopt,
                          SettingsPage page = SettingsPage::General) {
    auto app = std::make_unique<App>();
    app->settings.theme = theme;
    app->settings.lang = language;
    if (session) {
        AgentSession live;
        live.id = "s1";
        live.state = *session;
        app->sessions.push_back(live);
    }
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
    state.scroll = scroll; // the scroll spring starts at rest on its first target
    state.page = static_cast<size_t>(page);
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

// The light theme's moon in the theme switch is a crescent, not a disc: its upper right,
// where the bite is, holds far less of the glyph's white than its upper left.
TEST(SettingsHeader, LightThemesMoonIsACrescent) {
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Persian}) {
        WicCanvas canvas(static_cast<uint32_t>(W), 160, 1);
        paint_header_picture(canvas, SettingsTheme::Light, language);
        canvas.capture(language == UiLanguage::Persian ? "settings-moon-fa" : "settings-moon");
        float left = language == UiLanguage::Persian ? 244 : W - 276; // the switch, 32 wide, y 86 to 118
        auto white = [&](float x0, float x1, float y0, float y1) {
            int n = 0;
            for (auto y = static_cast<uint32_t>(y0); y < static_cast<uint32_t>(y1); ++y)
                for (auto x = static_cast<uint32_t>(x0); x < static_cast<uint32_t>(x1); ++x) {
                    Pixel p = canvas.at(x, y);
                    n += std::min({p.r, p.g, p.b}) > 225;
                }
            return n;
        };
        int upper_left = white(left + 8, left + 16, 94, 102), upper_right = white(left + 16, left + 24, 94, 102);
        int lower_left = white(left + 8, left + 16, 102, 110);
        EXPECT_GT(upper_left, 8) << "no moon drawn";
        EXPECT_GT(lower_left, 8) << "no moon drawn";
        EXPECT_LT(upper_right * 2, upper_left) << upper_right << " of " << upper_left;
    }
}

bool same(Pixel a, Pixel b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Once the header has collapsed, the search box and the theme switch stand beside the
// miniature island; its glow stays above them, so that they look the same with and without it.
TEST(SettingsHeader, CollapsedHeadersGlowLeavesTheControlsAlone) {
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Persian}) {
        WicCanvas glowing(static_cast<uint32_t>(W), 100, 1), plain(static_cast<uint32_t>(W), 100, 1);
        paint_header_picture(glowing, SettingsTheme::Dark, language, 300, SessionState::NeedsYou);
        paint_header_picture(plain, SettingsTheme::Dark, language, 300);
        glowing.capture(language == UiLanguage::Persian ? "settings-collapsed-glow-fa" : "settings-collapsed-glow");
        plain.capture(language == UiLanguage::Persian ? "settings-collapsed-plain-fa" : "settings-collapsed-plain");
        bool fa = language == UiLanguage::Persian;
        int differing = 0;
        for (uint32_t y = 26; y < 58; ++y) // the controls of a collapsed header: y 86 − 60 to 118 − 60
            for (float x = W - 276; x < W - 28; ++x) {
                auto at = static_cast<uint32_t>(fa ? W - 1 - x : x);
                differing += !same(glowing.at(at, y), plain.at(at, y));
            }
        EXPECT_EQ(differing, 0);
        // The glow itself is there, beside the miniature island's pill.
        float cx = (260 + W - 28) / 2;
        auto beside_pill = static_cast<uint32_t>(fa ? W - cx - 95 : cx + 95);
        EXPECT_FALSE(same(glowing.at(beside_pill, 24), plain.at(beside_pill, 24)));
    }
}

// The light beam over the Claude Code page's agent card (the card's top at 162, its left at
// 260) fades straight down: bright at the card's top, less bright lower down, all but gone
// near its foot, with no step between. What the beam adds to a row is read against the card
// beside it in the same row (the card's own fill changes only from row to row).
TEST(SettingsAgentCard, LightBeamFadesDownTheCard) {
    WicCanvas canvas(static_cast<uint32_t>(W), static_cast<uint32_t>(H), 1);
    paint_header_picture(canvas, SettingsTheme::Dark, UiLanguage::English, 0, std::nullopt, SettingsPage::ClaudeCode);
    canvas.capture("settings-agent-card-beam");
    constexpr uint32_t x0 = 260, top = 162;
    auto added = [&](uint32_t in, uint32_t beside, uint32_t t) {
        return static_cast<int>(canvas.at(x0 + in, top + t).r) - static_cast<int>(canvas.at(x0 + beside, top + t).r);
    };
    // Above the mascot, between its middle (x0 + 96) and the card beside the beam (x0 + 160).
    int near_top = added(96, 160, 3), lower = added(96, 160, 28);
    // Near the beam's foot, at its left side (the beam reaches x0 + 22 there, the mascot's
    // glow from x0 + 50).
    int near_foot = added(30, 10, 130);
    EXPECT_GE(near_top, 23) << "white at about 0.13 under the card's top edge";
    EXPECT_LE(near_top, 34);
    EXPECT_LT(lower, near_top - 2) << "fading, not flat";
    EXPECT_GT(lower, near_top / 2);
    EXPECT_LE(near_foot, 5) << "nearly gone 130 below the top";
    EXPECT_GE(near_foot, 0);
}

} // namespace
} // namespace orlu

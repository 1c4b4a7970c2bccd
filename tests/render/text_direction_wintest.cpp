// Persian texts that mix numbers, Latin words and Persian words, laid out by DirectWrite in
// the format and direction their painter draws them with, read in the order a Persian reader
// reads them: right to left, each time, version or temperature kept left to right inside.
// The order is checked on where DirectWrite puts each character, not on the text's bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/bidi.h"
#include "core/text.h"
#include "platform/win_strings.h"
#include "render/draw_win.h"
#include "render/glyph_runs.h"
#include "render/home_ui.h"
#include "render/wic_canvas.h"
#include "render/wing_items.h"
#include "settings_window/settings_pages.h"
#include "settings_window/settings_resources_win.h"

namespace orlu {
namespace {

class NoFacts final : public SettingsFacts {
  public:
    bool starts_with_windows() override { return false; }
    std::vector<MonitorFact> monitors() override { return {}; }
    std::optional<std::vector<std::string>> ocr_languages() override { return std::vector<std::string>{}; }
    AgentHooks claude_hooks() override { return {}; }
    AgentHooks codex_hooks() override { return {}; }
    bool codex_found() override { return false; }
    bool notification_access_allowed() override { return false; }
    std::vector<NotifyAppFact> notify_apps() override { return {}; }
    WeatherFacts weather() override { return {}; }
    std::string data_folder() override { return "C:\\Orlu"; }
};

// A laid-out text and where each of its characters stands, from the glyph runs DirectWrite
// draws it in (Wine has no hit testing of text positions).
struct Laid {
    std::wstring text; // as DirectWrite got it, isolates and marks included
    ComPtr<IDWriteTextLayout> layout;
    IDWriteFontCollection* collection = nullptr;

    // The middle of the n-th (from 0) occurrence of the character, in layout units; NaN
    // when the text has no such character or nothing draws it. A run of odd bidi level
    // runs leftward from its origin; the characters of a run are taken as evenly wide.
    float centre_of(char32_t c, size_t n = 0) const {
        const float none = std::numeric_limits<float>::quiet_NaN();
        std::wstring wanted = to_wide(encode_utf8(c));
        size_t at = text.find(wanted);
        while (at != std::wstring::npos && n-- > 0)
            at = text.find(wanted, at + 1);
        if (at == std::wstring::npos || !layout) return none;
        GlyphRunRecorder recorder;
        recorder.collection = collection;
        EXPECT_HRESULT_SUCCEEDED(layout->Draw(nullptr, &recorder, 0, 0));
        for (const auto& run : recorder.runs) {
            if (!run.holds(static_cast<uint32_t>(at)) || run.text_length == 0) continue;
            float share = run.advance * (static_cast<float>(at - run.text_position) + 0.5f) /
                          static_cast<float>(run.text_length);
            return run.right_to_left ? run.origin_x - share : run.origin_x + share;
        }
        return none;
    }
};

// Which character of the text stands left of which other: the reading order of a case.
struct LeftOf {
    char32_t left;
    char32_t right;
    size_t left_occurrence = 0;
    size_t right_occurrence = 0;
};

void expect_order(const Laid& laid, std::initializer_list<LeftOf> order, const std::string& what) {
    for (const LeftOf& pair : order) {
        float left = laid.centre_of(pair.left, pair.left_occurrence);
        float right = laid.centre_of(pair.right, pair.right_occurrence);
        ASSERT_FALSE(std::isnan(left) || std::isnan(right)) << what << ": " << to_utf8(laid.text);
        EXPECT_LT(left, right) << what << ": U+" << std::hex << static_cast<uint32_t>(pair.left)
                               << " should stand left of U+" << static_cast<uint32_t>(pair.right) << " in "
                               << to_utf8(laid.text);
    }
}

class TextDirection : public testing::Test {
  protected:
    void SetUp() override {
        auto fa = create_settings_text_formats(factory(), true);
        ASSERT_TRUE(fa.is_ok());
        settings_fa = fa.release_value();
    }
    IDWriteFactory* factory() { return canvas.resources().dwrite_factory.get(); }
    // As the island's text drawer lays a text out in a style.
    Laid island(std::string_view text, TextStyle style) {
        Laid laid{drawn_text(text, runs_right_to_left(text, style)),
                  island_text_layout(canvas.resources(), text, style, 240, 30), font_collection(factory())};
        EXPECT_TRUE(laid.layout) << text;
        return laid;
    }
    // As the Persian settings window draws a text in one of its slots.
    Laid settings(std::string_view text, size_t slot) {
        Laid laid{drawn_text(text, true), {}, font_collection(factory())};
        EXPECT_HRESULT_SUCCEEDED(
            factory()->CreateTextLayout(laid.text.c_str(), static_cast<UINT32>(laid.text.size()),
                                        settings_fa[slot].get(), 300, 30, laid.layout.put()));
        return laid;
    }
    WicCanvas canvas{16, 16, 1};
    SettingsFormats settings_fa;
};

constexpr char32_t FA_0 = 0x06F0; // Persian digits are FA_0 + n
constexpr char32_t QAF = 0x0642;  // the first letter of "ق.ظ", the morning marker

// The wing's 12-hour clock, "۳:۳۷ ق.ظ": the time first from the right, its hours left of its
// minutes, then the marker on its left; in every wing style, on either side.
TEST_F(TextDirection, PersianTwelveHourClockOnTheWingReadsTimeThenMarker) {
    WingSources sources;
    sources.language = UiLanguage::Persian;
    sources.clock = ClockFormat::Hour12;
    sources.now = LocalTime{.year = 2026, .month = 12, .day = 17, .hour = 3, .minute = 48};
    std::string text = rest_item_content(sources, RestItem::Time, 1).text;
    ASSERT_EQ(strip_isolates(text), "\u06F3:\u06F4\u06F8 \u0642.\u0638");
    for (TextStyle style : {TextStyle::CompactLeft, TextStyle::CompactRight, TextStyle::CompactLeftSmall,
                            TextStyle::CompactRightSmall})
        expect_order(island(text, style), {{QAF, FA_0 + 3}, {FA_0 + 3, FA_0 + 4}, {FA_0 + 4, FA_0 + 8}},
                     "style " + std::to_string(static_cast<int>(style)));
}

// The Home tile's line: the city, then the lowest, then the highest, from the right in
// Persian and from the left in English with Persian digits.
TEST_F(TextDirection, WeatherTileLineReadsCityThenLowestThenHighest) {
    StatusSnapshot status;
    status.weather = WeatherReport{"Tehran", 9, 14, 3, 116, true};
    {
        HomeLanguage lang{UiLanguage::Persian, true};
        WeatherTileText text = weather_tile_text(status, "Tehran", lang);
        // From the right: "Tehran"، ۳° / ۱۴°
        expect_order(island(text.line, weather_line_style(text, lang)),
                     {{FA_0 + 3, 'T'}, {FA_0 + 1, FA_0 + 3}}, "Persian");
    }
    {
        HomeLanguage lang{UiLanguage::English, true};
        WeatherTileText text = weather_tile_text(status, "Tehran", lang);
        // From the left: Tehran · ۳° / ۱۴°
        expect_order(island(text.line, weather_line_style(text, lang)),
                     {{'T', FA_0 + 3}, {FA_0 + 3, FA_0 + 1}}, "English with Persian digits");
    }
    status.weather = WeatherReport{"\u062A\u0647\u0631\u0627\u0646", 9, 14, 3, 116, true}; // تهران
    HomeLanguage lang{UiLanguage::Persian, true};
    WeatherTileText text = weather_tile_text(status, "x", lang);
    expect_order(island(text.line, weather_line_style(text, lang)),
                 {{FA_0 + 3, 0x062A}, {FA_0 + 1, FA_0 + 3}}, "Persian city");
}

// The settings window's weather row, "۲۵°، ۳° / ۱۴°": now, then the lowest, then the highest,
// from the right.
TEST_F(TextDirection, SettingsWeatherReadsNowThenLowestThenHighest) {
    std::string text = weather_now_text(UiLanguage::Persian, "Tehran", {WeatherReportFact{25, 3, 14}, ""});
    expect_order(settings(text, 6), {{FA_0 + 3, FA_0 + 2}, {FA_0 + 4, FA_0 + 3}, {FA_0 + 1, FA_0 + 4}},
                 "now");
}

// The About page's version in Persian reads "v0.2.0", its letter first.
TEST_F(TextDirection, AboutVersionReadsLeftToRightInPersian) {
    Settings s;
    s.lang = UiLanguage::Persian;
    NoFacts facts;
    std::vector<SettingsSection> sections = build_settings_page(14, s, facts, {}, "", "2026-12-17");
    const InfoControl* version = nullptr;
    for (const SettingsSection& section : sections)
        for (const SettingsRow& row : section.rows)
            if (const auto* info = std::get_if<InfoControl>(&row.control); info && row.title == "Orlu")
                version = info;
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(strip_isolates(version->value), "v0.2.0");
    expect_order(settings(version->value, 6), {{'v', '0'}, {'0', '2'}, {'2', '0', 0, 1}}, "version");
}

} // namespace
} // namespace orlu

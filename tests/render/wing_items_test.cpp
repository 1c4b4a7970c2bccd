#include "render/wing_items.h"

#include <gtest/gtest.h>

#include "render/fake_measurer.h"
#include "render/weather.h"

namespace orlu {
namespace {

WingSources at(int hour, int minute) {
    WingSources s;
    s.now.hour = hour;
    s.now.minute = minute;
    return s;
}

TEST(FormatClock, TwelveAndTwentyFourHoursInBothLanguages) {
    struct Case {
        int hour, minute;
        ClockFormat format;
        bool locale_24h;
        UiLanguage language;
        bool fa_digits;
        const char* time;
        const char* marker; // nullptr: none
    };
    const auto EN = UiLanguage::English;
    const auto FA = UiLanguage::Persian;
    const Case cases[] = {
        {0, 5, ClockFormat::Hour12, true, EN, false, "12:05", "AM"},
        {12, 30, ClockFormat::Hour12, true, EN, false, "12:30", "PM"},
        {11, 59, ClockFormat::Hour12, true, EN, false, "11:59", "AM"},
        {9, 5, ClockFormat::Hour24, false, EN, false, "09:05", nullptr},
        {23, 0, ClockFormat::Auto, true, EN, false, "23:00", nullptr},
        {23, 0, ClockFormat::Auto, false, EN, false, "11:00", "PM"},
        {14, 7, ClockFormat::Hour12, true, FA, false, "\u06F2:\u06F0\u06F7", "\u0628.\u0638"},
        {8, 15, ClockFormat::Hour12, true, FA, false, "\u06F8:\u06F1\u06F5", "\u0642.\u0638"},
        {9, 5, ClockFormat::Hour24, true, EN, true, "\u06F0\u06F9:\u06F0\u06F5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        WingSources s = at(c.hour, c.minute);
        s.clock = c.format;
        s.locale_24h = c.locale_24h;
        s.language = c.language;
        s.fa_digits = c.fa_digits;
        ClockText clock = format_clock(s);
        EXPECT_EQ(clock.time, c.time);
        if (c.marker) {
            EXPECT_EQ(clock.marker, std::optional<std::string>(c.marker));
        } else {
            EXPECT_FALSE(clock.marker.has_value());
        }
    }
    // The item joins the marker with a space.
    WingSources s = at(14, 7);
    s.clock = ClockFormat::Hour12;
    EXPECT_EQ(rest_item_content(s, RestItem::Time, 1).text, "2:07 PM");
}

TEST(RestItems, BatteryLevelGlyphAndColour) {
    using Kind = BatteryState::Kind;
    const Colour RED = rgb255(255, 69, 58);
    const Colour GREEN = rgb255(52, 199, 89);
    struct Case {
        BatteryState battery;
        char32_t glyph;
        Colour colour;
        const char* text;
    };
    const Case cases[] = {
        {{Kind::OnBattery, 4}, 0xEBA0, RED, "4%"},
        {{Kind::Charging, 95}, 0xEBB5, GREEN, "95%"},
        {{Kind::OnBattery, 15}, 0xEBA2, RED, "15%"},
        {{Kind::OnBattery, 16}, 0xEBA2, WHITE, "16%"},
        {{Kind::OnBattery, 100}, 0xEBAA, WHITE, "100%"},
        {{Kind::Charging, 5}, 0xEBAC, GREEN, "5%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WingSources s;
        s.battery = c.battery;
        RestItemContent content = rest_item_content(s, RestItem::Battery, 0.5f);
        EXPECT_EQ(content.glyph, std::optional<std::string>(encode_utf8(c.glyph)));
        EXPECT_EQ(content.colour, c.colour);
        EXPECT_EQ(content.text, c.text);
        EXPECT_EQ(content.alpha, 0.5f);
    }
    WingSources none;
    RestItemContent dash = rest_item_content(none, RestItem::Battery, 1);
    EXPECT_EQ(dash.text, "\u2014");
    EXPECT_FALSE(dash.glyph.has_value());
}

TEST(RestItems, LoadTextsFollowTheDigitRule) {
    WingSources s;
    s.cpu_percent = 24.5f; // rounds half to even
    s.memory_load = 61;
    EXPECT_EQ(rest_item_content(s, RestItem::Cpu, 1).text, "CPU 24%");
    EXPECT_EQ(rest_item_content(s, RestItem::Ram, 1).text, "RAM 61%");
    s.language = UiLanguage::Persian;
    EXPECT_EQ(rest_item_content(s, RestItem::Ram, 1).text, "RAM 61%"); // Latin letters keep ASCII digits
    s.battery = {BatteryState::Kind::OnBattery, 25};
    EXPECT_EQ(rest_item_content(s, RestItem::Battery, 1).text, "\u06F2\u06F5%");
    s.fa_digits = true;
    EXPECT_EQ(rest_item_content(s, RestItem::Ram, 1).text, "RAM \u06F6\u06F1%");
}

TEST(RestItems, WidthsAndRows) {
    FakeMeasurer m;
    WingSources s = at(9, 5);
    s.clock = ClockFormat::Hour24;
    s.cpu_percent = 7;
    // "09:05": five characters at 6.5 = 32.5, rounded up, plus 1.
    EXPECT_EQ(rest_item_width(s, RestItem::Time, false, m), 34);
    EXPECT_EQ(rest_item_width(s, RestItem::None, false, m), 0);
    EXPECT_FLOAT_EQ(rest_item_width(s, RestItem::Wifi, true, m), 18 * 0.84f);
    EXPECT_FLOAT_EQ(rest_item_width(s, RestItem::Bluetooth, false, m), 18);
    s.first_device_battery = 80;
    EXPECT_FLOAT_EQ(rest_item_width(s, RestItem::Bluetooth, false, m), 20 + 21 + 1); // "80%"
    s.weather = WeatherReading{21.5f, 113, true};
    EXPECT_EQ(weather_text(s), std::optional<std::string>("22\u00B0"));
    s.battery = {BatteryState::Kind::OnBattery, 50};
    // In a row: "50%" at 5.5 = 16.5 → 17, plus the glyph's 21 × 0.84, plus 1.
    EXPECT_FLOAT_EQ(rest_item_width(s, RestItem::Battery, true, m), 17 + 21 * 0.84f + 1);

    const RestItem two[] = {RestItem::Time, RestItem::Ram};
    s.memory_load = 40; // "RAM 40%": 7 × 5.5 = 38.5 → 39
    EXPECT_FLOAT_EQ(rest_row_width(s, two, m), 28 + 1 + 9 + 39 + 1); // "09:05" 27.5 → 28
    const RestItem only_none[] = {RestItem::None};
    EXPECT_EQ(rest_row_width(s, only_none, m), 0);
    EXPECT_EQ(rest_row_width(s, {}, m), 0);
}

TEST(RestItems, RowsGrowOutwardFromTheWingsInnerEdge) {
    FakeMeasurer m;
    WingSources s = at(9, 5);
    s.clock = ClockFormat::Hour24;
    s.memory_load = 40;
    const RestItem items[] = {RestItem::Time, RestItem::None, RestItem::Wifi};
    Rect left_wing{208, 0, 250, 34};
    RestRowLayout left = layout_rest_items(s, items, left_wing, WingSide::Left, m);
    EXPECT_EQ(left.scale, 0.84f);
    EXPECT_EQ(left.text_style, TextStyle::CompactLeftSmall);
    EXPECT_EQ(left.glyph_style, TextStyle::CompactGlyph);
    ASSERT_EQ(left.items.size(), 2u); // None takes no room
    EXPECT_EQ(left.items[0].x0, 208);
    EXPECT_EQ(left.items[0].x1, 208 + 29);
    EXPECT_EQ(left.items[1].x0, 208 + 29 + 9);
    EXPECT_FLOAT_EQ(left.items[1].icon_x, 208 + 38 + 9 * 0.84f);

    Rect right_wing{290, 0, 332, 34};
    const RestItem one[] = {RestItem::Ram};
    RestRowLayout right = layout_rest_items(s, one, right_wing, WingSide::Right, m);
    EXPECT_EQ(right.scale, 1);
    EXPECT_EQ(right.text_style, TextStyle::CompactRight);
    EXPECT_EQ(right.glyph_style, TextStyle::Icon13);
    ASSERT_EQ(right.items.size(), 1u);
    EXPECT_EQ(right.items[0].x1, 332);
    EXPECT_EQ(right.items[0].x0, 332 - (46 + 1)); // "RAM 40%" 45.5 → 46
}

TEST(RestItems, NetworkIconFollowsTheLink) {
    WingSources s;
    EXPECT_EQ(wifi_icon_key(s), "i-wifi");
    s.wifi_radio = RadioState::Off;
    EXPECT_EQ(wifi_icon_key(s), "i-wifi-off");
    s.network_up = true;
    EXPECT_EQ(wifi_icon_key(s), "i-ether");
    s.network_wifi = true;
    EXPECT_EQ(wifi_icon_key(s), "i-wifi-off");
}

TEST(WeatherIconKind, CodesByValueAndRange) {
    using W = WeatherKind;
    const std::pair<uint32_t, W> cases[] = {
        {113, W::Sun},     {116, W::PartlyCloudy}, {119, W::Cloud},   {122, W::Cloud},  {143, W::Fog},
        {248, W::Fog},     {260, W::Fog},          {176, W::Rain},    {263, W::Rain},   {314, W::Rain},
        {353, W::Rain},    {359, W::Rain},         {179, W::Snow},    {227, W::Snow},   {317, W::Snow},
        {338, W::Snow},    {350, W::Snow},         {362, W::Snow},    {377, W::Snow},   {200, W::Thunder},
        {386, W::Thunder}, {395, W::Thunder},      {351, W::Cloud},   {0, W::Cloud},    {378, W::Cloud},
        {262, W::Cloud},   {339, W::Cloud},
    };
    for (auto [code, kind] : cases) EXPECT_EQ(weather_icon_kind(code), kind) << code;
}

} // namespace
} // namespace orlu

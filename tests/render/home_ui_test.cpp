#include "core/bidi.h"
#include "render/home_ui.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

const HomeLanguage EN{UiLanguage::English, false};
const HomeLanguage FA{UiLanguage::Persian, false};

TEST(HomeTexts, WifiTileValue) {
    StatusSnapshot s;
    EXPECT_EQ(wifi_value(s, EN), "\u2014"); // no radio, no link
    s.wifi = RadioState::Off;
    EXPECT_EQ(wifi_value(s, EN), "Off");
    EXPECT_EQ(wifi_value(s, FA), "\u062E\u0627\u0645\u0648\u0634");
    EXPECT_EQ(wifi_icon(s), "i-wifi-off");
    s.wifi = RadioState::On;
    EXPECT_EQ(wifi_value(s, EN), "Not connected");
    EXPECT_EQ(wifi_value(s, FA), "\u0648\u0635\u0644 \u0646\u06CC\u0633\u062A");
    s.network = NetworkLink{"", true, 2};
    EXPECT_EQ(wifi_value(s, EN), "Not connected"); // a Wi-Fi link without a name
    s.network = NetworkLink{"Home 5G", true, 4};
    EXPECT_EQ(wifi_value(s, EN), "Home 5G");
    s.network = NetworkLink{"Ethernet 2", false, 0};
    EXPECT_EQ(wifi_value(s, EN), "Wired \u00B7 Ethernet 2");
    EXPECT_EQ(wifi_value(s, FA), "\u0633\u06CC\u0645\u06CC\u060C Ethernet 2");
    EXPECT_EQ(wifi_icon(s), "i-wifi");
}

TEST(HomeTexts, BluetoothTileValue) {
    StatusSnapshot s;
    EXPECT_EQ(bluetooth_value(s, EN), "\u2014");
    s.bluetooth = RadioState::On;
    EXPECT_EQ(bluetooth_value(s, EN), "On");
    EXPECT_EQ(bluetooth_value(s, FA), "\u0631\u0648\u0634\u0646");
    s.devices = {{"Buds Pro", std::nullopt}, {"Mouse", 50}};
    EXPECT_EQ(bluetooth_value(s, EN), "Buds Pro");
    s.devices[0].battery = 75;
    EXPECT_EQ(bluetooth_value(s, EN), "Buds Pro \u00B7 75%");
    EXPECT_EQ(bluetooth_value(s, FA), "Buds Pro\u060C \u06F7\u06F5%");
    EXPECT_EQ(bluetooth_value(s, HomeLanguage{UiLanguage::English, true}), "Buds Pro \u00B7 \u06F7\u06F5%");
    EXPECT_EQ(bluetooth_title(FA), "\u0628\u0644\u0648\u062A\u0648\u062B");
}

TEST(HomeTexts, WeatherTile) {
    StatusSnapshot s;
    EXPECT_EQ(weather_tile_text(s, "  ", EN).hint, "Set your city in Settings");
    EXPECT_EQ(weather_tile_text(s, "Tehran", EN).hint, "Looking it up\u2026");
    s.weather_note = "offline";
    EXPECT_EQ(weather_tile_text(s, "Tehran", EN).hint, "Looking it up\u2026");
    s.weather_note = "not found";
    EXPECT_EQ(weather_tile_text(s, "Tehran", EN).hint, "City not found");
    EXPECT_EQ(weather_tile_text(s, "Tehran", FA).hint, "\u0634\u0647\u0631 \u067E\u06CC\u062F\u0627 \u0646\u0634\u062F");
    EXPECT_EQ(weather_tile_text(s, "Tehran", EN).title, "Weather");

    s.weather = WeatherReport{"Tehran", 12.5f, 14, 3.5f, 116, true};
    WeatherTileText text = weather_tile_text(s, "Tehran", EN);
    EXPECT_TRUE(text.report);
    EXPECT_EQ(text.temperature, "12\u00B0"); // half to even
    EXPECT_EQ(text.line, "Tehran  \u00B7  4\u00B0 / 14\u00B0");
    s.weather = WeatherReport{"\u062A\u0647\u0631\u0627\u0646", -0.4f, 2, -3, 113, false};
    text = weather_tile_text(s, "x", FA);
    EXPECT_EQ(text.temperature, "\u06F0\u00B0");
    EXPECT_EQ(strip_isolates(text.line), "\u062A\u0647\u0631\u0627\u0646\u060C  -\u06F3\u00B0 / \u06F2\u00B0");
}

// Persian texts as standard orthography writes them, with their zero-width non-joiners.
TEST(HomeTexts, PersianTextsKeepTheirZeroWidthNonJoiners) {
    StatusSnapshot s;
    EXPECT_EQ(weather_tile_text(s, "", FA).title, "\u0622\u0628\u200C\u0648\u0647\u0648\u0627"); // آب‌وهوا
    EXPECT_EQ(weather_tile_text(s, "", FA).hint,
              "\u0634\u0647\u0631\u062A\u0627\u0646 \u0631\u0627 \u062F\u0631 \u062A\u0646\u0638\u06CC\u0645\u0627\u062A "
              "\u0628\u0646\u0648\u06CC\u0633\u06CC\u062F");
    EXPECT_EQ(home_title(FA), "\u062E\u0627\u0646\u0647");
}

TEST(HomeTexts, RingColoursAndValues) {
    EXPECT_EQ(ring_colour(59.9f), (Colour{0.35f, 0.85f, 0.55f, 1}));
    EXPECT_EQ(ring_colour(60), (Colour{1.0f, 0.72f, 0.20f, 1}));
    EXPECT_EQ(ring_colour(85), (Colour{1.0f, 0.36f, 0.33f, 1}));
    EXPECT_EQ(percent_text(42.5f, EN), "42%");
    EXPECT_EQ(percent_text(43.5f, EN), "44%");
    EXPECT_EQ(percent_text(7, FA), "\u06F7%");
}

} // namespace
} // namespace orlu

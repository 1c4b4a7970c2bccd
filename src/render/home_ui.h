#pragma once
// The Home page's words and numbers: the Wi-Fi and Bluetooth tiles' values, the weather
// tile's lines and the stats rings' colours, in English and Persian.
// Pure; any thread.
#include <optional>
#include <string>

#include "core/i18n.h"
#include "feeds/status.h"
#include "render/colour.h"
#include "render/text_styles.h"

namespace orlu {

struct HomeLanguage {
    UiLanguage language = UiLanguage::English;
    bool fa_digits = false; // the "fa_digits" setting
};

inline constexpr std::string_view HOME_TITLE_EN = "Home";
inline constexpr std::string_view HOME_TITLE_FA = "\u062E\u0627\u0646\u0647";

std::string home_title(const HomeLanguage& lang);
std::string wifi_value(const StatusSnapshot& status, const HomeLanguage& lang);
std::string bluetooth_value(const StatusSnapshot& status, const HomeLanguage& lang);
std::string bluetooth_title(const HomeLanguage& lang);
// "i-wifi-off" while the Wi-Fi radio is known to be off, else "i-wifi".
std::string_view wifi_icon(const StatusSnapshot& status);

// "{:.0}" of a temperature or percentage: rounded half to even, written without a sign
// for a rounded zero.
std::string whole_number(float value);

struct WeatherTileText {
    bool report = false;
    std::string temperature; // with a report: "13°"
    std::string line;        // with a report: "Tehran  ·  8° / 17°" (minimum first, in Persian too)
    std::string title;       // without: "Weather"
    std::string hint;        // without: set your city / not found / looking it up
};
WeatherTileText weather_tile_text(const StatusSnapshot& status, std::string_view city_setting,
                                  const HomeLanguage& lang);
// The style of the report's line: the Persian caption in Persian or for a line that starts
// in Persian script, else the Latin one (Persian digits alone do not turn an English line
// round).
TextStyle weather_line_style(const WeatherTileText& text, const HomeLanguage& lang);
// Where the hint is drawn across the weather tile (98 to 265), in island units: from beside
// the icon to the tile's edge, so that the longest hint ("شهرتان را در تنظیمات بنویسید", about
// 123 units) is read whole.
inline constexpr float WEATHER_HINT_LEFT = 137;
inline constexpr float WEATHER_HINT_RIGHT = 261;
// The left edge of the weather tile's title and of the hint under it, which start together
// (both languages draw these texts from the left): 144, beside the icon as on the other
// tiles, and in Persian, whose hint is the longest, at WEATHER_HINT_LEFT.
float weather_text_left(UiLanguage language);

// Red from 85, amber from 60, else green.
Colour ring_colour(float value);
std::string percent_text(float value, const HomeLanguage& lang);

} // namespace orlu

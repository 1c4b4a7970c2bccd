#pragma once
// The collapsed island's status items: what each RestItem shows, how wide it is, and
// where a row's items stand from the wing's inner edge outwards.
#include "feeds/sysinfo.h"
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/i18n.h"
#include "feeds/status.h" // RadioState
#include "render/colour.h"
#include "render/geometry.h"
#include "render/island_types.h"
#include "render/text_measure.h"

namespace orlu {

struct WeatherReading {
    float temp_c = 0;
    uint32_t code = 0;
    bool is_day = true;
};

// Everything the status items read, copied once per frame from the settings, the system
// sample and the status snapshot.
struct WingSources {
    LocalTime now{};
    ClockFormat clock = ClockFormat::Auto;
    bool locale_24h = true;
    UiLanguage language = UiLanguage::English;
    bool fa_digits = false;

    float cpu_percent = 0;
    uint32_t memory_load = 0;
    BatteryState battery{};

    bool network_up = false;
    bool network_wifi = false;
    RadioState wifi_radio = RadioState::Unknown;
    RadioState bluetooth_radio = RadioState::Unknown;
    size_t device_count = 0;
    std::optional<uint8_t> first_device_battery;
    std::optional<WeatherReading> weather;
};

// The digit rule: Persian digits when "fa_digits" is on, or when the interface is Persian
// and the text holds no ASCII letter.
std::string localized_digits(const WingSources& sources, std::string text);

struct ClockText {
    std::string time;
    std::optional<std::string> marker; // "AM"/"PM" or their Persian twins, 12-hour only
};
ClockText format_clock(const WingSources& sources);

struct RestItemContent {
    std::string text;
    std::optional<std::string> glyph; // one Segoe Fluent Icons character
    Colour colour = WHITE;            // the glyph's
    float alpha = 1;
};
RestItemContent rest_item_content(const WingSources& sources, RestItem kind, float alpha);

// The battery glyph of a level 0..10: U+EBA0 + level on battery, U+EBAB + level charging.
char32_t battery_glyph(const BatteryState& battery);
Colour battery_colour(const BatteryState& battery);

// 0 means the item takes no room.
float rest_item_width(const WingSources& sources, RestItem kind, bool in_row, const TextMeasurer& measurer);
float rest_row_width(const WingSources& sources, std::span<const RestItem> items, const TextMeasurer& measurer);

enum class WingSide : uint8_t { Left, Right };

struct RestItemPlacement {
    RestItem kind = RestItem::None;
    float x0 = 0, x1 = 0;        // the item's span
    float icon_x = 0;            // centre of its icon
    float text_x0 = 0, text_x1 = 0; // the text box beside the icon
    float glyph_x0 = 0, glyph_x1 = 0; // the battery glyph's box
};

struct RestRowLayout {
    float scale = 1; // 1 for one item, 0.84 in a row of two or more
    TextStyle text_style = TextStyle::CompactLeft;
    TextStyle glyph_style = TextStyle::Icon13;
    std::vector<RestItemPlacement> items; // only items that take room
};
RestRowLayout layout_rest_items(const WingSources& sources, std::span<const RestItem> items, const Rect& wing,
                                WingSide side, const TextMeasurer& measurer);

// The texts the Wi-Fi-less items show beside their icon.
std::optional<std::string> bluetooth_text(const WingSources& sources);
std::optional<std::string> weather_text(const WingSources& sources);

// The Wi-Fi item's icon key.
std::string_view wifi_icon_key(const WingSources& sources);

} // namespace orlu

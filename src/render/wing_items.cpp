/*
 * Turns one WingSources snapshot into the texts, glyphs, widths and positions of the status items.
 * Content is formatted first, its text is measured to give a width, and the widths are then summed
 * for the row or laid out one after another. The sum and the layout must use the same widths, gap
 * and row scale, or the room reserved would not match the items placed in it.
 */
#include "render/wing_items.h"

#include <cmath>
#include <cstdio>

#include "core/jalali.h"
#include "core/text.h"

namespace orlu {

namespace {

// Shared by rest_row_width and layout_rest_items, which must agree on it.
constexpr float ROW_GAP = 9;

std::string printf_string(const char* format, double value) {
    char buffer[64];
    // snprintf returns the full length wanted, not the length written, so a result must stay under
    // 64 characters. The callers pass floats, whose longest %.0f form is 39 digits and a sign,
    // which fits. A negative return gives an empty text.
    int n = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string two_digits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

float row_scale(bool in_row) { return in_row ? 0.84f : 1.0f; }

TextStyle text_style_for(bool in_row, WingSide side) {
    if (side == WingSide::Left) return in_row ? TextStyle::CompactLeftSmall : TextStyle::CompactLeft;
    return in_row ? TextStyle::CompactRightSmall : TextStyle::CompactRight;
}

// Measures with the Left style for both wings, since rest_item_width is not told the side. This
// holds as long as the Left and Right styles give a text the same width.
float text_room(const TextMeasurer& measurer, const std::string& text, bool in_row) {
    return std::ceil(measurer.text_width(text, text_style_for(in_row, WingSide::Left)));
}

} // namespace

std::string localized_digits(const WingSources& sources, std::string text) {
    return localize_digits(std::move(text), sources.language,
                           sources.fa_digits ? PersianDigits::On : PersianDigits::Off);
}

ClockText format_clock(const WingSources& sources) {
    bool twelve = sources.clock == ClockFormat::Hour12 || (sources.clock == ClockFormat::Auto && !sources.locale_24h);
    bool persian = sources.language == UiLanguage::Persian;
    int hour = sources.now.hour;
    ClockText clock;
    if (twelve) {
        // Hours 0 and 12 both show as 12, and 13 shows as 1: five past midnight is "12:05" with
        // the morning marker.
        int h = hour % 12 == 0 ? 12 : hour % 12;
        clock.time = std::to_string(h) + ":" + two_digits(sources.now.minute);
        bool morning = hour < 12;
        clock.marker = persian ? (morning ? "ق.ظ" : "ب.ظ") : (morning ? "AM" : "PM");
    } else {
        clock.time = two_digits(hour) + ":" + two_digits(sources.now.minute);
    }
    // The digits are settled here, so rest_item_content joins time and marker without calling
    // localized_digits.
    if (persian || sources.fa_digits) clock.time = persian_digits(clock.time);
    return clock;
}

char32_t battery_glyph(const BatteryState& battery) {
    // Rounds to the nearest ten and caps at 10: 55 percent gives level 6, which is U+EBA6 on
    // battery and U+EBB1 while charging.
    int level = std::min((battery.percent + 5) / 10, 10);
    char32_t base = battery.kind == BatteryState::Kind::Charging ? 0xEBAB : 0xEBA0;
    return base + static_cast<char32_t>(level);
}

Colour battery_colour(const BatteryState& battery) {
    // Charging is tested first, so a battery at 10 percent on the charger is green, not red.
    if (battery.kind == BatteryState::Kind::Charging) return rgb255(52, 199, 89);
    if (battery.percent <= 15) return rgb255(255, 69, 58);
    return WHITE;
}

// Fills in only the items made of text or a battery glyph. The icon items come back empty, and
// rest_item_width handles them before it calls this.
RestItemContent rest_item_content(const WingSources& sources, RestItem kind, float alpha) {
    RestItemContent content;
    content.alpha = alpha;
    switch (kind) {
    case RestItem::Time: {
        ClockText clock = format_clock(sources);
        content.text = clock.marker ? clock.time + " " + *clock.marker : clock.time;
        break;
    }
    case RestItem::Battery:
        if (sources.battery.kind == BatteryState::Kind::NoBattery) {
            content.text = "\u2014";
            break;
        }
        content.glyph = encode_utf8(battery_glyph(sources.battery));
        content.colour = battery_colour(sources.battery);
        content.text = localized_digits(sources, std::to_string(sources.battery.percent) + "%");
        break;
    case RestItem::Cpu:
        // %.0f rounds half to even, as the clock and the other items do.
        content.text = localized_digits(sources, printf_string("CPU %.0f%%", sources.cpu_percent));
        break;
    case RestItem::Ram:
        content.text = localized_digits(sources, "RAM " + std::to_string(sources.memory_load) + "%");
        break;
    case RestItem::None:
    case RestItem::Wifi:
    case RestItem::Bluetooth:
    case RestItem::Weather:
        break;
    }
    return content;
}

std::optional<std::string> bluetooth_text(const WingSources& sources) {
    if (!sources.first_device_battery) return std::nullopt;
    return localized_digits(sources, std::to_string(*sources.first_device_battery) + "%");
}

std::optional<std::string> weather_text(const WingSources& sources) {
    if (!sources.weather) return std::nullopt;
    return localized_digits(sources, printf_string("%.0f", sources.weather->temp_c) + "\u00B0");
}

std::string_view wifi_icon_key(const WingSources& sources) {
    // A live connection that is not Wi-Fi wins over the radio state, so the wired icon shows even
    // with the radio off.
    if (sources.network_up && !sources.network_wifi) return "i-ether";
    if (sources.wifi_radio == RadioState::Off) return "i-wifi-off";
    return "i-wifi";
}

float rest_item_width(const WingSources& sources, RestItem kind, bool in_row, const TextMeasurer& measurer) {
    float e = row_scale(in_row);
    auto with_icon = [&](const std::optional<std::string>& text) {
        // An icon takes 18 units, and a text beside it starts at 21. A text 30 wide needs 30 + 21
        // + 1 = 52 alone, or 30 + 17.64 + 1 = 48.64 in a row.
        if (!text) return 18 * e;
        return text_room(measurer, *text, in_row) + 21 * e + 1;
    };
    switch (kind) {
    case RestItem::Wifi: return 18 * e;
    case RestItem::Bluetooth: return with_icon(bluetooth_text(sources));
    case RestItem::Weather: return with_icon(weather_text(sources));
    default: break;
    }
    RestItemContent content = rest_item_content(sources, kind, 1);
    if (content.text.empty() && !content.glyph) return 0;
    float width = content.text.empty() ? 0 : text_room(measurer, content.text, in_row);
    if (content.glyph) width += 21 * e;
    return width + 1;
}

float rest_row_width(const WingSources& sources, std::span<const RestItem> items, const TextMeasurer& measurer) {
    // Counts the items asked for, including those that turn out to take no room; layout_rest_items
    // decides the same way, so both use one scale.
    bool in_row = items.size() >= 2;
    float total = 0;
    int counted = 0;
    for (RestItem item : items) {
        float w = rest_item_width(sources, item, in_row, measurer);
        if (w <= 0) continue;
        total += w;
        ++counted;
    }
    // Gaps stand only between items that take room: widths 40, 0 and 30 give 40 + 30 + 9 = 79.
    return counted > 0 ? total + ROW_GAP * static_cast<float>(counted - 1) : 0;
}

// Walks the items from the wing's left edge rightwards, or from its right edge leftwards with each
// item mirrored. On the right, with x = 200, scale 1 and a width of 40, the item spans 160 to 200,
// its icon is centred at 191, its text ends at 179, and the next item starts from 151.
RestRowLayout layout_rest_items(const WingSources& sources, std::span<const RestItem> items, const Rect& wing,
                                WingSide side, const TextMeasurer& measurer) {
    bool in_row = items.size() >= 2;
    float e = row_scale(in_row);
    RestRowLayout row;
    row.scale = e;
    row.text_style = text_style_for(in_row, side);
    row.glyph_style = in_row ? TextStyle::CompactGlyph : TextStyle::Icon13;
    bool left = side == WingSide::Left;
    float x = left ? wing.left : wing.right;
    for (RestItem item : items) {
        float w = rest_item_width(sources, item, in_row, measurer);
        if (w <= 0) continue;
        RestItemPlacement p;
        p.kind = item;
        if (left) {
            p.x0 = x;
            p.x1 = x + w;
            p.icon_x = x + 9 * e;
            p.text_x0 = x + 21 * e;
            p.text_x1 = x + w;
            p.glyph_x0 = x;
            p.glyph_x1 = x + 18 * e;
            x += w + ROW_GAP;
        } else {
            p.x0 = x - w;
            p.x1 = x;
            p.icon_x = x - 9 * e;
            p.text_x0 = x - w;
            p.text_x1 = x - 21 * e;
            p.glyph_x0 = x - 18 * e;
            p.glyph_x1 = x;
            x -= w + ROW_GAP;
        }
        row.items.push_back(p);
    }
    return row;
}

} // namespace orlu

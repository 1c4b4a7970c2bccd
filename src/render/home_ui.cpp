#include "render/home_ui.h"

#include <cmath>

#include "core/bidi.h"
#include "core/jalali.h"
#include "core/numeric.h"
#include "core/text.h"

namespace orlu {
namespace {

bool persian(const HomeLanguage& lang) { return lang.language == UiLanguage::Persian; }

std::string pick(const HomeLanguage& lang, std::string_view en, std::string_view fa) {
    return std::string(persian(lang) ? fa : en);
}

std::string digits(const HomeLanguage& lang, std::string text) {
    return localize_digits(std::move(text), lang.language, lang.fa_digits ? PersianDigits::On : PersianDigits::Off);
}

std::string radio_word(RadioState state, const HomeLanguage& lang, std::string_view on_en, std::string_view on_fa) {
    switch (state) {
    case RadioState::Unknown: return "\u2014";
    case RadioState::Off: return pick(lang, "Off", "\u062E\u0627\u0645\u0648\u0634");
    case RadioState::On: return pick(lang, on_en, on_fa);
    }
    return "\u2014";
}

} // namespace

std::string home_title(const HomeLanguage& lang) { return pick(lang, HOME_TITLE_EN, HOME_TITLE_FA); }

std::string wifi_value(const StatusSnapshot& status, const HomeLanguage& lang) {
    if (status.network && status.network->wifi && !status.network->name.empty()) return status.network->name;
    if (status.network && !status.network->wifi)
        return pick(lang, "Wired", "\u0633\u06CC\u0645\u06CC") + std::string(PART_SEPARATOR.pick(lang.language)) +
               status.network->name;
    return radio_word(status.wifi, lang, "Not connected", "\u0648\u0635\u0644 \u0646\u06CC\u0633\u062A");
}

std::string bluetooth_value(const StatusSnapshot& status, const HomeLanguage& lang) {
    if (status.bluetooth == RadioState::On && !status.devices.empty()) {
        const ConnectedDevice& device = status.devices.front();
        if (!device.battery) return device.name;
        return device.name + std::string(PART_SEPARATOR.pick(lang.language)) +
               digits(lang, std::to_string(*device.battery) + "%");
    }
    return radio_word(status.bluetooth, lang, "On", "\u0631\u0648\u0634\u0646");
}

std::string bluetooth_title(const HomeLanguage& lang) {
    return pick(lang, "Bluetooth", "\u0628\u0644\u0648\u062A\u0648\u062B");
}

std::string_view wifi_icon(const StatusSnapshot& status) {
    return status.wifi == RadioState::Off ? "i-wifi-off" : "i-wifi";
}

std::string whole_number(float value) {
    // nearbyint rounds half to even in the default rounding mode, as "{:.0}" does.
    long long rounded = saturating_cast<long long>(std::nearbyint(static_cast<double>(value)));
    return std::to_string(rounded);
}

WeatherTileText weather_tile_text(const StatusSnapshot& status, std::string_view city_setting,
                                  const HomeLanguage& lang) {
    WeatherTileText text;
    if (status.weather) {
        const WeatherReport& w = *status.weather;
        text.report = true;
        text.temperature = digits(lang, whole_number(w.temp_c) + "\u00B0");
        std::string low = whole_number(w.min_c) + "\u00B0", high = whole_number(w.max_c) + "\u00B0";
        // In Persian the line runs right to left in the English line's order: the city, then
        // the lowest, then the highest, each an isolate of its own so that no neighbour
        // pulls the separator or turns the pair round.
        if (lang.language == UiLanguage::Persian)
            text.line = digits(lang, isolate_first_strong(w.city) + "\u060C  " + isolate_left_to_right(low) + " / " +
                                         isolate_left_to_right(high));
        else
            text.line = digits(lang, w.city + "  \u00B7  " + low + " / " + high);
        return text;
    }
    // "Weather" as one compound word in Persian, with its zero-width non-joiner.
    text.title = pick(lang, "Weather", "\u0622\u0628\u200C\u0648\u0647\u0648\u0627");
    if (trim(city_setting).empty())
        text.hint = pick(lang, "Set your city in Settings",
                         "\u0634\u0647\u0631\u062A\u0627\u0646 \u0631\u0627 \u062F\u0631 \u062A\u0646\u0638\u06CC\u0645"
                         "\u0627\u062A \u0628\u0646\u0648\u06CC\u0633\u06CC\u062F");
    else if (status.weather_note == WEATHER_NOTE_NOT_FOUND)
        text.hint = pick(lang, "City not found", "\u0634\u0647\u0631 \u067E\u06CC\u062F\u0627 \u0646\u0634\u062F");
    else
        text.hint = pick(lang, "Looking it up\u2026", "\u062F\u0631 \u062D\u0627\u0644 \u06AF\u0631\u0641\u062A\u0646\u2026");
    return text;
}

float weather_text_left(UiLanguage language) {
    return language == UiLanguage::Persian ? WEATHER_HINT_LEFT : 144;
}

TextStyle weather_line_style(const WeatherTileText& text, const HomeLanguage& lang) {
    return persian(lang) || starts_right_to_left(text.line) ? TextStyle::CaptionFa : TextStyle::Caption;
}

Colour ring_colour(float value) {
    if (value >= 85) return {1.0f, 0.36f, 0.33f, 1};
    if (value >= 60) return {1.0f, 0.72f, 0.20f, 1};
    return {0.35f, 0.85f, 0.55f, 1};
}

std::string percent_text(float value, const HomeLanguage& lang) { return digits(lang, whole_number(value) + "%"); }

} // namespace orlu

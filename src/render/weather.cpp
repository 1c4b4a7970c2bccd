/*
 * Reduces a numeric weather code to a picture kind, trying single codes first and inclusive ranges
 * after them.
 */
#include "render/weather.h"

namespace orlu {

WeatherKind weather_icon_kind(uint32_t code) {
    auto in = [code](uint32_t low, uint32_t high) { return code >= low && code <= high; };
    switch (code) {
    case 113: return WeatherKind::Sun;
    case 116: return WeatherKind::PartlyCloudy;
    case 119: case 122: return WeatherKind::Cloud;
    case 143: case 248: case 260: return WeatherKind::Fog;
    case 176: return WeatherKind::Rain;
    case 179: case 182: case 185: case 227: case 230: case 350: return WeatherKind::Snow;
    case 200: case 386: case 389: case 392: case 395: return WeatherKind::Thunder;
    default: break;
    }
    // Codes in neither the switch nor a range end as Cloud: 314 is Rain and 317 is Snow, but 315
    // is Cloud.
    if (in(263, 314) || in(353, 359)) return WeatherKind::Rain;
    if (in(317, 338) || in(362, 377)) return WeatherKind::Snow;
    return WeatherKind::Cloud;
}

} // namespace orlu

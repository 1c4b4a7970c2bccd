#pragma once
// The weather pictures: the weather service's condition code reduced to a kind.
#include <cstdint>

namespace orlu {

enum class WeatherKind : uint8_t { Sun, PartlyCloudy, Cloud, Fog, Rain, Snow, Thunder };

WeatherKind weather_icon_kind(uint32_t code);

} // namespace orlu

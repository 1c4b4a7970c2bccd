#pragma once
// The choices of the option settings, each named by its key in settings.txt and labelled in
// both languages. A row's value is its index in its table, and the index is what Settings
// stores.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/i18n.h"

namespace orlu {

struct SettingOption {
    std::string_view key; // as written in settings.txt
    std::string_view en;
    uint64_t value; // the row's index
    std::string_view fa;

    constexpr TextPair label() const { return TextPair{en, fa}; }
    constexpr std::string_view label(UiLanguage language) const { return label().pick(language); }
};

using OptionTable = std::span<const SettingOption>;

enum class CalendarKind : uint8_t { Gregorian, Jalali };
enum class IslandSize : uint8_t { Compact, Normal, Large };
enum class IslandStyle : uint8_t { Attached, Floating };
enum class OpenOn : uint8_t { Hover, Click };
enum class RestItem : uint8_t { None, Time, Battery, Cpu, Ram, Wifi, Bluetooth, Weather };
enum class ClockFormat : uint8_t { Auto, Hour12, Hour24 };
enum class WaterGoal : uint8_t { Ml1500, Ml2000, Ml2500, Ml3000 };
enum class WaterRemind : uint8_t { Off, Every30, Every60, Every90 };
enum class UsageWarn : uint8_t { At70, At80, At90, Off };
enum class SettingsTheme : uint8_t { Dark, Light };
enum class ClipKeep : uint8_t { Keep10, Keep25, Keep50 };
enum class SoundPack : uint8_t { Soft, Glass, Pop, Voice };
enum class SoundVolume : uint8_t { Low, Medium, High };

inline constexpr std::array<SettingOption, 2> LANG_OPTIONS{{
    {"en", "English", 0, "English"},
    {"fa", "فارسی", 1, "فارسی"},
}};
inline constexpr std::array<SettingOption, 2> CALENDAR_OPTIONS{{
    {"gregorian", "Gregorian", 0, "میلادی"},
    {"jalali", "Persian (Jalali)", 1, "شمسی"},
}};
inline constexpr std::array<SettingOption, 3> SIZE_OPTIONS{{
    {"compact", "Compact", 0, "کوچک"},
    {"normal", "Normal", 1, "معمولی"},
    {"large", "Large", 2, "بزرگ"},
}};
inline constexpr std::array<SettingOption, 2> STYLE_OPTIONS{{
    {"attached", "Attached", 0, "چسبیده"},
    {"floating", "Floating", 1, "شناور"},
}};
inline constexpr std::array<SettingOption, 2> OPEN_ON_OPTIONS{{
    {"hover", "Hover", 0, "با هاور"},
    {"click", "Click", 1, "با کلیک"},
}};
inline constexpr std::array<SettingOption, 8> REST_ITEM_OPTIONS{{
    {"none", "Nothing", 0, "هیچ"},
    {"time", "Time", 1, "ساعت"},
    {"battery", "Battery", 2, "باتری"},
    {"cpu", "CPU", 3, "CPU"},
    {"ram", "RAM", 4, "RAM"},
    {"wifi", "Wi-Fi", 5, "Wi-Fi"},
    {"bluetooth", "Bluetooth", 6, "بلوتوث"},
    {"weather", "Weather", 7, "هوا"},
}};
inline constexpr std::array<SettingOption, 3> CLOCK_OPTIONS{{
    {"auto", "Auto", 0, "خودکار"},
    {"12", "12-hour", 1, "۱۲ ساعته"},
    {"24", "24-hour", 2, "۲۴ ساعته"},
}};
inline constexpr std::array<SettingOption, 4> WATER_GOAL_OPTIONS{{
    {"1500", "1.5 L", 0, "۱٫۵ لیتر"},
    {"2000", "2 L", 1, "۲ لیتر"},
    {"2500", "2.5 L", 2, "۲٫۵ لیتر"},
    {"3000", "3 L", 3, "۳ لیتر"},
}};
inline constexpr std::array<SettingOption, 4> WATER_REMIND_OPTIONS{{
    {"off", "Off", 0, "خاموش"},
    {"30", "30 min", 1, "۳۰ دقیقه"},
    {"60", "1 hour", 2, "۱ ساعت"},
    {"90", "90 min", 3, "۹۰ دقیقه"},
}};
inline constexpr std::array<SettingOption, 4> WARN_OPTIONS{{
    {"70", "70%", 0, "۷۰٪"},
    {"80", "80%", 1, "۸۰٪"},
    {"90", "90%", 2, "۹۰٪"},
    {"off", "Never", 3, "هرگز"},
}};
inline constexpr std::array<SettingOption, 2> THEME_OPTIONS{{
    {"dark", "Dark", 0, "تیره"},
    {"light", "Light", 1, "روشن"},
}};
inline constexpr std::array<SettingOption, 3> CLIP_KEEP_OPTIONS{{
    {"10", "10", 0, "۱۰"},
    {"25", "25", 1, "۲۵"},
    {"50", "50", 2, "۵۰"},
}};
inline constexpr std::array<SettingOption, 4> SOUND_PACK_OPTIONS{{
    {"soft", "Soft", 0, "نرم"},
    {"glass", "Glass", 1, "شیشه\u200Cای"}, // a zero-width non-joiner before the last two letters
    {"pop", "Pop", 2, "حبابی"},
    {"voice", "Orlu's voice", 3, "صدای Orlu"},
}};
inline constexpr std::array<SettingOption, 3> SOUND_VOLUME_OPTIONS{{
    {"low", "Quiet", 0, "آرام"},
    {"medium", "Medium", 1, "متوسط"},
    {"high", "Loud", 2, "بلند"},
}};

// The index of the row whose key is exactly `key`, or nothing.
constexpr std::optional<uint8_t> find_option(OptionTable table, std::string_view key) {
    for (const SettingOption& option : table)
        if (option.key == key) return static_cast<uint8_t>(option.value);
    return std::nullopt;
}

// The key of row `index`; the first row's for an index past the end.
constexpr std::string_view option_key(OptionTable table, uint8_t index) {
    return index < table.size() ? table[index].key : table.front().key;
}

} // namespace orlu

#pragma once
// The user's configuration and its file, settings.txt in the data folder: one "key=value"
// line per setting in a fixed order. SETTING_KEYS is the one list of keys; the reader, the
// writer and the settings window walk it.
// UI thread only.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/setting_options.h"

namespace orlu {

// A wing's status items: at most four, never None, in the order they are drawn.
class RestItems {
public:
    static constexpr size_t CAPACITY = 4;

    RestItems() = default;
    RestItems(std::initializer_list<RestItem> items) {
        for (RestItem item : items) push_back(item);
    }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == CAPACITY; }
    RestItem operator[](size_t index) const { return items_[index]; }
    const RestItem* begin() const { return items_.data(); }
    const RestItem* end() const { return items_.data() + count_; }
    bool contains(RestItem item) const;

    // Appends unless the list is full or the item is None or already listed.
    bool push_back(RestItem item);
    void remove(RestItem item);
    void clear() { count_ = 0; }
    void sort();

    friend bool operator==(const RestItems& a, const RestItems& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<RestItem, CAPACITY> items_{};
    uint8_t count_ = 0;
};

// One field per key, in the order settings.txt writes them; the initial values are the
// defaults.
struct Settings {
    UiLanguage lang = UiLanguage::English;
    CalendarKind calendar = CalendarKind::Gregorian;
    IslandSize size = IslandSize::Normal;
    IslandStyle style = IslandStyle::Attached;
    OpenOn open_on = OpenOn::Hover;
    RestItems rest_left;
    RestItems rest_right;
    ClockFormat clock = ClockFormat::Auto;
    bool game_mode = true;
    bool fa_digits = false;
    std::string monitor; // device name; empty means the primary monitor
    bool face = true;
    bool live = true;
    bool lyrics = false;
    bool lyrics_online = true;
    bool claude = true;
    bool claude_attention = true;
    WaterGoal water_goal = WaterGoal::Ml2000;
    WaterRemind water_remind = WaterRemind::Every60;
    bool focus_sound = true;
    bool hud_volume = true;
    bool hud_brightness = true;
    bool hud_keys = true;
    bool hud_battery = true;
    bool hud_device = true;
    bool claude_ask = true;
    UsageWarn claude_warn = UsageWarn::At80;
    SettingsTheme theme = SettingsTheme::Dark;
    bool clip_history = true;
    ClipKeep clip_keep = ClipKeep::Keep25;
    bool clip_persist = true;
    bool shelf_clear_start = false;
    bool sounds = true;
    SoundPack sound_pack = SoundPack::Soft;
    SoundVolume sound_volume = SoundVolume::Medium;
    bool sound_quiet = true;
    bool sound_done = true;
    bool sound_ask = true;
    bool sound_error = true;
    bool sound_water = true;
    bool sound_limit = true;
    bool sound_char = true;
    bool sound_open = false;
    bool notif_show = true;
    bool notif_text = true;
    bool notif_quiet = true;
    bool sound_notify = true;
    std::string city; // empty means no weather
    bool bt_warn = true;
    std::string pages_off; // comma list of page names
    bool cal_events = true;
    bool ask_currency = true;
    bool ask_translate = false;
    bool ocr = true;

    bool operator==(const Settings&) const = default;
};

enum class SettingKind : uint8_t { Bool, Option, Text, Items };

// How one key is read from and written to its field.
struct SettingKey {
    std::string_view key;
    SettingKind kind;
    bool Settings::*flag = nullptr;
    std::string Settings::*text = nullptr;
    RestItems Settings::*items = nullptr;
    OptionTable options{};
    uint8_t (*get_option)(const Settings&) = nullptr;
    void (*set_option)(Settings&, uint8_t) = nullptr;
};

namespace setting_keys {

template <auto Member> constexpr uint8_t get_option(const Settings& settings) {
    return static_cast<uint8_t>(settings.*Member);
}
template <auto Member> constexpr void set_option(Settings& settings, uint8_t index) {
    using Enum = std::remove_reference_t<decltype(settings.*Member)>;
    settings.*Member = static_cast<Enum>(index);
}

constexpr SettingKey flag(std::string_view key, bool Settings::*member) {
    return {key, SettingKind::Bool, member};
}
constexpr SettingKey text(std::string_view key, std::string Settings::*member) {
    return {key, SettingKind::Text, nullptr, member};
}
constexpr SettingKey items(std::string_view key, RestItems Settings::*member) {
    return {key, SettingKind::Items, nullptr, nullptr, member};
}
template <auto Member> constexpr SettingKey option(std::string_view key, OptionTable options) {
    return {key, SettingKind::Option, nullptr, nullptr, nullptr, options, &get_option<Member>, &set_option<Member>};
}

} // namespace setting_keys

inline constexpr auto SETTING_KEYS = [] {
    using namespace setting_keys;
    using S = Settings;
    return std::to_array<SettingKey>({
        option<&S::lang>("lang", LANG_OPTIONS),
        option<&S::calendar>("calendar", CALENDAR_OPTIONS),
        option<&S::size>("size", SIZE_OPTIONS),
        option<&S::style>("style", STYLE_OPTIONS),
        option<&S::open_on>("open_on", OPEN_ON_OPTIONS),
        items("rest_left", &S::rest_left),
        items("rest_right", &S::rest_right),
        option<&S::clock>("clock", CLOCK_OPTIONS),
        flag("game_mode", &S::game_mode),
        flag("fa_digits", &S::fa_digits),
        text("monitor", &S::monitor),
        flag("face", &S::face),
        flag("live", &S::live),
        flag("lyrics", &S::lyrics),
        flag("lyrics_online", &S::lyrics_online),
        flag("claude", &S::claude),
        flag("claude_attention", &S::claude_attention),
        option<&S::water_goal>("water_goal", WATER_GOAL_OPTIONS),
        option<&S::water_remind>("water_remind", WATER_REMIND_OPTIONS),
        flag("focus_sound", &S::focus_sound),
        flag("hud_volume", &S::hud_volume),
        flag("hud_brightness", &S::hud_brightness),
        flag("hud_keys", &S::hud_keys),
        flag("hud_battery", &S::hud_battery),
        flag("hud_device", &S::hud_device),
        flag("claude_ask", &S::claude_ask),
        // Read through the same rule as parse_warn_threshold.
        option<&S::claude_warn>("claude_warn", WARN_OPTIONS),
        option<&S::theme>("theme", THEME_OPTIONS),
        flag("clip_history", &S::clip_history),
        option<&S::clip_keep>("clip_keep", CLIP_KEEP_OPTIONS),
        flag("clip_persist", &S::clip_persist),
        flag("shelf_clear_start", &S::shelf_clear_start),
        flag("sounds", &S::sounds),
        option<&S::sound_pack>("sound_pack", SOUND_PACK_OPTIONS),
        option<&S::sound_volume>("sound_volume", SOUND_VOLUME_OPTIONS),
        flag("sound_quiet", &S::sound_quiet),
        flag("sound_done", &S::sound_done),
        flag("sound_ask", &S::sound_ask),
        flag("sound_error", &S::sound_error),
        flag("sound_water", &S::sound_water),
        flag("sound_limit", &S::sound_limit),
        flag("sound_char", &S::sound_char),
        flag("sound_open", &S::sound_open),
        flag("notif_show", &S::notif_show),
        flag("notif_text", &S::notif_text),
        flag("notif_quiet", &S::notif_quiet),
        flag("sound_notify", &S::sound_notify),
        text("city", &S::city),
        flag("bt_warn", &S::bt_warn),
        text("pages_off", &S::pages_off),
        flag("cal_events", &S::cal_events),
        flag("ask_currency", &S::ask_currency),
        flag("ask_translate", &S::ask_translate),
        flag("ocr", &S::ocr),
    });
}();

// The key's entry in SETTING_KEYS, or nullptr.
const SettingKey* find_setting_key(std::string_view key);

// settings.txt in the data folder.
std::filesystem::path settings_path();

// Reads settings.txt; never fails. A missing or unreadable file gives the defaults; invalid
// UTF-8 spoils only the values it sits in.
Settings load_settings();
Settings load_settings_from(const std::filesystem::path& path);
// Rewrites settings.txt whole and atomically; a failure is silent (the next change tries again).
void save_settings(const Settings& settings);
bool save_settings_to(const Settings& settings, const std::filesystem::path& path);

// The text form of settings.txt, and its reader, applied on top of the defaults.
std::string format_settings(const Settings& settings);
Settings parse_settings(std::string_view text);

// A comma list of rest-item names: trimmed pieces, unknown names and "none" skipped,
// duplicates dropped, four at most, in the order of the text.
RestItems parse_rest_items(std::string_view text);
// "none" for the empty list, else the names joined with "," in list order.
std::string format_rest_items(const RestItems& items);
// None empties the list; a listed item is removed; otherwise, unless the list is full, the
// item is added and the list sorted by kind.
void toggle_rest_item(RestItems& items, RestItem item);

// Whether one trimmed piece of a comma list equals `name`.
bool list_contains(std::string_view list, std::string_view name);
// Rewrites "pages_off" without `name` (and without empty pieces), appending it when `off`.
void toggle_page_off(Settings& settings, std::string_view name, bool off);

// The UsageWarn index of "70", "80", "90" or "off"; 4 for anything else.
uint8_t parse_warn_threshold(std::string_view text);

// The city as it is stored and sent to the weather lookup: trimmed, each line break a
// space (as settings.txt would keep it).
std::string clean_weather_city(std::string_view city);

} // namespace orlu

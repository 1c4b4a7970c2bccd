#pragma once
// The settings window's content: fifteen pages of titled sections, each a list of rows with
// one control on the right. build_settings_page makes a page afresh from a copy of the
// settings and the outside facts every time the window paints; it keeps nothing. A row's
// control carries the command code that a click applies through run_command.
// Pure; any thread (the facts it asks for decide where it may run: the window's are UI
// thread only).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "agents/activity_log.h"
#include "core/i18n.h"
#include "core/settings.h"
#include "settings_window/settings_hits.h"

namespace orlu {

enum class SettingsPage : uint8_t {
    General,
    Appearance,
    Display,
    DateTime,
    Shortcuts,
    ClaudeCode,
    Codex,
    Activity,
    Shelf,
    FocusWater,
    SystemHud,
    Notifications,
    Sounds,
    HomeWeather,
    About,
};
inline constexpr size_t SETTINGS_PAGE_COUNT = 15;

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

struct SettingsPageInfo {
    std::string_view glyph; // one Segoe Fluent Icons code point
    TextPair name;
    Rgb8 accent;
    TextPair description;
};

inline constexpr std::array<SettingsPageInfo, SETTINGS_PAGE_COUNT> SETTINGS_PAGES{{
    {"\uE713", {"General", "عمومی"}, {142, 142, 147},
     {"Language, startup and how Orlu behaves", "زبان، اجرا و رفتار Orlu"}},
    {"\uE771", {"Appearance", "ظاهر"}, {10, 132, 255},
     {"How the island looks and what it shows", "ظاهر جزیره و چیزهایی که نشان می\u200Cدهد"}},
    {"\uE7F4", {"Display", "نمایشگر"}, {94, 92, 230},
     {"Which screen the island lives on", "جزیره روی کدام نمایشگر باشد"}},
    {"\uE823", {"Date & time", "تاریخ و ساعت"}, {255, 159, 10},
     {"Clock, calendar and digits", "ساعت، تقویم و ارقام"}},
    {"\uE765", {"Shortcuts", "میانبرها"}, {48, 176, 199},
     {"Keys and mouse moves", "کلیدها و حرکت\u200Cهای ماوس"}},
    {"\uE943", {"Claude Code", "Claude Code"}, {217, 119, 87},
     {"Follow Claude, answer it and watch your limits", "دنبال کردن Claude، جواب دادن و سقف مصرف"}},
    {"\uE756", {"Codex", "Codex"}, {94, 106, 255},
     {"Follow Codex (and ChatGPT's Codex) and answer it", "دنبال کردن Codex (و Codex در ChatGPT) و جواب دادن"}},
    {"\uE81C", {"Activity", "فعالیت"}, {191, 90, 242},
     {"What Claude and Codex finished for you", "کارهایی که Claude و Codex برایتان تمام کردند"}},
    {"\uE8B7", {"Shelf", "قفسه"}, {48, 190, 200},
     {"Files you keep close, your last copies and a note", "فایل\u200Cهای دم دست، کپی\u200Cهای آخر و یک یادداشت"}},
    {"\uE916", {"Focus & water", "تمرکز و آب"}, {255, 69, 58},
     {"Pomodoro and drinking enough", "پومودورو و آب کافی"}},
    {"\uE7F4", {"System HUD", "اعلان سیستم"}, {52, 199, 89},
     {"Volume, brightness, keys and battery on the island", "صدا، روشنایی، کلیدها و باتری روی جزیره"}},
    {"\uEA8F", {"Notifications", "اعلان\u200Cها"}, {255, 149, 0},
     {"Messages from your apps, on the island", "پیام برنامه\u200Cها، روی جزیره"}},
    {"\uE767", {"Sounds", "صداها"}, {255, 55, 95},
     {"Short sounds when something happens", "صداهای کوتاه وقتی اتفاقی می\u200Cافتد"}},
    {"\uE80F", {"Home & weather", "خانه و آب\u200Cوهوا"}, {90, 120, 255},
     {"Wi-Fi, Bluetooth, the weather and your devices", "Wi-Fi، بلوتوث، آب\u200Cوهوا و دستگاه\u200Cها"}},
    {"\uE946", {"About", "درباره"}, {99, 99, 102},
     {"Orlu, a small island at the top of your screen", "Orlu، جزیره\u200Cای کوچک بالای صفحهٔ شما"}},
}};

// Agents as the cards name them.
enum class CardAgent : uint8_t { Claude = 0, Codex = 1 };

struct StatTile {
    std::string value;
    std::string label;
    Rgb8 colour;
    bool operator==(const StatTile&) const = default;
};

struct ToggleControl {
    uint64_t code = 0;
    bool on = false;
    bool operator==(const ToggleControl&) const = default;
};
struct ChoiceControl {
    std::optional<uint64_t> current;
    std::vector<std::string> options;
    uint64_t code_base = 0;
    bool operator==(const ChoiceControl&) const = default;
};
struct ChipsControl {
    std::vector<std::string> options;
    std::vector<bool> selected;
    uint64_t code_base = 0;
    bool operator==(const ChipsControl&) const = default;
};
struct InfoControl {
    std::string value;
    uint8_t lines = 1; // 2 when the value is too long for one line of the info column
    bool operator==(const InfoControl&) const = default;
};
struct ButtonControl {
    SettingsHitKind hit = SettingsHitKind::ApplyCommand;
    uint64_t value = 0;
    std::string label;
    bool operator==(const ButtonControl&) const = default;
};
struct AgentCardControl {
    CardAgent agent = CardAgent::Claude;
    bool operator==(const AgentCardControl&) const = default;
};
struct StatTilesControl {
    std::vector<StatTile> tiles;
    bool operator==(const StatTilesControl&) const = default;
};
struct ActivityRowControl {
    ActivityRecord record;
    bool operator==(const ActivityRowControl&) const = default;
};
struct TextFieldControl {
    std::string text;
    bool operator==(const TextFieldControl&) const = default;
};

// The variants in their documented order.
using SettingsControl = std::variant<ToggleControl, ChoiceControl, ChipsControl, InfoControl, ButtonControl,
                                     AgentCardControl, StatTilesControl, ActivityRowControl, TextFieldControl>;

struct SettingsRow {
    std::optional<uint64_t> preview; // a preview button posts this id to the island
    std::string title;
    std::string description;
    SettingsControl control;
    uint8_t description_lines = 1; // 2: a long description wraps onto a second line
};

struct SettingsSection {
    std::string title; // empty: drawn without a heading
    std::vector<SettingsRow> rows;
};

// Descriptions longer than this many characters are given two lines (in rows other than
// choices and chips): the column beside a button or a switch holds about 70 of them at the
// description's size.
inline constexpr size_t ONE_LINE_DESCRIPTION = 64;
// An info value longer than this many characters wraps onto a second line: the info
// column (0.42 of the row's inner width) holds about 32 of them at the value's size.
inline constexpr size_t ONE_LINE_INFO_VALUE = 32;

// The row's height: by control, lower without a description, higher with two lines of it.
float settings_row_height(const SettingsRow& row);

// The rows (counted over the sections in order) whose texts or values differ between two
// builds of the same page, or nothing when the builds are not the same rows (a section or
// a row came or went, a heading changed): then the whole page is new.
std::optional<std::vector<size_t>> changed_settings_rows(std::span<const SettingsSection> before,
                                                         std::span<const SettingsSection> after);

// ---- outside facts ----------------------------------------------------------------------

struct MonitorFact {
    std::string device_name;
    int32_t left = 0;
    int32_t top = 0;
    bool primary = false;
};
struct AgentHooks {
    bool any = false;      // some own hook is present
    bool complete = false; // the installation is complete
};
struct NotifyAppFact {
    std::string name;
    bool muted = false;
};
struct WeatherReportFact {
    float temperature = 0;
    float minimum = 0;
    float maximum = 0;
};
struct WeatherFacts {
    std::optional<WeatherReportFact> report;
    std::string note; // "offline", "not found" or anything else
};

// What the pages show that is not in the settings. Each page asks only for its own facts.
class SettingsFacts {
public:
    virtual ~SettingsFacts() = default;
    virtual bool starts_with_windows() = 0;
    virtual std::vector<MonitorFact> monitors() = 0; // as enumerated
    // The recognisable languages' display names; nothing when recognition cannot be used.
    virtual std::optional<std::vector<std::string>> ocr_languages() = 0;
    virtual AgentHooks claude_hooks() = 0;
    virtual AgentHooks codex_hooks() = 0;
    virtual bool codex_found() = 0; // Codex's home folder is there, or its app is installed
    virtual bool notification_access_allowed() = 0;
    // Newest first, at most NOTIFY_APP_LIMIT: row i mutes app i of this list.
    virtual std::vector<NotifyAppFact> notify_apps() = 0;
    virtual WeatherFacts weather() = 0;
    virtual std::string data_folder() = 0;
};

// ---- the builder ------------------------------------------------------------------------

// Page 0..13 builds that page; any other value builds About. `activity` (file order,
// oldest first) and `activity_query` are read only by the Activity page; `today` is the
// local date as "YYYY-MM-DD".
std::vector<SettingsSection> build_settings_page(uint64_t page, const Settings& settings, SettingsFacts& facts,
                                                 std::span<const ActivityRecord> activity,
                                                 std::string_view activity_query, std::string_view today);

// Row builders the pages share.
std::string pick_language_text(UiLanguage lang, std::string_view english, std::string_view persian);
SettingsRow build_rest_chips_row(UiLanguage lang, std::string_view title, uint64_t code_base, const RestItems& items);
SettingsRow build_warn_at_row(UiLanguage lang, std::string_view title, std::string_view description,
                              UsageWarn current);

// The host name of a service base ("https://lrclib.net" gives "lrclib.net").
std::string_view service_host(std::string_view base);

// The "Now" value of the weather row.
std::string weather_now_text(UiLanguage lang, std::string_view city, const WeatherFacts& weather);

// A date text's section title on the Activity page.
std::string activity_section_title(UiLanguage lang, std::string_view date, std::string_view today);

// Search across every page but Activity: result groups shaped like sections, headed
// "Page · Section" (or the page's name alone).
std::vector<SettingsSection> search_settings(const Settings& settings, SettingsFacts& facts, std::string_view text);

// Search mode: a non-empty search text outside the Activity page.
bool settings_search_mode(std::string_view search, size_t page);

} // namespace orlu

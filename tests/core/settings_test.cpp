#include "core/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace orlu {
namespace {

constexpr std::string_view DEFAULT_FILE = "lang=en\n"
                                          "calendar=gregorian\n"
                                          "size=normal\n"
                                          "style=attached\n"
                                          "open_on=hover\n"
                                          "rest_left=none\n"
                                          "rest_right=none\n"
                                          "clock=auto\n"
                                          "game_mode=1\n"
                                          "fa_digits=0\n"
                                          "monitor=\n"
                                          "face=1\n"
                                          "live=1\n"
                                          "lyrics=0\n"
                                          "lyrics_online=1\n"
                                          "claude=1\n"
                                          "claude_attention=1\n"
                                          "water_goal=2000\n"
                                          "water_remind=60\n"
                                          "focus_sound=1\n"
                                          "hud_volume=1\n"
                                          "hud_brightness=1\n"
                                          "hud_keys=1\n"
                                          "hud_battery=1\n"
                                          "hud_device=1\n"
                                          "claude_ask=1\n"
                                          "claude_warn=80\n"
                                          "theme=dark\n"
                                          "clip_history=1\n"
                                          "clip_keep=25\n"
                                          "clip_persist=1\n"
                                          "shelf_clear_start=0\n"
                                          "sounds=1\n"
                                          "sound_pack=soft\n"
                                          "sound_volume=medium\n"
                                          "sound_quiet=1\n"
                                          "sound_done=1\n"
                                          "sound_ask=1\n"
                                          "sound_error=1\n"
                                          "sound_water=1\n"
                                          "sound_limit=1\n"
                                          "sound_char=1\n"
                                          "sound_open=0\n"
                                          "notif_show=1\n"
                                          "notif_text=1\n"
                                          "notif_quiet=1\n"
                                          "sound_notify=1\n"
                                          "city=\n"
                                          "bt_warn=1\n"
                                          "pages_off=\n"
                                          "cal_events=1\n"
                                          "ask_currency=1\n"
                                          "ask_translate=0\n"
                                          "ocr=1\n";

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// The value the writer gives `key`.
std::string written_value(const Settings& settings, std::string_view key) {
    for (const std::string& line : lines_of(format_settings(settings)))
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == '=')
            return line.substr(key.size() + 1);
    return "<missing>";
}

TEST(Settings, DefaultsAreWrittenAsTheDocumentedFile) {
    TempDir dir;
    auto path = dir.path() / "Orlu" / "settings.txt";
    ASSERT_TRUE(save_settings_to(Settings{}, path)) << "the missing folder is created";
    EXPECT_EQ(read_file_bytes(path).value_or(""), DEFAULT_FILE);
    EXPECT_EQ(load_settings_from(path), Settings{});
    EXPECT_EQ(load_settings_from(dir.path() / "missing.txt"), Settings{});
}

// Each key reads and writes its own field: changing one setting changes exactly its own
// line, and the changed file reads back to the same record.
TEST(Settings, EveryKeyRoundTripsThroughItsOwnLine) {
    const std::vector<std::string> default_lines = lines_of(DEFAULT_FILE);
    for (const SettingKey& setting : SETTING_KEYS) {
        Settings settings;
        switch (setting.kind) {
        case SettingKind::Bool: settings.*setting.flag = !(settings.*setting.flag); break;
        case SettingKind::Option:
            setting.set_option(settings, static_cast<uint8_t>((setting.get_option(settings) + 1) % setting.options.size()));
            break;
        case SettingKind::Text: settings.*setting.text = "a=b, c"; break;
        case SettingKind::Items: settings.*setting.items = {RestItem::Weather, RestItem::Time}; break;
        }
        std::string text = format_settings(settings);
        std::vector<std::string> lines = lines_of(text);
        ASSERT_EQ(lines.size(), default_lines.size()) << setting.key;
        int changed = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == default_lines[i]) continue;
            ++changed;
            EXPECT_TRUE(lines[i].starts_with(std::string(setting.key) + "=")) << lines[i];
        }
        EXPECT_EQ(changed, 1) << setting.key;
        EXPECT_EQ(parse_settings(text), settings) << setting.key;
    }
}

TEST(Settings, ReadingValues) {
    struct Case {
        std::string_view file;
        std::string_view key;
        std::string_view read_as; // as the writer then gives it
    } cases[] = {
        {"\xEF\xBB\xBF\xEF\xBB\xBFlang=fa\n", "lang", "fa"},
        {" \tlang  =  fa \r\n", "lang", "fa"},
        {"lang=FA\n", "lang", "en"},
        {"Lang=fa\n", "lang", "en"},
        {"lang fa\nface=0\n", "face", "0"},
        {"face=1", "face", "1"},
        {"game_mode=0\r\n", "game_mode", "0"},
        {"game_mode=true\n", "game_mode", "0"},
        {"game_mode=\n", "game_mode", "0"},
        {"game_mode=10\n", "game_mode", "0"},
        {"size=huge\n", "size", "normal"},
        {"size=large\nsize=huge\n", "size", "large"},
        {"size=large\nsize=compact\n", "size", "compact"},
        {"claude_warn=off\n", "claude_warn", "off"},
        {"claude_warn=75\n", "claude_warn", "80"},
        {"water_remind=off\n", "water_remind", "off"},
        {"rest_left=time, cpu,time,ram , wifi,weather\n", "rest_left", "time,cpu,ram,wifi"},
        {"rest_right=weather,bogus,battery\n", "rest_right", "weather,battery"},
        {"rest_left=none\n", "rest_left", "none"},
        {"rest_left=\n", "rest_left", "none"},
        {"rest_left=time\nrest_left=nothing\n", "rest_left", "none"},
        {"city=a=b\n", "city", "a=b"},
        {"city=  Shiraz  \n", "city", "Shiraz"},
        {"pages_off=music, ask\nunknown=1\n=x\n", "pages_off", "music, ask"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written_value(parse_settings(c.file), c.key), c.read_as) << c.file;
    }
}

TEST(Settings, InvalidBytesSpoilOnlyTheirOwnValues) {
    TempDir dir;
    auto path = dir.path() / "settings.txt";
    ASSERT_TRUE(write_file_atomic(path, "lang=fa\nsize=lar\xFFge\ncity=Shi\xC3raz\nface=0\n"));
    Settings settings = load_settings_from(path);
    EXPECT_EQ(settings.lang, UiLanguage::Persian);
    EXPECT_EQ(settings.size, IslandSize::Normal);
    EXPECT_EQ(settings.city, "Shi\xEF\xBF\xBDraz");
    EXPECT_FALSE(settings.face);
}

TEST(Settings, LineBreaksInTheCityAreWrittenAsSpaces) {
    TempDir dir;
    auto path = dir.path() / "settings.txt";
    Settings settings;
    settings.city = "New\r\nYork\n";
    settings.lang = UiLanguage::Persian;
    ASSERT_TRUE(save_settings_to(settings, path));
    auto text = read_file_bytes(path).value_or("");
    EXPECT_NE(text.find("\ncity=New  York \nbt_warn=1\n"), std::string::npos);
    Settings read = load_settings_from(path);
    EXPECT_EQ(read.city, "New  York");
    EXPECT_EQ(read.lang, UiLanguage::Persian);

    EXPECT_EQ(clean_weather_city("  Tabriz\r\n"), "Tabriz");
    EXPECT_EQ(clean_weather_city(" New\nYork "), "New York");
}

TEST(Settings, SaveReplacesTheWholeFile) {
    TempDir dir;
    auto path = dir.path() / "settings.txt";
    ASSERT_TRUE(write_file_atomic(path, std::string(4000, 'x')));
    Settings settings;
    settings.theme = SettingsTheme::Light;
    ASSERT_TRUE(save_settings_to(settings, path));
    EXPECT_EQ(read_file_bytes(path).value_or(""), format_settings(settings));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left beside it";
}

TEST(Settings, TheFileLivesInTheDataFolder) {
    TempDir dir;
    {
        ScopedEnv appdata("APPDATA", path_to_utf8(dir.path()));
        Settings settings;
        settings.clock = ClockFormat::Hour24;
        save_settings(settings);
        EXPECT_EQ(read_file_bytes(dir.path() / "Orlu" / "settings.txt").value_or(""), format_settings(settings));
        EXPECT_EQ(load_settings(), settings);
    }
    ScopedEnv appdata("APPDATA", std::nullopt);
    EXPECT_EQ(settings_path(), std::filesystem::path(".") / "Orlu" / "settings.txt");
}

TEST(RestItems, Toggling) {
    using enum RestItem;
    struct Case {
        RestItems before;
        RestItem toggled;
        RestItems after;
    } cases[] = {
        {{Time, Wifi}, Battery, {Time, Battery, Wifi}},
        {{Weather}, Time, {Time, Weather}},
        {{Time, Battery, Wifi}, Battery, {Time, Wifi}},
        {{Wifi, Time}, Wifi, {Time}}, // removal keeps the file's order of the others
        {{Time, Cpu, Ram, Wifi}, Weather, {Time, Cpu, Ram, Wifi}},
        {{Time, Cpu}, None, {}},
    };
    for (const Case& c : cases) {
        RestItems items = c.before;
        toggle_rest_item(items, c.toggled);
        EXPECT_EQ(format_rest_items(items), format_rest_items(c.after)) << format_rest_items(c.before);
    }
}

TEST(PagesOff, TogglingAndLookup) {
    Settings settings;
    settings.pages_off = " music , ,ask ";
    EXPECT_TRUE(list_contains(settings.pages_off, "music"));
    EXPECT_TRUE(list_contains(settings.pages_off, "ask"));
    EXPECT_FALSE(list_contains(settings.pages_off, "mus"));
    EXPECT_FALSE(list_contains(settings.pages_off, "shelf"));

    toggle_page_off(settings, "music", false);
    EXPECT_EQ(settings.pages_off, "ask");
    toggle_page_off(settings, "shelf", true);
    EXPECT_EQ(settings.pages_off, "ask,shelf");
    toggle_page_off(settings, "ask", true);
    EXPECT_EQ(settings.pages_off, "shelf,ask");
    settings.pages_off = "ask,shelf,ask";
    toggle_page_off(settings, "ask", false);
    EXPECT_EQ(settings.pages_off, "shelf");
}

TEST(SettingOptions, WarnThresholdAndTables) {
    struct Case {
        std::string_view text;
        uint8_t index;
    } cases[] = {{"70", 0}, {"80", 1}, {"90", 2}, {"off", 3}, {"Off", 4}, {"", 4}, {" 70", 4}};
    for (const Case& c : cases) EXPECT_EQ(parse_warn_threshold(c.text), c.index) << c.text;

    // Every option table: a row's value is its index, and no key is written twice.
    std::vector<OptionTable> tables{REST_ITEM_OPTIONS};
    for (const SettingKey& setting : SETTING_KEYS)
        if (setting.kind == SettingKind::Option) tables.push_back(setting.options);
    for (OptionTable table : tables) {
        std::set<std::string_view> keys;
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].value, i) << table[i].key;
            EXPECT_TRUE(keys.insert(table[i].key).second) << table[i].key;
            EXPECT_FALSE(table[i].label(UiLanguage::Persian).empty());
        }
    }
    EXPECT_EQ(SOUND_PACK_OPTIONS[1].label(UiLanguage::Persian), "\xD8\xB4\xDB\x8C\xD8\xB4\xD9\x87\xE2\x80\x8C\xD8\xA7\xDB\x8C");
}

} // namespace
} // namespace orlu

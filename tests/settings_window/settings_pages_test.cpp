/*
 * Builds settings pages from plain values and checks the sections, rows and controls that come
 * out, with no window involved. Each test fills a Settings and a FakeFacts, passes them to the
 * page builder or the search through small helpers, then reads the returned rows by title,
 * position or control type. The same builder serves ordinary pages, the activity log (page 7) and
 * the groups found by a search. The last test compares two built pages to see which rows changed.
 * Dates are passed in as text, so results don't depend on the clock.
 */
#include "settings_window/settings_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "core/bidi.h"
#include "island/commands.h"

namespace orlu {
namespace {

// Answers every SettingsFacts question from a public field, so a test describes a PC by assigning
// fields before it builds a page. Sections already built keep their old content; a changed field
// shows up at the next build. The defaults matter, since several tests rely on them: no hooks
// connected, Codex present, notification access denied, no monitors and no weather report.
class FakeFacts final : public SettingsFacts {
public:
    bool autostart = false;
    std::vector<MonitorFact> monitor_list;
    // Left unset and set to an empty list are separate states here, though the page is expected to
    // show "None installed" for both.
    std::optional<std::vector<std::string>> languages;
    // Two flags: {true, true} reads as connected, {true, false} as connected but needing an
    // update, and the default as not connected.
    AgentHooks claude;
    AgentHooks codex;
    // Matters while Codex has no hooks: the connection row then says it was not found. With hooks
    // of {true, true} the row says "Connected" even when this is false.
    bool codex_here = true;
    bool access = false;
    std::vector<NotifyAppFact> apps;
    WeatherFacts weather_facts;
    std::string folder = "C:\\Users\\u\\AppData\\Roaming\\Orlu";

    bool starts_with_windows() override { return autostart; }
    std::vector<MonitorFact> monitors() override { return monitor_list; }
    std::optional<std::vector<std::string>> ocr_languages() override { return languages; }
    AgentHooks claude_hooks() override { return claude; }
    AgentHooks codex_hooks() override { return codex; }
    bool codex_found() override { return codex_here; }
    bool notification_access_allowed() override { return access; }
    std::vector<NotifyAppFact> notify_apps() override { return apps; }
    WeatherFacts weather() override { return weather_facts; }
    std::string data_folder() override { return folder; }
};

// Passes an empty activity log, an empty query and a fixed day. Tests of the log go through
// activity() instead, which lets them choose all three.
std::vector<SettingsSection> page(uint64_t index, const Settings& settings, FakeFacts& facts) {
    return build_settings_page(index, settings, facts, {}, "", "2026-12-14");
}

// Returns the first match in page order, as a pointer into the caller's sections. It may be used
// on a temporary page within one expression, because the temporary lives until that expression
// ends; keeping the pointer longer needs a named vector.
const SettingsRow* find_row(const std::vector<SettingsSection>& sections, std::string_view title) {
    for (const SettingsSection& section : sections)
        for (const SettingsRow& row : section.rows)
            if (row.title == title) return &row;
    // A missing title gives null, which a test can also check for directly, as the notification
    // test does with its hint row.
    return nullptr;
}

// The code a click on the row's control applies (the base for choices and chips).
std::optional<uint64_t> command_of(const SettingsRow& row) {
    // A variant holds one alternative at a time, so at most one of these branches can match. Info
    // rows and text fields fall through to nullopt, which is what {} in the command column of the
    // table below stands for.
    if (auto* t = std::get_if<ToggleControl>(&row.control)) return t->code;
    if (auto* c = std::get_if<ChoiceControl>(&row.control)) return c->code_base;
    if (auto* c = std::get_if<ChipsControl>(&row.control)) return c->code_base;
    // A button carries a plain value whose meaning depends on its hit kind. The "Settings folder"
    // button has 0 here and is told apart by OpenDataFolder.
    if (auto* b = std::get_if<ButtonControl>(&row.control)) return b->value;
    return std::nullopt;
}

// One expected row. Section and title together locate it, and the remaining fields are compared
// with what the builder produced.
struct RowCase {
    uint64_t page;
    std::string_view section;
    std::string_view title;
    size_t kind; // SettingsControl's variant index
    std::optional<uint64_t> command;
    // Optional because 0 is a real preview number: the "Volume" row expects 0, while a row without
    // a preview expects an empty value.
    std::optional<uint64_t> preview;
};

// These follow the order of the alternatives inside SettingsControl. Inserting a new type before
// one of them shifts its index, so the numbers here must move with it.
constexpr size_t TOGGLE = 0, CHOICE = 1, CHIPS = 2, INFO = 3, BUTTON = 4, TEXT_FIELD = 8;

// Walks a table of rows built from default settings and facts. Those defaults choose between
// variants of a row: page 5 is expected to say "Not connected" because no hooks are set, and page
// 11 to say that Windows blocks reading because access is false.
TEST(SettingsPages, RowsHaveTheirKindCommandAndPreview) {
    // Codes are written as literals, so renumbering a command makes this table fail. Some codes
    // appear on two pages on purpose of the table: 120 and 540 on both agent pages, and 139 under
    // Notifications and under Sounds, with the same command expected in each place.
    const RowCase cases[] = {
        {0, "Language", "Language", CHOICE, 320, {}},
        {0, "Startup", "Start with Windows", TOGGLE, 105, {}},
        {0, "Lyrics", "Find lyrics online", TOGGLE, 109, {}},
        {0, "Full screen", "Hide in full screen", TOGGLE, 103, {}},
        {1, "Notch", "Size", CHOICE, 200, {}},
        {1, "Notch", "Style", CHOICE, 220, {}},
        {1, "Notch", "Opens", CHOICE, 240, {}},
        {1, "Resting island", "Face", TOGGLE, 107, {}},
        {1, "Resting island", "Live music", TOGGLE, 108, {}},
        {1, "Resting island", "Left side", CHIPS, 260, {}},
        {1, "Resting island", "Right side", CHIPS, 280, {}},
        {1, "Bottom bar", "Music", TOGGLE, 720, {}},
        {1, "Bottom bar", "To-do", TOGGLE, 729, {}},
        {1, "Settings window", "Theme", CHOICE, 560, {}},
        {2, "Screen", "Show the island on", CHOICE, 400, {}},
        {3, "Time", "Clock", CHOICE, 300, {}},
        {3, "Date", "Calendar", CHOICE, 340, {}},
        {3, "Date", "Persian digits", TOGGLE, 104, {}},
        {3, "Calendar page", "Occasions and holidays", TOGGLE, 142, {}},
        {3, "Calendar page", "Change the month", INFO, {}, {}},
        {4, "Keyboard", "Open or close the island", INFO, {}, {}},
        {4, "Ask", "Currency rates", TOGGLE, 143, {}},
        {4, "Ask", "Translation", TOGGLE, 144, {}},
        {4, "Read text on the screen", "Screen text (OCR)", TOGGLE, 145, {}},
        {4, "Mouse", "Show all pages", INFO, {}, {}},
        {5, "Connection", "Not connected", BUTTON, 113, {}},
        {5, "Answer from the island", "Open when Claude asks", TOGGLE, 120, 10},
        {5, "Answer from the island", "Questions", INFO, {}, 11},
        {5, "Answer from the island", "Plans", INFO, {}, 12},
        {5, "Answer from the island", "Reply when it finishes", INFO, {}, 13},
        {5, "Limits", "Warn at", CHOICE, 540, 14},
        {5, "Island", "Show Claude Code", TOGGLE, 111, {}},
        {5, "Island", "Bounce when Claude needs you", TOGGLE, 112, {}},
        {6, "Connection", "Not connected", BUTTON, 121, {}},
        {6, "Answer from the island", "Open when Codex asks", TOGGLE, 120, 15},
        {6, "Limits", "Warn at", CHOICE, 540, {}},
        {8, "Files", "Empty the shelf when Orlu starts", TOGGLE, 124, {}},
        {8, "Files", "Clear the shelf", BUTTON, 126, {}},
        {8, "Clipboard", "Clipboard history", TOGGLE, 122, {}},
        {8, "Clipboard", "Remember", CHOICE, 600, {}},
        {8, "Clipboard", "Keep after a restart", TOGGLE, 123, {}},
        {8, "Clipboard", "Clear the clipboard history", BUTTON, 125, {}},
        {9, "Water", "Daily goal", CHOICE, 500, {}},
        {9, "Water", "Remind me", CHOICE, 520, {}},
        {10, "Show on the island", "Volume", TOGGLE, 115, 0},
        {10, "Show on the island", "Brightness", TOGGLE, 116, 1},
        {10, "Show on the island", "Caps Lock and keyboard language", TOGGLE, 117, 3},
        {10, "Show on the island", "Charger and low battery", TOGGLE, 118, 4},
        {10, "Show on the island", "Audio device", TOGGLE, 119, 5},
        {11, "Notifications", "Windows blocks reading notifications", BUTTON, 140, {}},
        {11, "Notifications", "Show notifications on the island", TOGGLE, 136, 16},
        {11, "Notifications", "Show the message", TOGGLE, 137, {}},
        {11, "Notifications", "Quiet during Do not disturb", TOGGLE, 138, {}},
        {11, "Notifications", "Sound", TOGGLE, 139, 36},
        {12, "Sounds", "Play sounds", TOGGLE, 127, {}},
        {12, "Sounds", "Style", CHOICE, 620, {}},
        {12, "Sounds", "Volume", CHOICE, 640, {}},
        {12, "Sounds", "Quiet during Do not disturb", TOGGLE, 128, {}},
        {12, "Play a sound when", "Claude or Codex finishes", TOGGLE, 129, 30},
        {12, "Play a sound when", "A focus session or break ends", TOGGLE, 114, 33},
        {12, "Play a sound when", "A notification arrives", TOGGLE, 139, 36},
        {12, "Orlu's voice", "Orlu talks", TOGGLE, 134, 40},
        {12, "Orlu's voice", "Giggle (click the buddy)", INFO, {}, 41},
        {12, "Orlu's voice", "Dizzy (poke it four times)", INFO, {}, 42},
        {12, "Orlu's voice", "Bloop when the island opens", TOGGLE, 135, 43},
        {13, "Weather", "City", TEXT_FIELD, {}, {}},
        {13, "Weather", "Now", INFO, {}, {}},
        {13, "Devices", "Warn when a Bluetooth device runs low", TOGGLE, 141, {}},
        {14, "Orlu", "Orlu", INFO, {}, {}},
        {14, "Data", "Settings folder", BUTTON, 0, {}},
    };
    Settings settings;
    FakeFacts facts;
    for (const RowCase& c : cases) {
        // Names the page and row in every failure reported during this pass of the loop; the
        // assertions themselves would show bare numbers.
        SCOPED_TRACE("page " + std::to_string(c.page) + " row " + std::string(c.title));
        std::vector<SettingsSection> sections = page(c.page, settings, facts);
        // Searching the section first pins where the row sits as well as its title. The ASSERT has
        // to come before the iterator is used, and when it fails it ends the whole test, not just
        // this case.
        auto section = std::find_if(sections.begin(), sections.end(),
                                    [&](const SettingsSection& s) { return s.title == c.section; });
        ASSERT_NE(section, sections.end());
        auto row = std::find_if(section->rows.begin(), section->rows.end(),
                                [&](const SettingsRow& r) { return r.title == c.title; });
        ASSERT_NE(row, section->rows.end());
        // Compares which alternative the variant holds, so a toggle turned into a choice fails
        // here even if its code stayed the same.
        EXPECT_EQ(row->control.index(), c.kind);
        EXPECT_EQ(command_of(*row), c.command);
        EXPECT_EQ(row->preview, c.preview);
    }
}

// Covers page numbers past the last distinct page too: the loop runs to 19, and larger numbers
// must still give a page with content.
TEST(SettingsPages, EveryPageHasRowsAndTheAgentPagesOpenWithTheirCard) {
    Settings settings;
    FakeFacts facts;
    for (uint64_t p = 0; p < 20; ++p) EXPECT_FALSE(page(p, settings, facts).empty()) << p;
    auto claude = page(5, settings, facts);
    // The card sits in a section without a heading in front of the others. That makes the
    // connection section number 1, which ConnectionRowsFollowTheHookState relies on.
    EXPECT_TRUE(claude.front().title.empty());
    // std::get throws if the first row holds another control, so a misplaced card fails the test
    // too.
    EXPECT_EQ(std::get<AgentCardControl>(claude.front().rows.front().control).agent, CardAgent::Claude);
    EXPECT_EQ(std::get<AgentCardControl>(page(6, settings, facts).front().rows.front().control).agent,
              CardAgent::Codex);
    // 14, 15 and beyond build About.
    EXPECT_EQ(page(15, settings, facts).front().title, "Orlu");
    EXPECT_EQ(page(99, settings, facts).front().title, "Orlu");
}

// Pins the exact wording that tells the user which host is contacted and what is sent to it.
// Changing a service or the data it receives means changing these texts as well.
TEST(SettingsPages, DescriptionsNameTheServiceHosts) {
    Settings settings;
    FakeFacts facts;
    EXPECT_EQ(find_row(page(0, settings, facts), "Find lyrics online")->description,
              "Looks the song up on lrclib.net (sends its title and artist)");
    EXPECT_EQ(find_row(page(3, settings, facts), "Occasions and holidays")->description,
              "From api.time.ir; only the year and month are sent");
    EXPECT_EQ(find_row(page(4, settings, facts), "Currency rates")->description,
              "Looked up on open.er-api.com; only the conversion is asked, kept for 12 hours");
    EXPECT_EQ(find_row(page(13, settings, facts), "City")->description, "Its name goes to wttr.in for the weather");
    // Titles follow the language, so the lookup needs the Persian title from here on, including
    // its zero-width non-joiners; without them the strings differ and nothing is found.
    settings.lang = UiLanguage::Persian;
    EXPECT_EQ(find_row(page(3, settings, facts), "مناسبت\u200Cها و تعطیلی\u200Cها")->description,
              "از api.time.ir؛ فقط سال و ماه فرستاده می\u200Cشود");
}

// The first of the eight chips stands for an empty side. The left side has no items by default, so
// chip 0 is selected; the right side has four, so chip 0 is off and their chips, 3 to 6, are on.
TEST(SettingsPages, RestChipsSelectNothingOnlyForAnEmptySide) {
    Settings settings;
    settings.rest_right = {RestItem::Cpu, RestItem::Ram, RestItem::Wifi, RestItem::Bluetooth};
    FakeFacts facts;
    auto sections = page(1, settings, facts);
    auto left = std::get<ChipsControl>(find_row(sections, "Left side")->control);
    auto right = std::get<ChipsControl>(find_row(sections, "Right side")->control);
    EXPECT_EQ(left.selected, (std::vector<bool>{true, false, false, false, false, false, false, false}));
    EXPECT_EQ(right.selected, (std::vector<bool>{false, false, false, true, true, true, true, false}));
    EXPECT_EQ(left.options.size(), 8u);
}

TEST(SettingsPages, BottomBarFollowsPagesOff) {
    Settings settings;
    settings.pages_off = "music, codex,todo";
    FakeFacts facts;
    auto sections = page(1, settings, facts);
    auto bar = std::find_if(sections.begin(), sections.end(), [](auto& s) { return s.title == "Bottom bar"; });
    ASSERT_EQ(bar->rows.size(), 10u);
    std::vector<bool> on;
    // Collects the switches in row order, so the comparison below checks the order of the pages as
    // well as their states.
    for (auto& row : bar->rows) on.push_back(std::get<ToggleControl>(row.control).on);
    EXPECT_EQ(on, (std::vector<bool>{false, true, true, true, true, false, true, true, true, false}));
}

// The numbering follows the screens' horizontal position, not the order in which they are listed.
// DISPLAY2 comes first in the list but starts at x = 1920, so DISPLAY1 at x = 0 becomes "Screen 1"
// and, being the main one, gets the suffix.
TEST(SettingsPages, MonitorChoiceNumbersScreensLeftToRight) {
    Settings settings;
    FakeFacts facts;
    facts.monitor_list = {{"\\\\.\\DISPLAY2", 1920, 0, false}, {"\\\\.\\DISPLAY1", 0, 0, true}};
    // Captures by reference and rebuilds the page at each call, so the assignments between the
    // checks take effect. The control is returned by value because the page it came from is gone
    // after the return.
    auto choice = [&] { return std::get<ChoiceControl>(find_row(page(2, settings, facts), settings.lang == UiLanguage::English ? "Show the island on" : "جزیره روی کدام نمایشگر باشد")->control); };
    EXPECT_EQ(choice().options, (std::vector<std::string>{"Screen 1 · main", "Screen 2"}));
    EXPECT_EQ(choice().current, 0u);
    settings.monitor = "\\\\.\\DISPLAY2";
    EXPECT_EQ(choice().current, 1u);
    // A saved screen that is no longer attached falls back to option 0, here both the leftmost and
    // the main screen.
    settings.monitor = "\\\\.\\GONE";
    EXPECT_EQ(choice().current, 0u);
    settings.lang = UiLanguage::Persian;
    EXPECT_EQ(choice().options.front(), "نمایشگر 1، اصلی");
    // Without monitors there is nothing to select, so current must be empty; a 0 would point past
    // the end of the options.
    facts.monitor_list.clear();
    EXPECT_TRUE(choice().options.empty());
    EXPECT_FALSE(choice().current.has_value());
}

TEST(SettingsPages, ConnectionRowsFollowTheHookState) {
    Settings settings;
    FakeFacts facts;
    // Reads the title and button label of the first row after the agent card. The pair is built
    // from values, so it stays usable after the local sections are destroyed.
    auto connection = [&](uint64_t p) {
        auto sections = page(p, settings, facts);
        const SettingsRow& row = sections[1].rows[0];
        return std::pair{row.title, std::get<ButtonControl>(row.control).label};
    };
    facts.claude = {true, true};
    EXPECT_EQ(connection(5), (std::pair<std::string, std::string>{"Connected", "Disconnect"}));
    facts.claude = {true, false};
    EXPECT_EQ(connection(5), (std::pair<std::string, std::string>{"Connected, needs an update", "Update"}));
    facts.claude = {};
    EXPECT_EQ(connection(5), (std::pair<std::string, std::string>{"Not connected", "Connect"}));
    facts.codex_here = false;
    // No sign of Codex (its folder may still hold our own hooks.json): what the search found.
    EXPECT_EQ(connection(6), (std::pair<std::string, std::string>{"Codex was not found on this PC", "Connect"}));
    settings.lang = UiLanguage::Persian;
    EXPECT_EQ(connection(6).first, "Codex روی این کامپیوتر پیدا نشد");
    settings.lang = UiLanguage::English;
    // codex_here is still false at this point: working hooks take precedence over a failed search
    // for Codex.
    facts.codex = {true, true};
    EXPECT_EQ(connection(6), (std::pair<std::string, std::string>{"Connected", "Disconnect"}));
}

TEST(SettingsPages, OcrLanguagesAreJoinedOrNoneInstalled) {
    Settings settings;
    FakeFacts facts;
    auto value = [&] { return std::get<InfoControl>(find_row(page(4, settings, facts), "Languages it reads")->control).value; };
    EXPECT_EQ(value(), "None installed");
    // The list was obtained but is empty; the text must be the same as when no list was available
    // at all.
    facts.languages = std::vector<std::string>{};
    EXPECT_EQ(value(), "None installed");
    facts.languages = std::vector<std::string>{"English (United States)", "Persian"};
    EXPECT_EQ(value(), "English (United States), Persian");
}

// Checks that each app's switch carries a code that decodes back to that same app, and that the
// list stops at the limit.
TEST(SettingsPages, NotificationAppRowsMuteTheirOwnAppInTheirOwnRange) {
    Settings settings;
    FakeFacts facts;
    // With access granted, the row with the button (code 140 in the table above) gives way to an
    // info row, and a hint fills the place of the app list while no app is known.
    facts.access = true;
    auto sections = page(11, settings, facts);
    EXPECT_TRUE(std::holds_alternative<InfoControl>(find_row(sections, "Windows lets Orlu read notifications")->control));
    EXPECT_NE(find_row(sections, "Apps show up here after their first notification"), nullptr);
    // Odd-numbered apps are muted. The switch means "show this app", so it is expected to be on
    // for the even ones. Seventy apps are more than the limit allows.
    for (int i = 0; i < 70; ++i) facts.apps.push_back({"App " + std::to_string(i), i % 2 == 1});
    sections = page(11, settings, facts);
    // Taken after the reassignment above, since that replaces the sections and would leave an
    // earlier reference dangling.
    const SettingsSection& apps = sections.back();
    ASSERT_EQ(apps.rows.size(), NOTIFY_APP_LIMIT); // no command reaches app 41 and later
    for (size_t i = 0; i < apps.rows.size(); ++i) {
        auto toggle = std::get<ToggleControl>(apps.rows[i].control);
        EXPECT_EQ(apps.rows[i].title, "App " + std::to_string(i));
        EXPECT_TRUE(toggle.code < 720 || toggle.code > 729) << toggle.code; // the page switches' codes
        EXPECT_EQ(toggle.on, i % 2 == 0);
        // Runs the code through the decoder for commands. If the index came back shifted, a click
        // on one row would mute a different app.
        DecodedCommand decoded = decode_command(static_cast<uint32_t>(toggle.code));
        EXPECT_EQ(decoded.group, CommandGroup::NotifyAppMute);
        EXPECT_EQ(decoded.index, i);
    }
}

// Covers the text of the "Now" row for each combination of city, report and note, in both
// languages.
TEST(SettingsPages, WeatherTexts) {
    struct Case {
        std::string city;
        // Current, low and high temperature. Halves round to the even neighbour: 2.5 becomes 2,
        // -2.5 becomes -2 and 3.5 becomes 4, while 21.6 becomes 22 and 12.4 becomes 12.
        std::optional<WeatherReportFact> report;
        // Gives the reason why there is no report. A report that is present wins over it: with 1,
        // 1, 1 and "offline" the temperatures are still shown. A note without a text of its own,
        // such as "busy", reads as a lookup in progress.
        std::string note;
        UiLanguage lang;
        std::string expected;
    } cases[] = {
        {"Tehran", WeatherReportFact{21.6f, 12.4f, 25.0f}, "", UiLanguage::English, "22° · 12° / 25°"},
        {"Tehran", WeatherReportFact{2.5f, -2.5f, 3.5f}, "", UiLanguage::English, "2° · -2° / 4°"},
        {"Tehran", WeatherReportFact{21.6f, 12.4f, 25.0f}, "", UiLanguage::Persian, "۲۲°، ۱۲° / ۲۵°"},
        {"Tehran", WeatherReportFact{1, 1, 1}, "offline", UiLanguage::English, "1° · 1° / 1°"},
        {"   ", std::nullopt, "", UiLanguage::English, "Type a city and press Enter"},
        {"Tehran", std::nullopt, "offline", UiLanguage::English, "No connection"},
        {"Tehran", std::nullopt, "not found", UiLanguage::Persian, "شهر پیدا نشد"},
        {"Tehran", std::nullopt, "", UiLanguage::English, "Looking it up\u2026"},
        {"Tehran", std::nullopt, "busy", UiLanguage::Persian, "در حال گرفتن\u2026"},
    };
    // The isolate marks that keep mixed left-to-right and right-to-left text in order are
    // invisible, so they are removed before comparing with the plain strings above.
    for (const Case& c : cases)
        EXPECT_EQ(strip_isolates(weather_now_text(c.lang, c.city, {c.report, c.note})), c.expected) << c.expected;
    Settings settings;
    // A city of spaces counts as blank for the weather text, yet the field must show what was
    // saved, unchanged.
    settings.city = "   ";
    FakeFacts facts;
    EXPECT_EQ(std::get<TextFieldControl>(find_row(page(13, settings, facts), "City")->control).text, "   ");
}

TEST(SettingsPages, AboutShowsTheDataFolder) {
    Settings settings;
    FakeFacts facts;
    // A relative path must appear exactly as given, not expanded to a full one.
    facts.folder = ".\\Orlu";
    EXPECT_EQ(find_row(page(14, settings, facts), "Settings folder")->description, ".\\Orlu");
    EXPECT_EQ(std::get<ButtonControl>(find_row(page(14, settings, facts), "Settings folder")->control).hit,
              SettingsHitKind::OpenDataFolder);
}

// ---- Activity ----

ActivityRecord entry(std::string date, std::string prompt, std::string project = "", bool ok = true) {
    ActivityRecord e;
    e.date = std::move(date);
    // The same time for every record, so the expected order within a day comes from the position
    // in the list, where later entries are newer.
    e.time = "10:00";
    e.prompt = std::move(prompt);
    e.project = std::move(project);
    e.ok = ok;
    return e;
}

std::vector<SettingsSection> activity(const std::vector<ActivityRecord>& list, std::string_view query,
                                      UiLanguage lang = UiLanguage::English, std::string_view today = "2026-12-14") {
    // Builds the activity page with default facts; language and day can be varied because headings
    // such as "Today" and the Persian dates depend on them.
    Settings settings;
    settings.lang = lang;
    FakeFacts facts;
    return build_settings_page(7, settings, facts, list, query, today);
}

std::vector<std::string> tiles(const std::vector<SettingsSection>& sections) {
    // The tiles are expected in the first row of the first section, so this works on activity
    // pages alone; std::get throws for others.
    std::vector<std::string> values;
    for (auto& tile : std::get<StatTilesControl>(sections.front().rows.front().control).tiles)
        values.push_back(tile.value);
    return values;
}

// The log is stored oldest first and shown newest first. The five sections are the tiles, today,
// yesterday, the 11th and the button that clears the history.
TEST(SettingsActivity, DaysBecomeSectionsNewestFirst) {
    std::vector<ActivityRecord> list{entry("2026-12-11", "a"), entry("2026-12-13", "b"), entry("2026-12-14", "c"),
                                    entry("2026-12-14", "d")};
    auto sections = activity(list, "");
    ASSERT_EQ(sections.size(), 5u);
    EXPECT_EQ(sections[1].title, "Today");
    ASSERT_EQ(sections[1].rows.size(), 2u);
    // "d" was added after "c" on the same day, so it leads.
    EXPECT_EQ(sections[1].rows[0].title, "d");
    EXPECT_EQ(sections[2].title, "Yesterday");
    EXPECT_EQ(sections[3].title, "2026-12-11");
    EXPECT_EQ(sections[4].rows[0].title, "Clear the history");
    EXPECT_EQ(std::get<ButtonControl>(sections[4].rows[0].control).hit, SettingsHitKind::ClearActivity);
    // In Persian an older day is written in the solar calendar with Persian digits: 2026-12-11 is
    // 20 Azar 1405.
    EXPECT_EQ(activity(list, "", UiLanguage::Persian)[3].title, "۱۴۰۵/۰۹/۲۰");
    // All four records count towards the total. The two 2s agree with the two entries dated today
    // and with a run of two days, the 13th and 14th, which the gap on the 12th ends.
    EXPECT_EQ(tiles(sections), (std::vector<std::string>{"4", "2", "2"}));
    EXPECT_EQ(tiles(activity(list, "", UiLanguage::Persian)), (std::vector<std::string>{"۴", "۲", "۲"}));
}

// Sections are split by the date text itself, while headings come from the day it means.
// "2026-03-05" and "2026-3-5" are the same day, so both are headed "Today", but they stay two
// sections.
TEST(SettingsActivity, DateTextsThatDifferInFormKeepApart) {
    std::vector<ActivityRecord> list{entry("2026-03-05", "a"), entry("2026-3-5", "b"), entry("2026-13-01", "c", "", false)};
    auto sections = activity(list, "", UiLanguage::English, "2026-03-05");
    EXPECT_EQ(sections[1].title, "2026-13-01"); // a failed turn is listed
    EXPECT_EQ(sections[2].title, "Today");
    EXPECT_EQ(sections[3].title, "Today");
    // The failed record is left out of the total, which gives 2. Today's count stays at 1 although
    // two sections carry that heading.
    EXPECT_EQ(tiles(sections), (std::vector<std::string>{"2", "1", "1"}));
    // Month 13 is no real date, so it can't be converted to the Persian calendar and is shown as
    // stored.
    EXPECT_EQ(activity(list, "", UiLanguage::Persian, "2026-03-05")[1].title, "2026-13-01");
    // A year too large for a day number is a date text like any other, not an overflow.
    std::vector<ActivityRecord> huge{entry("99999999999999999-12-31", "a")};
    EXPECT_EQ(activity(huge, "", UiLanguage::Persian)[1].title, "99999999999999999-12-31");
    // The record still counts towards the total, but its date is neither today nor part of a run
    // of days.
    EXPECT_EQ(tiles(activity(huge, "")), (std::vector<std::string>{"1", "0", "0"}));
}

// Matching ignores case and looks inside the prompt and the project. "D:/WORK" finds "write docs"
// through its project path alone.
TEST(SettingsActivity, QueryFiltersPromptsAndProjectsOnly) {
    std::vector<ActivityRecord> list{entry("2026-12-14", "fix the login form", "alpha"),
                                    entry("2026-12-14", "write docs", "D:/work/beta")};
    // Gathers the titles of all rows. The empty string at the front is the row of tiles, which
    // stays in place whatever the query.
    auto titles = [&](std::string_view query) {
        std::vector<std::string> out;
        for (auto& section : activity(list, query))
            for (auto& row : section.rows) out.push_back(row.title);
        return out;
    };
    EXPECT_EQ(titles("LOGIN"), (std::vector<std::string>{"", "fix the login form", "Clear the history"}));
    EXPECT_EQ(titles("D:/WORK"), (std::vector<std::string>{"", "write docs", "Clear the history"}));
    // The date and the time are not searched, and the query is not trimmed: " alpha " with its
    // spaces misses the project "alpha". When nothing matches, the clear button disappears as
    // well.
    for (std::string_view miss : {"codex", "2026", "10:00", " alpha "})
        EXPECT_EQ(titles(miss), (std::vector<std::string>{"", "Nothing matches your search."})) << miss;
    EXPECT_EQ(titles("q"), (std::vector<std::string>{"", "Nothing matches your search."}));
}

TEST(SettingsActivity, AtMostTheNewest150Rows) {
    std::vector<ActivityRecord> list;
    for (int i = 0; i < 300; ++i) list.push_back(entry("2026-12-14", "q" + std::to_string(i)));
    // Counts log rows alone, leaving out the tiles and the clear button; adding the bool
    // contributes 0 or 1 per row.
    auto count = [](const std::vector<SettingsSection>& sections) {
        size_t n = 0;
        for (auto& section : sections)
            for (auto& row : section.rows) n += std::holds_alternative<ActivityRowControl>(row.control);
        return n;
    };
    auto all = activity(list, "");
    EXPECT_EQ(count(all), 150u);
    EXPECT_EQ(all[1].rows[0].title, "q299");
    // The limit applies after the filter. "q1" matches q1, q10 to q19 and q100 to q199, which is 1
    // + 10 + 100 = 111, and that includes records older than the newest 150.
    EXPECT_EQ(count(activity(list, "q1")), 111u);
}

TEST(SettingsActivity, AnEmptyLogShowsOnlyTheTilesAndAHint) {
    // With no records the query makes no difference: the hint appears instead of the message that
    // nothing matches, and there is no clear button.
    auto sections = activity({}, "anything");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[1].rows[0].title, "Nothing yet. When Claude finishes a task, it shows up here.");
}

// ---- Search ----

std::vector<std::string> headings(const std::vector<SettingsSection>& groups) {
    // A search returns its hits as sections whose titles join page and section, as in "Appearance
    // · Notch".
    std::vector<std::string> out;
    for (auto& group : groups) out.push_back(group.title);
    return out;
}

// A hit in a section's heading brings in its rows: "notch" occurs in the heading, so Size, Style
// and Opens all appear although their titles don't contain it.
TEST(SettingsSearch, FindsRowsByTitleDescriptionOrSection) {
    Settings settings;
    FakeFacts facts;
    auto notch = search_settings(settings, facts, "notch");
    ASSERT_EQ(headings(notch), (std::vector<std::string>{"Appearance · Notch"}));
    EXPECT_EQ(notch[0].rows.size(), 3u);

    // Case is ignored, and the groups follow the order of the pages. The hit under System HUD
    // comes from the title of one row.
    auto language = search_settings(settings, facts, "LANGUAGE");
    EXPECT_EQ(headings(language), (std::vector<std::string>{"General · Language", "Shortcuts · Read text on the screen",
                                                            "System HUD · Show on the island"}));
    EXPECT_EQ(language[1].rows.size(), 2u);
    EXPECT_EQ(language[1].rows[0].title, "Languages it reads");
    EXPECT_EQ(language[2].rows[0].title, "Caps Lock and keyboard language");

    auto codex = search_settings(settings, facts, "codex");
    std::vector<std::string> pages;
    for (auto& h : headings(codex)) pages.push_back(h.substr(0, h.find(" · ")));
    // std::unique drops neighbouring duplicates only, which is enough because the groups of one
    // page stand together. If a page came back later in the list, the comparison below would fail.
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"Appearance", "Codex", "Sounds"}));
    // The agent card is a picture of the agent's state, not a setting, and must stay out of the
    // results even when its page matches.
    for (auto& group : codex)
        for (auto& row : group.rows) EXPECT_FALSE(std::holds_alternative<AgentCardControl>(row.control));

    EXPECT_TRUE(search_settings(settings, facts, "zzzz-nothing").empty());
    // A single space is a query like any other and matches every text that contains one, so it
    // gives many groups rather than none.
    EXPECT_GT(search_settings(settings, facts, " ").size(), 10u);
}

TEST(SettingsSearch, PersianSearchUsesPersianTexts) {
    Settings settings;
    settings.lang = UiLanguage::Persian;
    FakeFacts facts;
    // The query is the beginning of a longer word, so this also checks matching inside words. In
    // Persian, page and section are joined with a Persian comma instead of the dot.
    auto groups = search_settings(settings, facts, "صدا");
    auto h = headings(groups);
    EXPECT_NE(std::find(h.begin(), h.end(), "صداها، صداها"), h.end());
    EXPECT_NE(std::find(h.begin(), h.end(), "اعلان سیستم، نمایش روی جزیره"), h.end());
}

// A query that isn't empty switches to search results, even if it is just a space. Page 7 is the
// exception, since there the query filters the activity log.
TEST(SettingsSearch, ModeOnlyOutsideActivity) {
    EXPECT_TRUE(settings_search_mode(" ", 0));
    EXPECT_FALSE(settings_search_mode("", 0));
    EXPECT_FALSE(settings_search_mode("x", 7));
}

// The Persian texts whose lost zero-width non-joiners are put back.
TEST(SettingsPages, PersianTextsKeepTheirZeroWidthNonJoiners) {
    // Each entry is a whole text and is compared for full equality. The non-joiner is written as
    // an escape because it can't be seen in an editor, and one missing mark makes the strings
    // differ.
    const std::string_view corrected[] = {
        "ظاهر جزیره و چیزهایی که نشان می\u200Cدهد",
        "کلیدها و حرکت\u200Cهای ماوس",
        "فایل\u200Cهای دم دست، کپی\u200Cهای آخر و یک یادداشت",
        "اعلان\u200Cها",
        "پیام برنامه\u200Cها، روی جزیره",
        "صداهای کوتاه وقتی اتفاقی می\u200Cافتد",
        "خانه و آب\u200Cوهوا",
        "یافتن متن آهنگ به\u200Cصورت آنلاین",
        "آهنگ را در lrclib.net پیدا می\u200Cکند (نام و خوانندهٔ آهنگ فرستاده می\u200Cشود)",
        "تمام\u200Cصفحه",
        "پنهان در حالت تمام\u200Cصفحه",
        "بازی، ویدیو و اسلایدی که کل صفحه را می\u200Cگیرد",
        "چسبیده به لبهٔ بالا، یا شناور کمی پایین\u200Cتر",
        "دو چشم که پلک می\u200Cزنند و ماوس را دنبال می\u200Cکنند",
        "کاور آهنگ و میله\u200Cهای صدا هنگام پخش",
        "یک یا چند مورد؛ کنار هم قرار می\u200Cگیرند",
        "آهنگ در حال پخش، متن و کنترل\u200Cها",
        "Wi-Fi، بلوتوث، آب\u200Cوهوا، پردازنده و حافظه",
        "ماه شمسی و مناسبت\u200Cهایش",
        "ماشین\u200Cحساب، واحد، ارز، تاریخ و ترجمه",
        "وقتی Claude سؤال دارد باز هم نشان داده می\u200Cشود",
        "آبی که امروز نوشیده\u200Cاید",
        "فایل\u200Cها، تاریخچهٔ کلیپ\u200Cبورد و یادداشت",
        "اگر جدا شود، نمایشگر اصلی استفاده می\u200Cشود",
        "۰۱۲۳ به\u200Cجای 0123 برای ساعت و اعداد",
        "مناسبت\u200Cها و تعطیلی\u200Cها",
        "فلش\u200Cها، یا چرخ ماوس روی ماه",
        "صفحه\u200Cکلید",
        "از open.er-api.com گرفته می\u200Cشود و ۱۲ ساعت می\u200Cماند",
        "«tr hello» بنویسید و Enter بزنید. متن به MyMemory فرستاده می\u200Cشود",
        "ناحیه\u200Cای را بکشید تا متنش کپی شود. ویندوز روی همین کامپیوتر می\u200Cخواند و چیزی بیرون نمی\u200Cرود",
        "زبان\u200Cهایی که می\u200Cخواند",
        "راست\u200Cکلیک",
        "جابه\u200Cجایی در آهنگ",
        "نمایش همهٔ صفحه\u200Cها",
        "ماوس روی نقطه\u200Cها",
        "وصل است، به\u200Cروزرسانی لازم است",
        "hook و status line در ~/.claude/settings.json (نسخهٔ پشتیبان می\u200Cماند). چیزی از این کامپیوتر بیرون "
        "نمی\u200Cرود.",
        "اجازه یا رد، انتخاب جواب و تأیید برنامه، همان\u200Cجا روی جزیره",
        "سؤال\u200Cها",
        "برنامه\u200Cها",
        "زیر کار تمام\u200Cشده بنویسید تا Claude ادامه دهد",
        "در حال کار، منتظر شما، یا تمام\u200Cشده",
        "و وقتی کارش تمام می\u200Cشود",
        "باز شدن وقتی Codex اجازه می\u200Cخواهد",
        "اجازه یا رد دستورها و ویرایش\u200Cهایش، همان\u200Cجا روی جزیره",
        "فایل\u200Cها",
        "فایل\u200Cها را روی جزیره رها کنید تا اینجا بمانند؛ خود فایل\u200Cها سر جایشان می\u200Cمانند",
        "کلیپ\u200Cبورد",
        "تاریخچهٔ کلیپ\u200Cبورد",
        "متن\u200Cهایی که کپی می\u200Cکنید را نگه می\u200Cدارد. password managerها ثبت نمی\u200Cشوند",
        "ماندن بعد از ری\u200Cاستارت",
        "فقط روی همین کامپیوتر ذخیره می\u200Cشود",
        "پاک کردن تاریخچهٔ کلیپ\u200Cبورد",
        "هر لیوان ۲۵۰ میلی\u200Cلیتر",
        "هر تغییری: کلیدها، اسلایدر ویندوز، برنامه\u200Cها",
        "صفحهٔ داخلی (لپ\u200Cتاپ)",
        "وقتی هدفون یا بلندگوی دیگری فعال می\u200Cشود",
        "ویندوز اجازهٔ خواندن اعلان\u200Cها را نداده",
        "در تنظیمات حریم خصوصی ویندوز «دسترسی به اعلان\u200Cها» را روشن کنید",
        "نمایش اعلان\u200Cها روی جزیره",
        "کلیک برنامه\u200Cاش را باز می\u200Cکند، راست\u200Cکلیک می\u200Cبندد",
        "برنامه\u200Cها بعد از اولین اعلانشان اینجا می\u200Cآیند",
        "و در ارائه و بازی تمام\u200Cصفحه",
        "کار Claude یا Codex تمام می\u200Cشود",
        "Claude یا Codex از شما می\u200Cپرسد",
        "کاری با خطا متوقف می\u200Cشود",
        "نوبت تمرکز یا استراحت تمام می\u200Cشود",
        "هشدار سقف ۵ ساعته نمایش داده می\u200Cشود",
        "اعلانی می\u200Cرسد",
        "Orlu حرف می\u200Cزند",
        "موقع شروع سلام می\u200Cکند و وقتی سیخونکش بزنید می\u200Cخندد",
        "سرگیجه (چهار بار پشت\u200Cسرهم)",
        "آرام\u200Cتر از بقیهٔ صداها",
        "آب\u200Cوهوا",
        "نام شهر برای آب\u200Cوهوا به wttr.in فرستاده می\u200Cشود",
        "دستگاه\u200Cها",
        "هدست، ماوس و کیبوردی که باتری\u200Cاش را گزارش می\u200Cدهد، در ۲۰٪",
        "داده\u200Cها",
        "هنوز چیزی نیست. وقتی Claude کاری را تمام کند، اینجا می\u200Cآید.",
        "فقط روی همین کامپیوتر نگه داشته می\u200Cشود",
        "کار انجام\u200Cشده",
        "روز پشت\u200Cسرهم",
    };
    // Every corrected text is one that a Persian page shows (a title, description, section
    // heading, label or value), or a page's name or description.
    Settings settings;
    settings.lang = UiLanguage::Persian;
    FakeFacts facts;
    // Brings up the "needs an update" row, one of the texts in the list. The other defaults help
    // in the same way: denied access and an empty app list each bring up a text that would
    // otherwise be absent.
    facts.claude = {true, false};
    // Holds its own strings, because the sections they are copied from are destroyed after each
    // page.
    std::vector<std::string> shown;
    for (auto& info : SETTINGS_PAGES) {
        shown.emplace_back(info.name.fa);
        shown.emplace_back(info.description.fa);
    }
    for (uint64_t p = 0; p < SETTINGS_PAGE_COUNT; ++p) {
        // One record makes the activity page show its tiles and day section, whose texts are part
        // of the list.
        std::vector<ActivityRecord> one{entry("2026-12-14", "x")};
        for (auto& section : build_settings_page(p, settings, facts, one, "", "2026-12-14")) {
            shown.push_back(section.title);
            for (auto& row : section.rows) {
                shown.push_back(row.title);
                shown.push_back(row.description);
                if (auto* i = std::get_if<InfoControl>(&row.control)) shown.push_back(i->value);
                if (auto* t = std::get_if<StatTilesControl>(&row.control))
                    for (auto& tile : t->tiles) shown.push_back(tile.label);
            }
        }
    }
    // The hint for an empty log can't appear together with a record, so page 7 is built a second
    // time without any.
    for (auto& section : build_settings_page(7, settings, facts, {}, "", "2026-12-14"))
        for (auto& row : section.rows) shown.push_back(row.title);
    for (std::string_view text : corrected)
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
}

// The row at `index`, counted over the sections in order.
const SettingsRow& flat_row(const std::vector<SettingsSection>& sections, size_t index) {
    // Subtracts the size of each section it passes. With sections of 2 and 3 rows, index 3 becomes
    // 1 and gives the second row of the second section. The subtraction can't wrap, because it
    // runs when index is at least that size.
    for (const SettingsSection& section : sections) {
        if (index < section.rows.size()) return section.rows[index];
        index -= section.rows.size();
    }
    throw std::out_of_range("no such row");
}

// Three outcomes are told apart: an empty list when nothing changed, a list of row positions when
// the page kept its shape, and nullopt when the two pages can't be matched row by row.
TEST(ChangedSettingsRows, OnlyTheRowsWhoseValuesChangedAreNew) {
    Settings settings;
    FakeFacts facts;
    std::vector<SettingsSection> general = page(0, settings, facts);
    EXPECT_EQ(changed_settings_rows(general, page(0, settings, facts)), std::vector<size_t>{}) << "nothing changed";

    facts.autostart = true;
    std::vector<SettingsSection> started = page(0, settings, facts);
    // Turns a nullopt into the single index 99. That passes the size check, but flat_row then
    // throws unless the page has that many rows, so the test still fails.
    std::vector<size_t> changed = changed_settings_rows(general, started).value_or(std::vector<size_t>{99});
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(flat_row(started, changed[0]).title, "Start with Windows");
    EXPECT_TRUE(std::get<ToggleControl>(flat_row(started, changed[0]).control).on);

    std::vector<ActivityRecord> records;
    // The dates cycle through the 10th to the 14th: record 7 gets 2026-12-12. There are more
    // records than the log shows at once.
    for (int i = 0; i < 400; ++i) records.push_back(entry("2026-12-1" + std::to_string(i % 5), "task " + std::to_string(i), "orbit"));
    std::vector<SettingsSection> log = activity(records, "");
    // Both pages are built separately, so equality has to come from comparing contents, not
    // addresses.
    EXPECT_EQ(changed_settings_rows(log, activity(records, "")), std::vector<size_t>{}) << "400 records at rest";
    // The new record enters at the newest end. The number of log rows stays at the limit of 150,
    // so an equal count must not be mistaken for an unchanged layout.
    records.push_back(entry("2026-12-14", "one more", "orbit"));
    EXPECT_EQ(changed_settings_rows(log, activity(records, "")), std::nullopt) << "a new record is a new page";
    EXPECT_EQ(changed_settings_rows(general, log), std::nullopt) << "another page";
}

} // namespace
} // namespace orlu

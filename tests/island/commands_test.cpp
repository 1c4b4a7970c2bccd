#include "island/commands.h"

#include <gtest/gtest.h>

#include <set>

#include "feeds/lyrics.h"

namespace orlu {
namespace {

using Kind = DecodedCommand::Kind;

DecodedCommand group(CommandGroup g, uint32_t index) { return DecodedCommand{Kind::Group, {}, g, index}; }
DecodedCommand single(Command c) { return DecodedCommand{Kind::Single, c, {}, 0}; }
constexpr DecodedCommand NONE{};

TEST(CommandCodes, EveryGroupDecodesItsFirstAndLastRowAndNothingAround) {
    struct Case {
        uint32_t code;
        DecodedCommand expected;
    };
    const Case cases[] = {
        {99, NONE},
        {100, single(Command::ToggleIsland)},
        {110, NONE}, // unassigned
        {145, single(Command::ToggleOcr)},
        {146, NONE},
        {199, NONE},
        {200, group(CommandGroup::Size, 0)},
        {202, group(CommandGroup::Size, 2)},
        {203, NONE},
        {220, group(CommandGroup::Style, 0)},
        {221, group(CommandGroup::Style, 1)},
        {222, NONE},
        {240, group(CommandGroup::OpenOn, 0)},
        {242, NONE},
        {260, group(CommandGroup::RestLeft, 0)},
        {267, group(CommandGroup::RestLeft, 7)},
        {268, NONE},
        {280, group(CommandGroup::RestRight, 0)},
        {287, group(CommandGroup::RestRight, 7)},
        {288, NONE},
        {300, group(CommandGroup::Clock, 0)},
        {303, NONE},
        {321, group(CommandGroup::Lang, 1)},
        {322, NONE},
        {341, group(CommandGroup::Calendar, 1)},
        {342, NONE},
        {399, NONE},
        {400, group(CommandGroup::Monitor, 0)},
        {449, group(CommandGroup::Monitor, 49)},
        {450, NONE},
        {503, group(CommandGroup::WaterGoal, 3)},
        {504, NONE},
        {523, group(CommandGroup::WaterRemind, 3)},
        {524, NONE},
        {543, group(CommandGroup::ClaudeWarn, 3)},
        {544, NONE},
        {561, group(CommandGroup::Theme, 1)},
        {562, NONE},
        {602, group(CommandGroup::ClipKeep, 2)},
        {603, NONE},
        {623, group(CommandGroup::SoundPack, 3)},
        {624, NONE},
        {642, group(CommandGroup::SoundVolume, 2)},
        {643, NONE},
        // The per-app rows keep 700..719 and 730..759 and the pages keep 720..729; the apps
        // that 720..729 would have named take 760..769.
        {699, NONE},
        {700, group(CommandGroup::NotifyAppMute, 0)},
        {719, group(CommandGroup::NotifyAppMute, 19)},
        {720, group(CommandGroup::PageToggle, 0)},
        {729, group(CommandGroup::PageToggle, 9)},
        {730, group(CommandGroup::NotifyAppMute, 30)},
        {739, group(CommandGroup::NotifyAppMute, 39)},
        {759, group(CommandGroup::NotifyAppMute, 59)},
        {760, group(CommandGroup::NotifyAppMute, 20)},
        {769, group(CommandGroup::NotifyAppMute, 29)},
        {770, NONE},
        {799, NONE},
        {800, NONE},
        {0xFFFFFFFFu, NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_command(c.code), c.expected) << c.code;
}

TEST(CommandCodes, GroupsDoNotOverlapAndTheMuteRangeHoldsEveryApp) {
    std::set<uint32_t> taken;
    for (const CommandGroupInfo& info : COMMAND_GROUPS)
        for (uint32_t i = 0; i < info.size; ++i) EXPECT_TRUE(taken.insert(info.base + i).second) << info.base + i;
    for (uint32_t i = 0; i < NOTIFY_APP_LIMIT; ++i)
        EXPECT_EQ(decode_command(notify_app_code(i)), group(CommandGroup::NotifyAppMute, i)) << i;
}

TEST(CommandCodes, AppRowsKeepTheirCodesExceptWhereThePagesHaveThem) {
    struct Case {
        uint32_t app;
        uint32_t code;
    };
    const Case cases[] = {{0, 700}, {19, 719}, {20, 760}, {29, 769}, {30, 730}, {39, 739}};
    for (const Case& c : cases) EXPECT_EQ(notify_app_code(c.app), c.code) << c.app;
}

TEST(CommandCodes, FlipsTurnTheirOwnSettingOverAndNothingElse) {
    for (const FlipCommand& flip : FLIP_COMMANDS) {
        Settings settings;
        bool before = settings.*flip.flag;
        EXPECT_EQ(apply_settings_command(settings, decode_command(command_code(flip.command))),
                  Afterwards::SaveAndRedraw);
        Settings expected;
        expected.*flip.flag = !before;
        EXPECT_EQ(settings, expected) << command_code(flip.command);
    }
}

TEST(CommandCodes, TurningOnlineLyricsOnAgainAsksForTheShownTrackAgain) {
    Settings settings;
    settings.lyrics_online = true;
    std::optional<uint64_t> last_asked;
    const LyricsRequest shown{"Song", "Artist", "Album", 200, 42};
    EXPECT_FALSE(lyrics_request_due(last_asked, LyricsRequest{" ", "Artist", "", 0, 7}, true)) << "blank title";
    ASSERT_TRUE(lyrics_request_due(last_asked, shown, settings.lyrics_online));
    EXPECT_FALSE(lyrics_request_due(last_asked, shown, settings.lyrics_online)) << "asked once while it shows";

    // Its lookup failed (offline). Other commands leave the track asked.
    for (uint32_t code : {command_code(Command::ToggleLive), command_code(Command::ToggleIsland), CMD_LANG_BASE + 1}) {
        (void)apply_settings_command(settings, decode_command(code));
        follow_lyrics_command(last_asked, decode_command(code));
        EXPECT_FALSE(lyrics_request_due(last_asked, shown, settings.lyrics_online)) << code;
    }
    // Online lyrics off, then on again: the next frame asks for the same track.
    const DecodedCommand toggle = decode_command(command_code(Command::ToggleLyricsOnline));
    (void)apply_settings_command(settings, toggle);
    follow_lyrics_command(last_asked, toggle);
    EXPECT_FALSE(lyrics_request_due(last_asked, shown, settings.lyrics_online)) << "off asks nothing";
    (void)apply_settings_command(settings, toggle);
    follow_lyrics_command(last_asked, toggle);
    ASSERT_TRUE(settings.lyrics_online);
    EXPECT_TRUE(lyrics_request_due(last_asked, shown, settings.lyrics_online));
    EXPECT_FALSE(lyrics_request_due(last_asked, shown, settings.lyrics_online));
}

TEST(CommandCodes, OptionRowsSetTheirSettingAndSizeRelaysOut) {
    Settings settings;
    EXPECT_EQ(apply_settings_command(settings, decode_command(CMD_SIZE_BASE + 2)), Afterwards::SaveAndRelayout);
    EXPECT_EQ(settings.size, IslandSize::Large);
    EXPECT_EQ(apply_settings_command(settings, decode_command(CMD_LANG_BASE + 1)), Afterwards::SaveAndRedraw);
    EXPECT_EQ(settings.lang, UiLanguage::Persian);
    EXPECT_EQ(apply_settings_command(settings, decode_command(CMD_SOUND_VOLUME_BASE + 2)), Afterwards::SaveAndRedraw);
    EXPECT_EQ(settings.sound_volume, SoundVolume::High);

    settings.rest_left = {RestItem::Time, RestItem::Cpu};
    (void)apply_settings_command(settings, decode_command(CMD_REST_LEFT_BASE + 3)); // Cpu again: removed
    EXPECT_EQ(settings.rest_left, (RestItems{RestItem::Time}));
    (void)apply_settings_command(settings, decode_command(CMD_REST_LEFT_BASE + 0)); // None empties
    EXPECT_TRUE(settings.rest_left.empty());

    // Codes that need more than the settings are left to the caller.
    EXPECT_EQ(apply_settings_command(settings, decode_command(command_code(Command::Quit))), std::nullopt);
    EXPECT_EQ(apply_settings_command(settings, decode_command(CMD_MONITOR_BASE)), std::nullopt);
    EXPECT_EQ(apply_settings_command(settings, decode_command(110)), Afterwards::Nothing);
}

TEST(PageToggle, TheLastPageOtherThanCodexCannotBeTurnedOff) {
    struct Case {
        std::string pages_off;
        uint32_t index;
        bool applied;
        std::string after;
    };
    const std::string all_but_music = "home,calendar,ask,claude,focus,water,shelf,todo";
    const Case cases[] = {
        {"", 2, true, "calendar"},
        {"calendar", 2, true, ""},
        {all_but_music, 0, false, all_but_music},
        {all_but_music + ",codex", 0, false, all_but_music + ",codex"}, // whatever Codex says
        {all_but_music, 5, true, all_but_music + ",codex"},             // Music stays on
        {all_but_music + ",music", 1, true, "calendar,ask,claude,focus,water,shelf,todo,music"},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.pages_off = c.pages_off;
        EXPECT_EQ(toggle_page_command(settings, c.index), c.applied) << c.pages_off << " " << c.index;
        EXPECT_EQ(settings.pages_off, c.after);
        Settings again;
        again.pages_off = c.pages_off;
        EXPECT_EQ(apply_settings_command(again, decode_command(CMD_PAGE_BASE + c.index)),
                  c.applied ? Afterwards::SaveAndRedraw : Afterwards::Nothing);
    }
}

} // namespace
} // namespace orlu

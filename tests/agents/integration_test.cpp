#include "agents/integration.h"

#include "core/files.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace orlu {
namespace {

Json parse(std::string_view text) {
    return parse_json(text).value();
}

constexpr const char* EXE = "C:\\Program Files\\Orlu\\orlu.exe";
constexpr const char* HOOK = "\"C:/Program Files/Orlu/orlu.exe\" --hook";

struct Fixture {
    TempDir dir;
    IntegrationContext context;
    Fixture() {
        context.claude_settings = dir.path() / "profile" / ".claude" / "settings.json";
        context.statusline_prev = dir.path() / "appdata" / "Orlu" / "statusline-prev.json";
        context.codex_hooks = dir.path() / "codex" / "hooks.json";
        context.exe_path = EXE;
        context.codex_exe_path = "C:\\PROGRA~1\\Orlu\\orlu.exe";
    }
    const std::filesystem::path& settings() const { return *context.claude_settings; }
    std::string read(const std::filesystem::path& path) const {
        return read_file_bytes(path).value_or("<missing>");
    }
    void write(const std::filesystem::path& path, std::string_view text) const {
        ASSERT_TRUE(write_file_atomic(path, text));
    }
    Json settings_json() const { return parse(read(settings())); }
};

TEST(OwnCommand, ProductWordOrOwnProgramPath) {
    OwnPaths own;
    own.paths = {"c:/tools/notch.exe"};
    struct Case {
        const char* command;
        bool claude;
        bool codex;
    };
    const Case cases[] = {
        {HOOK, true, false},
        {"\"C:/Users/me/ORLU/Orlu.exe\" --HOOK ", true, false},
        {"\"C:/x/orlu.exe\" --reply", true, false},
        {"\"C:/x/orlu.exe\" --status\t", true, false},
        {"C:/PROGRA~1/Orlu/orlu.exe --codex-hook", false, true},
        {"\"C:/x/other.exe\" --hook", false, false},
        {"orlu-helper --hook --verbose", false, false},
        {"echo orlu", false, false},
        // A renamed executable is known by its path, whatever the separators and case, and
        // its Claude Code commands are Claude Code's alone, its Codex command Codex's alone.
        {"\"C:\\Tools\\NOTCH.exe\" --status", true, false},
        {"\"C:/tools/notch.exe\" --hook", true, false},
        {"C:/tools/notch.exe --reply", true, false},
        {"C:/tools/notch.exe --codex-hook", false, true},
        {"\"C:/tools/notch.exe\"", false, false},
        {"C:/tools/notch.exe --verbose", false, false},
        {"\"C:/tools/notch.exe.bak\" --status", false, false},
        // Other programs whose command merely holds the word are the user's.
        {"C:/Tools/colorlume/notify.exe --hook", false, false},
        {"\"C:/Orlu/tools/lint.exe\" --status", false, false},
        {"\"C:/x/colorlume.exe\" --codex-hook", false, false},
        {"node C:/orlu/hook.js --reply", false, false},
        // A moved orlu.exe is still ours; a copy under another name is known by its path only.
        {"\"D:/Apps/ORLU.EXE\" --hook", true, false},
        {"\"D:/Apps/orlu (2).exe\" --hook", false, false},
        {"D:/Apps/Orlu-0.2.EXE --codex-hook", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_own_claude_command(c.command, own), c.claude) << c.command;
        EXPECT_EQ(is_own_codex_command(c.command, own), c.codex) << c.command;
    }
}

// Other programs whose names start like ours: their hooks and status line are the user's,
// and a removal leaves every one of them where it was.
TEST(OwnCommand, LookAlikeProgramNamesAreTheUsers) {
    struct Case {
        const char* command;
        const char* event; // where the user's entry sits; empty for the status line
    };
    const Case cases[] = {
        {"orlund.exe --hook", "PreToolUse"},
        {"\"orlu-notify.exe\" --reply", "Stop"},
        {"orlucky.exe --status", ""},
        {"orlund.exe --codex-hook", "Stop"},
    };
    OwnPaths own;
    own.paths = {"c:/program files/orlu/orlu.exe"};
    for (const Case& c : cases) {
        EXPECT_FALSE(is_own_claude_command(c.command, own)) << c.command;
        EXPECT_FALSE(is_own_codex_command(c.command, own)) << c.command;
        Json entry = Json::object();
        entry["type"] = "command";
        entry["command"] = c.command;
        Json settings = Json::object();
        if (*c.event) {
            settings["hooks"][c.event] = Json::array({Json::object({{"hooks", Json::array({entry})}})});
        } else {
            settings["statusLine"] = entry;
        }
        EXPECT_EQ(dump_compact(remove_claude_from(settings, std::nullopt, own)), dump_compact(settings)) << c.command;
        Json codex = Json::object();
        codex["hooks"]["Stop"] = Json::array({Json::object({{"hooks", Json::array({entry})}})});
        EXPECT_EQ(dump_compact(remove_own_codex_hooks(codex, own)), dump_compact(codex)) << c.command;
    }
}

TEST(ConfigFiles, BackupPathReplacesTheExtension) {
    EXPECT_EQ(backup_path("/a/settings.json"), std::filesystem::path("/a/settings.json.orlu-backup"));
    EXPECT_EQ(backup_path("/a/hooks.json"), std::filesystem::path("/a/hooks.json.orlu-backup"));
    EXPECT_EQ(backup_path("/a/config.txt"), std::filesystem::path("/a/config.json.orlu-backup"));
    EXPECT_EQ(backup_path("/a/settings"), std::filesystem::path("/a/settings.json.orlu-backup"));
}

TEST(ConfigFiles, CommandsQuoteThePathWithForwardSlashes) {
    EXPECT_EQ(claude_hook_command(EXE), HOOK);
    EXPECT_EQ(command_base(std::string(HOOK) + "--hook  "), "\"C:/Program Files/Orlu/orlu.exe\"");
    EXPECT_EQ(codex_hook_command("C:\\PROGRA~1\\Orlu\\orlu.exe"), "C:/PROGRA~1/Orlu/orlu.exe --codex-hook");
}

TEST(ClaudeSettings, InstallIntoMissingFileWritesHooksAndStatusLineOnly) {
    Fixture f;
    ASSERT_TRUE(install_claude_hooks(f.context).is_ok());
    Json settings = f.settings_json();
    std::vector<std::string> keys;
    for (const auto& [key, value] : settings.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"hooks", "statusLine"}));
    std::vector<std::string> events;
    for (const auto& [key, value] : settings["hooks"].items())
        events.push_back(key);
    EXPECT_EQ(events, (std::vector<std::string>{"SessionStart", "UserPromptSubmit", "PreToolUse",
                                                "PostToolUse", "PostToolUseFailure", "PermissionRequest",
                                                "Notification", "Stop", "StopFailure", "SessionEnd"}));
    EXPECT_EQ(
        dump_compact(settings["hooks"]["PreToolUse"]),
        R"([{"matcher":"*","hooks":[{"type":"command","command":"\"C:/Program Files/Orlu/orlu.exe\" --hook","timeout":5}]}])");
    EXPECT_EQ(settings["hooks"]["PermissionRequest"][0]["hooks"][0]["timeout"], 310);
    EXPECT_FALSE(settings["hooks"]["PermissionRequest"][0].contains("matcher"));
    EXPECT_EQ(
        dump_compact(settings["hooks"]["Stop"][1]),
        R"({"hooks":[{"type":"command","command":"\"C:/Program Files/Orlu/orlu.exe\" --reply","asyncRewake":true,"timeout":1810}]})");
    EXPECT_EQ(dump_compact(settings["statusLine"]),
              R"({"type":"command","command":"\"C:/Program Files/Orlu/orlu.exe\" --status","padding":0})");
    EXPECT_FALSE(std::filesystem::exists(backup_path(f.settings())));
    EXPECT_FALSE(std::filesystem::exists(f.context.statusline_prev));
    EXPECT_EQ(claude_hooks_status(f.context), (HooksStatus{true, true}));
    EXPECT_TRUE(f.read(f.settings()).ends_with("}\n"));
}

constexpr const char* USER_SETTINGS =
    "\xEF\xBB\xBF{\n"
    "  \"model\": \"opus\",\n"
    "  \"hooks\": {\n"
    "    \"PreToolUse\": [{\"matcher\": \"Bash\", \"hooks\": [{\"type\": \"command\", \"command\": "
    "\"lint.sh\"}]}],\n"
    "    \"Stop\": [{\"hooks\": [{\"type\": \"command\", \"command\": \"notify-send done\"}]}]\n"
    "  },\n"
    "  \"statusLine\": {\"type\": \"command\", \"command\": \"echo mine\"},\n"
    "  \"theme\": \"dark\"\n"
    "}\n";

TEST(ClaudeSettings, UserEntriesSurviveInstallAndRemovalInPlace) {
    Fixture f;
    f.write(f.settings(), USER_SETTINGS);
    ASSERT_TRUE(install_claude_hooks(f.context).is_ok());

    // The backup is the file as it was, byte for byte; the written file has no BOM.
    EXPECT_EQ(f.read(backup_path(f.settings())), USER_SETTINGS);
    EXPECT_FALSE(f.read(f.settings()).starts_with("\xEF\xBB\xBF"));
    Json installed = f.settings_json();
    EXPECT_EQ(installed["hooks"]["PreToolUse"][0]["hooks"][0]["command"], "lint.sh");
    EXPECT_EQ(installed["hooks"]["PreToolUse"][1]["hooks"][0]["command"], HOOK);
    ASSERT_EQ(installed["hooks"]["Stop"].size(), 3u);
    EXPECT_EQ(installed["hooks"]["Stop"][0]["hooks"][0]["command"], "notify-send done");
    EXPECT_EQ(installed["hooks"]["Stop"][1]["hooks"][0]["timeout"], 5);
    EXPECT_EQ(installed["hooks"]["Stop"][2]["hooks"][0]["timeout"], 1810);
    EXPECT_EQ(f.read(f.context.statusline_prev),
              "{\n  \"type\": \"command\",\n  \"command\": \"echo mine\"\n}");
    EXPECT_EQ(saved_status_command(f.context.statusline_prev, own_paths_of(f.context)), "echo mine");

    // A second installation keeps the backup and the saved status line, and one set of hooks.
    f.write(f.settings(), f.read(f.settings()));
    ASSERT_TRUE(install_claude_hooks(f.context).is_ok());
    EXPECT_EQ(f.read(backup_path(f.settings())), USER_SETTINGS);
    EXPECT_EQ(saved_status_command(f.context.statusline_prev, own_paths_of(f.context)), "echo mine");
    EXPECT_EQ(f.settings_json()["hooks"]["Stop"].size(), 3u);

    ASSERT_TRUE(disconnect_claude(f.context).is_ok());
    Json removed = f.settings_json();
    EXPECT_EQ(dump_compact(removed), dump_compact(parse(USER_SETTINGS)));
    EXPECT_FALSE(std::filesystem::exists(f.context.statusline_prev));
    EXPECT_EQ(claude_hooks_status(f.context), (HooksStatus{false, false}));

    // A second removal finds nothing of ours and keeps the content.
    ASSERT_TRUE(disconnect_claude(f.context).is_ok());
    EXPECT_EQ(dump_compact(f.settings_json()), dump_compact(parse(USER_SETTINGS)));
}

TEST(ClaudeSettings, RemovalSwapsTheLastKeyIntoTheFreedPlaces) {
    OwnPaths own;
    Json installed = install_claude_into(parse(R"({"a":1,"b":2,"c":3})"), EXE, own).settings;
    EXPECT_EQ(dump_compact(remove_claude_from(installed, std::nullopt, own)), R"({"a":1,"b":2,"c":3})");
    // "hooks" first: the last key takes its place; then statusLine, the last key, goes.
    Json settings = parse(R"({"hooks":{},"x":1,"statusLine":{},"y":2})");
    settings = install_claude_into(settings, EXE, own).settings;
    EXPECT_EQ(dump_compact(remove_claude_from(settings, std::nullopt, own)), R"({"y":2,"x":1})");
    // A saved status line returns to the place of the own one.
    Json saved = parse(R"({"type":"command","command":"mine"})");
    EXPECT_EQ(dump_compact(remove_claude_from(installed, saved, own)),
              R"({"a":1,"b":2,"c":3,"statusLine":{"type":"command","command":"mine"}})");
}

TEST(ClaudeSettings, OwnStatusLineIsNeverSavedAsTheUsers) {
    OwnPaths own;
    own.paths = {"c:/new/notch.exe"};
    // An own line written by another copy of the program is not the user's.
    Json settings = parse(R"({"statusLine":{"type":"command","command":"\"C:/old/orlu.exe\" --status"}})");
    EXPECT_FALSE(install_claude_into(settings, "C:\\new\\notch.exe", own).saved_status_line.has_value());
    // A renamed copy knows its own line by the path.
    settings = parse(R"({"statusLine":{"type":"command","command":"\"C:/new/notch.exe\" --status"}})");
    EXPECT_FALSE(install_claude_into(settings, "C:\\new\\notch.exe", own).saved_status_line.has_value());
    // …and does not duplicate its hooks (the keys may move: removal swaps them).
    Json once = install_claude_into(Json::object(), "C:\\new\\notch.exe", own).settings;
    Json twice = install_claude_into(once, "C:\\new\\notch.exe", own).settings;
    EXPECT_EQ(nlohmann::json::parse(dump_compact(once)), nlohmann::json::parse(dump_compact(twice)));
    // A status line of any other form is kept to save.
    settings = parse(R"({"statusLine":"plain text"})");
    EXPECT_EQ(install_claude_into(settings, EXE, OwnPaths{}).saved_status_line, Json("plain text"));
}

TEST(ClaudeSettings, StatusFlagsFollowWhatIsLeft) {
    OwnPaths own;
    Json complete = install_claude_into(Json::object(), EXE, own).settings;
    EXPECT_EQ(claude_status_of(complete, own), (HooksStatus{true, true}));
    Json no_reply = complete;
    no_reply["hooks"]["Stop"].erase(1);
    EXPECT_EQ(claude_status_of(no_reply, own), (HooksStatus{true, false}));
    Json no_status = complete;
    no_status.erase("statusLine");
    EXPECT_EQ(claude_status_of(no_status, own), (HooksStatus{true, false}));
    Json only_status = parse(R"({"statusLine":{"command":"\"C:/x/orlu.exe\" --status"}})");
    EXPECT_EQ(claude_status_of(only_status, own), (HooksStatus{false, false}));
    EXPECT_TRUE(claude_integration_present(only_status, own));
    // An event value that is not an array gets no hook and keeps the status incomplete.
    Json odd = install_claude_into(parse(R"({"hooks":{"Notification":"off"}})"), EXE, own).settings;
    EXPECT_EQ(odd["hooks"]["Notification"], "off");
    EXPECT_EQ(claude_status_of(odd, own), (HooksStatus{true, false}));
}

TEST(ClaudeSettings, FilesThatDoNotParseAreNeverWritten) {
    Fixture f;
    const std::string broken = "{\"hooks\": {,}\n";
    f.write(f.settings(), broken);
    auto result = install_claude_hooks(f.context);
    ASSERT_TRUE(result.is_error());
    EXPECT_NE(result.error().message.find("settings.json: "), std::string::npos);
    EXPECT_NE(result.error().message.find("line 1"), std::string::npos);
    EXPECT_TRUE(disconnect_claude(f.context).is_error());
    EXPECT_EQ(f.read(f.settings()), broken);
    EXPECT_FALSE(std::filesystem::exists(backup_path(f.settings())));

    // Nesting beyond the limit is refused the same way.
    f.write(f.settings(), std::string(200, '[') + std::string(200, ']'));
    EXPECT_TRUE(install_claude_hooks(f.context).is_error());

    // A blank file is an empty object.
    f.write(f.settings(), " \n");
    EXPECT_TRUE(install_claude_hooks(f.context).is_ok());

    IntegrationContext no_profile = f.context;
    no_profile.claude_settings.reset();
    EXPECT_EQ(install_claude_hooks(no_profile).error().message, "no user profile");
}

TEST(ClaudeSettings, SavedStatusLineIsReadLenientlyAndKeptUntilItIsBack) {
    Fixture f;
    f.write(f.settings(), R"({"statusLine":{"command":"mine"}})");
    ASSERT_TRUE(install_claude_hooks(f.context).is_ok());
    // An editor's byte-order mark does not lose the user's line.
    f.write(f.context.statusline_prev, "\xEF\xBB\xBF{\"command\":\"mine\"}");
    EXPECT_EQ(saved_status_command(f.context.statusline_prev, {}), "mine");
    ASSERT_TRUE(disconnect_claude(f.context).is_ok());
    EXPECT_EQ(dump_compact(f.settings_json()), R"({"statusLine":{"command":"mine"}})");
    EXPECT_FALSE(std::filesystem::exists(f.context.statusline_prev));

    // A saved file that cannot be used is kept as it is; the own line still goes.
    ASSERT_TRUE(install_claude_hooks(f.context).is_ok());
    const std::string truncated = "{\n  \"type\": \"command\",\n  \"comm";
    f.write(f.context.statusline_prev, truncated);
    ASSERT_TRUE(disconnect_claude(f.context).is_ok());
    EXPECT_EQ(dump_compact(f.settings_json()), "{}");
    EXPECT_EQ(f.read(f.context.statusline_prev), truncated);
}

TEST(ClaudeSettings, NulByteMakesTheFileUnreadableNotShorter) {
    Fixture f;
    using namespace std::string_literals;
    const std::string with_nul = "{\"hooks\":{}}\0{\"keep\":\"this\"}"s;
    f.write(f.settings(), with_nul);
    auto result = disconnect_claude(f.context);
    ASSERT_TRUE(result.is_error());
    EXPECT_NE(result.error().message.find("NUL byte at byte 13"), std::string::npos) << result.error().message;
    EXPECT_TRUE(install_claude_hooks(f.context).is_error());
    EXPECT_EQ(f.read(f.settings()), with_nul);
}

TEST(ClaudeSettings, ReadOnlySettingsFileIsLeftAsItIs) {
    Fixture f;
    const std::string user = R"({"model":"opus"})";
    f.write(f.settings(), user);
    std::filesystem::permissions(f.settings(), std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                   std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    auto result = install_claude_hooks(f.context);
    ASSERT_TRUE(result.is_error());
    EXPECT_NE(result.error().message.find("is read-only"), std::string::npos) << result.error().message;
    EXPECT_EQ(f.read(f.settings()), user);
    EXPECT_FALSE(std::filesystem::exists(backup_path(f.settings())));
    std::filesystem::permissions(f.settings(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST(CodexHooks, InstallStatusAndRemovalKeepUserGroups) {
    Fixture f;
    f.write(*f.context.codex_hooks,
            R"({"version":1,"hooks":{"Stop":[{"hooks":[{"type":"command","command":"say done"}]},
                {"hooks":[{"type":"command","command":"\"C:/x/orlu.exe\" --hook"}]}]}})");
    ASSERT_TRUE(install_codex_hooks(f.context).is_ok());
    Json installed = parse(f.read(*f.context.codex_hooks));
    std::vector<std::string> events;
    for (const auto& [key, value] : installed["hooks"].items())
        events.push_back(key);
    EXPECT_EQ(events, (std::vector<std::string>{"Stop", "SessionStart", "UserPromptSubmit", "PreToolUse",
                                                "PostToolUse", "PermissionRequest", "SessionEnd"}));
    EXPECT_EQ(installed["hooks"]["Stop"][0]["hooks"][0]["command"], "say done");
    EXPECT_EQ(installed["hooks"]["Stop"][1]["hooks"][0]["command"],
              "\"C:/x/orlu.exe\" --hook"); // Claude's: not ours here
    EXPECT_EQ(
        dump_compact(installed["hooks"]["Stop"][2]),
        R"({"hooks":[{"type":"command","command":"C:/PROGRA~1/Orlu/orlu.exe --codex-hook","timeout":5}]})");
    EXPECT_EQ(
        dump_compact(installed["hooks"]["PermissionRequest"][0]["hooks"][0]),
        R"({"type":"command","command":"C:/PROGRA~1/Orlu/orlu.exe --codex-hook","timeout":40,"statusMessage":"Waiting for your answer on the Orlu island"})");
    EXPECT_EQ(installed["hooks"]["SessionEnd"][0]["hooks"][0]["timeout"], 3);
    EXPECT_EQ(codex_hooks_status(f.context), (HooksStatus{true, true}));
    EXPECT_TRUE(std::filesystem::exists(backup_path(*f.context.codex_hooks)));

    ASSERT_TRUE(disconnect_codex(f.context).is_ok());
    EXPECT_EQ(
        dump_compact(parse(f.read(*f.context.codex_hooks))),
        R"({"version":1,"hooks":{"Stop":[{"hooks":[{"type":"command","command":"say done"}]},{"hooks":[{"type":"command","command":"\"C:/x/orlu.exe\" --hook"}]}]}})");
    EXPECT_EQ(codex_hooks_status(f.context), (HooksStatus{false, false}));
}

// A renamed copy's Claude Code commands in Codex's hooks file are not Codex's own: removing
// Codex's hooks leaves them, and the status does not count them.
TEST(CodexHooks, ClaudeCodeCommandsOfARenamedCopyAreNotCodexs) {
    OwnPaths own;
    own.paths = {"c:/tools/notch.exe"};
    for (const char* command : {"\"C:/tools/notch.exe\" --hook", "\"C:/tools/notch.exe\" --reply",
                                "\"C:/tools/notch.exe\" --status"}) {
        Json entry = Json::object({{"type", "command"}, {"command", command}});
        Json hooks = Json::object();
        hooks["hooks"]["Stop"] = Json::array({Json::object({{"hooks", Json::array({entry})}})});
        EXPECT_EQ(dump_compact(remove_own_codex_hooks(hooks, own)), dump_compact(hooks)) << command;
        EXPECT_EQ(codex_status_of(hooks, own), (HooksStatus{false, false})) << command;
    }
}

TEST(CodexHooks, OnlyOwnHooksLeaveAnEmptyObject) {
    OwnPaths own;
    Json installed = install_codex_into(Json::array(), "C:\\o\\orlu.exe", own);
    EXPECT_EQ(codex_status_of(installed, own), (HooksStatus{true, true}));
    EXPECT_EQ(dump_compact(remove_own_codex_hooks(installed, own)), "{}");
}

} // namespace
} // namespace orlu

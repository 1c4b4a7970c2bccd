#pragma once
// The three kinds of whole-file rewrite that the crash tests kill in the middle: settings.txt,
// a data file and Claude Code's settings.json, each with two versions whose bytes are known.
#include <filesystem>
#include <string>

#include "agents/integration.h"
#include "core/files.h"
#include "core/settings.h"

namespace orlu {

enum class CrashWrite { SettingsTxt, DataFile, ClaudeSettings };
inline constexpr CrashWrite CRASH_WRITES[] = {CrashWrite::SettingsTxt, CrashWrite::DataFile, CrashWrite::ClaudeSettings};

inline const char* crash_write_file(CrashWrite kind) {
    switch (kind) {
    case CrashWrite::SettingsTxt: return "settings.txt";
    case CrashWrite::DataFile: return "clipboard.txt";
    case CrashWrite::ClaudeSettings: return "settings.json";
    }
    return "";
}

inline Settings crash_settings(int version) {
    Settings settings;
    settings.lang = version ? UiLanguage::Persian : UiLanguage::English;
    settings.city = version ? "Tehran" : "Amsterdam";
    return settings;
}

inline Json crash_claude_settings(int version) {
    Json settings = Json::object();
    settings["model"] = version ? "opus" : "sonnet";
    settings["permissions"] = Json::object();
    Json& allow = settings["permissions"]["allow"] = Json::array();
    for (int i = 0; i < 4000; ++i) allow.push_back("Bash(tool-" + std::to_string(version) + "-" + std::to_string(i) + ":*)");
    return settings;
}

inline std::string crash_data_file(int version) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "{\"x\":\"clip " + std::to_string(version) + " " + std::to_string(i) + " " + std::string(60, 'a' + version) + "\",\"t\":1700000000}\n";
    return text;
}

// The exact bytes of a version as its writer writes them.
inline std::string crash_expected(CrashWrite kind, int version) {
    switch (kind) {
    case CrashWrite::SettingsTxt: return format_settings(crash_settings(version));
    case CrashWrite::DataFile: return crash_data_file(version);
    case CrashWrite::ClaudeSettings: return dump_pretty(crash_claude_settings(version)) + "\n";
    }
    return {};
}

// One rewrite through the program's own writer.
inline bool crash_write(CrashWrite kind, const std::filesystem::path& path, int version) {
    switch (kind) {
    case CrashWrite::SettingsTxt: return save_settings_to(crash_settings(version), path);
    case CrashWrite::DataFile: return write_file_atomic(path, crash_data_file(version));
    case CrashWrite::ClaudeSettings: return write_config_file(path, crash_claude_settings(version)).is_ok();
    }
    return false;
}

} // namespace orlu

#include "agents/codex_config.h"

#include <string>
#include <vector>

#include "agents/hook_event.h"
#include "core/env.h"
#include "core/files.h"
#include "core/text.h"

namespace orlu {
namespace {

// A basic or literal TOML string at the start of `text`, without escapes beyond \" and \\;
// a bare word (a table-header key) is taken up to the first space, "." or "]".
std::optional<std::string> leading_string(std::string_view& text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    char quote = text.front();
    if (quote != '"' && quote != '\'') {
        size_t end = text.find_first_of(" \t.]=");
        std::string word(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
        return word;
    }
    std::string out;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == quote) {
            text.remove_prefix(i + 1);
            return out;
        }
        if (c == '\\' && quote == '"' && i + 1 < text.size()) c = text[++i];
        out += c;
    }
    return std::nullopt; // unterminated
}

// The value of `key = "…"` on a line, or none when the line sets another key.
std::optional<std::string> string_setting(std::string_view line, std::string_view key) {
    std::optional<std::string> name = leading_string(line);
    if (!name || *name != key) return std::nullopt;
    line = trim(line);
    if (!line.starts_with('=')) return std::nullopt;
    line.remove_prefix(1);
    return leading_string(line);
}

// The profile name of a "[profiles.NAME]" header, or none for any other table.
std::optional<std::string> profile_table(std::string_view header) {
    header = trim(header);
    if (!header.starts_with('[') || header.starts_with("[[")) return std::nullopt;
    header.remove_prefix(1);
    std::optional<std::string> first = leading_string(header);
    if (!first || *first != "profiles") return std::nullopt;
    header = trim(header);
    if (!header.starts_with('.')) return std::nullopt;
    header.remove_prefix(1);
    std::optional<std::string> name = leading_string(header);
    if (!name || !trim(header).starts_with(']')) return std::nullopt;
    return name;
}

bool automatic(const std::optional<std::string>& reviewer) {
    return reviewer && (*reviewer == "auto_review" || *reviewer == "guardian_subagent");
}

} // namespace

bool codex_reviews_approvals(std::string_view config_toml) {
    std::optional<std::string> top_reviewer;
    std::optional<std::string> profile;
    struct ProfileReviewer {
        std::string profile;
        std::string reviewer;
    };
    std::vector<ProfileReviewer> profile_reviewers;
    bool top_level = true;
    std::optional<std::string> table_profile;
    for (std::string_view line : split_lines(config_toml)) {
        line = trim(line);
        if (line.empty() || line.starts_with('#')) continue;
        if (line.starts_with('[')) {
            top_level = false;
            table_profile = profile_table(line);
            continue;
        }
        std::optional<std::string> reviewer = string_setting(line, "approvals_reviewer");
        if (top_level) {
            if (reviewer) top_reviewer = reviewer;
            if (auto name = string_setting(line, "profile")) profile = name;
        } else if (table_profile && reviewer) {
            profile_reviewers.push_back({*table_profile, *reviewer});
        }
    }
    if (profile)
        for (const ProfileReviewer& entry : profile_reviewers)
            if (entry.profile == *profile) return automatic(entry.reviewer);
    return automatic(top_reviewer);
}

std::optional<std::filesystem::path> codex_config_path() {
    if (auto home = env_var("CODEX_HOME"); home && !home->empty()) return path_from_utf8(*home) / "config.toml";
    auto profile = env_var("USERPROFILE");
    if (!profile || profile->empty()) return std::nullopt;
    return path_from_utf8(*profile) / ".codex" / "config.toml";
}

bool codex_reviews_approvals_now() {
    std::optional<std::filesystem::path> path = codex_config_path();
    if (!path) return false;
    std::optional<std::string> text = read_text_file(*path);
    return text && codex_reviews_approvals(*text);
}

} // namespace orlu

/*
 * Checks how codex_reviews_approvals decides, from the text of a config file alone, whether an
 * automatic reviewer answers approvals. Every case puts its own lines behind the same realistic
 * head and compares one boolean. The setting counts at the top level or in the table of the chosen
 * profile, and the profile has the last word.
 */
#include "agents/codex_config.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

// A user's config.toml as Codex reads it (the keys around the reviewer as real files hold them).
constexpr const char* CONFIG_HEAD = R"toml(# %CODEX_HOME%\config.toml
model = "gpt-5-codex"
model_reasoning_effort = "medium"
approval_policy = "on-request"
notify = ["C:\\Users\\sara\\AppData\\Local\\Programs\\Orlu\\orlu.exe", "--codex-notify"]
)toml";

TEST(CodexConfig, AutomaticReviewerFromTheTopLevelOrTheChosenProfile) {
    struct Case {
        const char* name;
        const char* rest;
        bool reviews;
    };
    // The head opens no table, so each rest begins at the top level and its order matters: a key
    // after a "[...]" line belongs to that table. In the override case the top level says
    // "auto_review", but the chosen profile says "user", so the result is false.
    const Case cases[] = {
        {"no reviewer: the user answers", "[features]\ncodex_hooks = true\n", false},
        {"approve for me", "approvals_reviewer = \"auto_review\"  # set by /approvals\n", true},
        {"the older name", "approvals_reviewer = 'guardian_subagent'\n", true},
        {"the user", "approvals_reviewer = \"user\"\n", false},
        {"a commented-out line", "# approvals_reviewer = \"auto_review\"\n", false},
        {"a key of another table", "[features]\napprovals_reviewer = \"auto_review\"\n", false},
        {"a profile not chosen", "[profiles.review]\napprovals_reviewer = \"auto_review\"\n", false},
        {"the chosen profile", "profile = \"review\"\n[profiles.review]\napprovals_reviewer = \"auto_review\"\n", true},
        {"the chosen profile, quoted", "profile = \"my box\"\n[profiles.\"my box\"]\napprovals_reviewer = \"auto_review\"\n", true},
        {"the chosen profile overrides",
         "profile = \"careful\"\napprovals_reviewer = \"auto_review\"\n[profiles.careful]\napprovals_reviewer = \"user\"\n", false},
        {"another profile's setting", "profile = \"a\"\n[profiles.b]\napprovals_reviewer = \"auto_review\"\n", false},
        {"CRLF line ends", "approvals_reviewer = \"auto_review\"\r\n[features]\r\n", true},
        {"an unterminated string", "approvals_reviewer = \"auto_review\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codex_reviews_approvals(std::string(CONFIG_HEAD) + c.rest), c.reviews) << c.name;
    // An empty text, without even the head, means no automatic reviewer.
    EXPECT_FALSE(codex_reviews_approvals(""));
}

} // namespace
} // namespace orlu

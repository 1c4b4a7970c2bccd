#pragma once
// What the island reads of Codex's own config.toml: whether Codex hands its approval
// requests to its automatic reviewer ("approve for me") instead of the user. Codex runs the
// PermissionRequest hook before that review, and the hook input says nothing of it, so the
// file is the only sign. A reviewer chosen on Codex's command line (-c) or switched in its
// running session is not in the file and cannot be seen.
// Pure, but for codex_config_path and codex_reviews_approvals_now; any thread.
#include <filesystem>
#include <optional>
#include <string_view>

namespace orlu {

// Whether config.toml's text picks an automatic reviewer: "approvals_reviewer" set to
// "auto_review" (or the older "guardian_subagent") at the top level, or in the table of the
// profile that the top-level "profile" selects, which takes precedence. Only the keys and
// tables it names are read; anything else in the file is skipped.
bool codex_reviews_approvals(std::string_view config_toml);

// %CODEX_HOME%\config.toml, else %USERPROFILE%\.codex\config.toml; none without either.
std::optional<std::filesystem::path> codex_config_path();

// codex_reviews_approvals over the file at codex_config_path; false when it cannot be read.
bool codex_reviews_approvals_now();

} // namespace orlu

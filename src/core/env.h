#pragma once
#include <optional>
#include <string>

namespace orlu {

// An environment variable as UTF-8; nothing when it is unset.
std::optional<std::string> env_var(const char* name);

} // namespace orlu

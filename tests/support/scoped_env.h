#pragma once
// Sets (or unsets) an environment variable of this process for one test and puts the old
// value back afterwards.
#include <optional>
#include <string>

namespace orlu {

class ScopedEnv {
public:
    // A value of nothing unsets the variable.
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_value_;
};

} // namespace orlu

/*
 * Remembers what an environment variable held, sets or removes it, and writes the remembered state
 * back on destruction, both times through one platform-specific helper.
 */
#include "support/scoped_env.h"

#include <cstdlib>

#include "core/env.h"
#include "core/files.h"

namespace orlu {
namespace {

void put_env(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // The program reads the wide environment; an empty value removes the variable.
    std::wstring wide_name = path_from_utf8(name).wstring();
    std::wstring wide_value = value ? path_from_utf8(*value).wstring() : std::wstring();
    _wputenv_s(wide_name.c_str(), wide_value.c_str());
#else
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
#endif
}

} // namespace

// The old value is read in the initialiser list, before the body changes the variable, and name_
// is declared first so that the lookup can use it.
ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : name_(std::move(name)), old_value_(env_var(name_.c_str())) {
    put_env(name_, value);
}

ScopedEnv::~ScopedEnv() { put_env(name_, old_value_); }

} // namespace orlu

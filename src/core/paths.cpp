#include "core/paths.h"

#include "core/env.h"
#include "core/files.h"

namespace orlu {

std::filesystem::path data_dir() {
    auto appdata = env_var("APPDATA");
    if (!appdata || appdata->empty()) return std::filesystem::path(".") / "Orlu";
    return path_from_utf8(*appdata) / "Orlu";
}

} // namespace orlu

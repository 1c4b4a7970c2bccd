#pragma once
#include <filesystem>

namespace orlu {

// The program's data folder: %APPDATA%\Orlu, or .\Orlu when APPDATA is unset or empty.
// Not created here; writers create it.
std::filesystem::path data_dir();

} // namespace orlu

#include "core/result.h"

#include <cstdio>

namespace orlu {

std::string Error::describe() const {
    if (code == 0) return message;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    return message.empty() ? std::string(hex) : std::string(hex) + ": " + message;
}

} // namespace orlu

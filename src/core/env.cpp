#include "core/env.h"

#include <cstdlib>
#include <cwchar>

#include "core/text.h"

namespace orlu {

std::optional<std::string> env_var(const char* name) {
#ifdef _WIN32
    // Windows keeps the environment in UTF-16; the narrow copy is in the ANSI code page.
    std::wstring wide_name;
    for (const char* p = name; *p; ++p) wide_name += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    const wchar_t* value = _wgetenv(wide_name.c_str());
    if (!value) return std::nullopt;
    std::string out;
    for (const wchar_t* p = value; *p; ++p) {
        char32_t c = static_cast<char16_t>(*p);
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(p[1]) - 0xDC00);
            ++p;
        }
        append_utf8(out, c); // an unpaired surrogate becomes U+FFFD
    }
    return out;
#else
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return sanitize_utf8(value);
#endif
}

} // namespace orlu

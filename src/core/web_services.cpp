#include "core/web_services.h"

#include <mutex>

#include "core/env.h"
#include "core/log.h"

namespace orlu {
namespace {

bool all_digits(std::string_view text) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool is_ipv4_loopback(std::string_view host) {
    // Four decimal parts of 0..255, the first 127.
    int parts = 0;
    size_t start = 0;
    while (true) {
        size_t dot = host.find('.', start);
        std::string_view part = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

} // namespace

std::optional<std::string> loopback_web_base(std::string_view value) {
    constexpr std::string_view SCHEME = "http://";
    if (value.substr(0, SCHEME.size()) != SCHEME) return std::nullopt;
    std::string_view rest = value.substr(SCHEME.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    std::string_view host;
    std::string_view port;
    if (rest.substr(0, 6) == "[::1]:") {
        host = "[::1]";
        port = rest.substr(6);
    } else {
        size_t colon = rest.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (!is_ipv4_loopback(host)) return std::nullopt;
    }
    if (!all_digits(port)) return std::nullopt;
    return std::string(SCHEME) + std::string(host) + ":" + std::string(port);
}

std::string service_url(std::string_view base, std::string_view path_and_query) {
    std::optional<std::string> value = env_var("ORLU_WEB_BASE");
    if (value && !value->empty()) {
        if (std::optional<std::string> seam = loopback_web_base(*value)) return *seam + std::string(path_and_query);
        static std::once_flag said;
        std::call_once(said, [&value] {
            write_event_log("web base ignored: ORLU_WEB_BASE \"" + *value +
                            "\" is not http://127.x.y.z:PORT or http://[::1]:PORT, so requests go to the services");
        });
    }
    return std::string(base) + std::string(path_and_query);
}

} // namespace orlu

#include "core/web.h"

#include <atomic>
#include <cstdio>

#include "core/env.h"

namespace orlu {

std::unique_ptr<WebClient> make_platform_web_client();

namespace {
std::atomic<WebClientFactory> web_client_factory{nullptr};
}

std::unique_ptr<WebClient> make_web_client() {
    WebClientFactory factory = web_client_factory.load();
    return factory ? factory() : make_platform_web_client();
}

void set_web_client_factory(WebClientFactory factory) { web_client_factory.store(factory); }

std::optional<Json> fetch_json(WebClient& client, std::string_view url) {
    auto body = client.get(url);
    if (body.is_error()) {
        if (env_var("ORLU_EVENTLOG")) {
            std::string line = "http " + std::string(url) + ": " + body.error().describe() + "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        return std::nullopt;
    }
    return parse_json(body.value());
}

std::string percent_encode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

} // namespace orlu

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

namespace {

// An absolute URL starts with a scheme: a letter, then letters, digits, "+", "-" or ".",
// then ":" and something after it. Anything else is not a URL at all, and is dropped
// before a request is made and without a line in the event log.
bool is_absolute_url(std::string_view url) {
    auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    if (url.empty() || !is_letter(url[0])) return false;
    size_t i = 1;
    while (i < url.size() && (is_letter(url[i]) || is_digit(url[i]) || url[i] == '+' || url[i] == '-' || url[i] == '.'))
        ++i;
    return i < url.size() && url[i] == ':' && i + 1 < url.size();
}

bool equals_ascii_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Four decimal parts of 0-255 without leading zeros ("0177" could be read as octal).
bool is_loopback_ipv4(std::string_view host) {
    int parts = 0;
    size_t i = 0;
    int first = -1;
    while (parts < 4) {
        size_t start = i;
        int value = 0;
        while (i < host.size() && host[i] >= '0' && host[i] <= '9' && i - start < 3) value = value * 10 + (host[i++] - '0');
        size_t digits = i - start;
        if (digits == 0 || value > 255 || (digits > 1 && host[start] == '0')) return false;
        if (parts == 0) first = value;
        ++parts;
        if (parts < 4) {
            if (i >= host.size() || host[i] != '.') return false;
            ++i;
        }
    }
    return i == host.size() && first == 127;
}

} // namespace

bool is_loopback_host(std::string_view host) {
    return equals_ascii_ci(host, "localhost") || host == "[::1]" || is_loopback_ipv4(host);
}

std::optional<Json> fetch_json(WebClient& client, std::string_view url) { return fetch_json(client, url, {}); }

std::optional<Json> fetch_json(WebClient& client, std::string_view url, std::span<const WebHeader> headers) {
    if (!is_absolute_url(url)) return std::nullopt;
    auto body = client.get(url, headers);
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

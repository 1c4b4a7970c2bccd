#pragma once
// The web client: one HTTPS GET answering text. On Windows it runs on WinHTTP (User-Agent
// "Orlu/0.2.0", connect time-out 10 s, whole request 30 s, any non-2xx status a failure,
// an answer larger than WEB_ANSWER_LIMIT a failure, plain http:// only for loopback
// addresses). Each worker makes and owns its own client.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace orlu {

inline constexpr std::string_view USER_AGENT = "Orlu/0.2.0";

// The most bytes one answer's body may have: far above any real lyrics, weather, rates,
// translation or calendar answer, and small enough that a server whose body never ends
// cannot take the machine's memory. A longer answer fails like any failed request.
inline constexpr size_t WEB_ANSWER_LIMIT = 4 * 1024 * 1024;

// An extra request header (a service key). Its value is never logged.
struct WebHeader {
    std::string_view name;
    std::string_view value;
};

class WebClient {
public:
    virtual ~WebClient() = default;
    // The body decoded as UTF-8 (invalid bytes replaced), or the request's error.
    virtual Result<std::string> get(std::string_view url) = 0;
    // The same with extra request headers. A client that cannot send them fails the
    // request instead of sending it without them.
    virtual Result<std::string> get(std::string_view url, std::span<const WebHeader> headers) {
        if (headers.empty()) return get(url);
        return Error::text("this web client sends no request headers");
    }
};

// A new client for the calling worker; nothing when one cannot be made. Tests may replace
// the factory (nullptr restores the platform's).
using WebClientFactory = std::unique_ptr<WebClient> (*)();
std::unique_ptr<WebClient> make_web_client();
void set_web_client_factory(WebClientFactory factory);

// A GET through the client followed by a JSON parse; nothing on any failure. A request
// failure (not a parse failure) is written to standard error when ORLU_EVENTLOG is set.
std::optional<Json> fetch_json(WebClient& client, std::string_view url);
std::optional<Json> fetch_json(WebClient& client, std::string_view url, std::span<const WebHeader> headers);

// Keeps A-Z, a-z, 0-9 and "-._~"; every other byte becomes "%" and two upper-case hex digits.
std::string percent_encode(std::string_view text);

// Whether a URL's host names this machine's loopback: a dotted IPv4 address in 127.0.0.0/8,
// "localhost" or "[::1]" (any letter case). Only these may be reached over plain http://.
bool is_loopback_host(std::string_view host);

} // namespace orlu

#include "core/web.h"

namespace orlu {

namespace {
// The native build has no web stack of its own: every request fails, and tests install
// a client of their own.
class NoWebClient final : public WebClient {
public:
    Result<std::string> get(std::string_view) override { return Error::text("no web client in this build"); }
};
} // namespace

std::unique_ptr<WebClient> make_platform_web_client() { return std::make_unique<NoWebClient>(); }

} // namespace orlu

#include "core/web.h"

namespace orlu {

namespace {
class PendingWebClient final : public WebClient {
public:
    Result<std::string> get(std::string_view) override { return Error::text("web client not available"); }
};
} // namespace

std::unique_ptr<WebClient> make_platform_web_client() { return std::make_unique<PendingWebClient>(); }

} // namespace orlu

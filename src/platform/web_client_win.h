#pragma once
// The WinHTTP web client behind make_web_client, with time-outs a caller may shorten.
#include <cstdint>
#include <memory>

#include "core/web.h"

namespace orlu {

struct WebTimeouts {
    uint32_t connect_ms = 10'000; // resolving the name and opening the connection
    uint32_t request_ms = 30'000; // the whole request, from the first step to the last byte
};

Result<std::unique_ptr<WebClient>> make_winhttp_client(WebTimeouts timeouts = {});

} // namespace orlu

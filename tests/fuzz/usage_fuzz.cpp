// Claude Code's status-line input through the bridge, a Codex transcript's tail through the
// usage reader, and the island's reading of the windows they write.
#include "agents/usage.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    std::string_view text = fuzz::text_of(data, size);
    if (auto usage = codex_usage_from_text(text)) {
        for (const char* key : {"five", "week"}) {
            auto window = parse_limit_window(&(*usage)[key]);
            if (window) fuzz::require(window->used >= 0 && window->used <= 100);
        }
        (void)dump_compact(*usage);
    }
    Json event = status_line_event(parse_json(text).value_or(Json()));
    fuzz::require(event.is_object());
    std::string line = status_line_text(event);
    fuzz::require(!line.empty() && line.back() == '\n');
    for (const char* key : {"five", "week"}) {
        auto window = parse_limit_window(&event[key]);
        if (window) fuzz::require(std::isfinite(window->used) && window->used >= 0 && window->used <= 100);
    }
    return 0;
}

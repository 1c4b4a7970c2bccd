// The exchange-rate and translation services' answers, and the rates cache file, as a web
// service or a damaged file may give them. The first part is the web answer, the second
// the cache file's content. Rates fetched read back from the cache they leave.
#include "core/files.h"
#include "core/web.h"
#include "fuzz/fuzz_support.h"
#include "tools/quick_web.h"

#include <cmath>
#include <fstream>

namespace {

std::string ANSWER;

class CannedClient final : public orlu::WebClient {
public:
    orlu::Result<std::string> get(std::string_view) override { return ANSWER; }
};

std::unique_ptr<orlu::WebClient> canned_client() { return std::make_unique<CannedClient>(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    auto pieces = fuzz::parts(fuzz::text_of(data, size), 2);
    ANSWER = std::string(pieces[0]);
    set_web_client_factory(canned_client);
    AskLookupContext context;
    context.data_folder = fuzz::data_folder() / "Orlu";
    {
        std::ofstream cache(rates_cache_path(context.data_folder), std::ios::binary | std::ios::trunc);
        cache.write(pieces[1].data(), static_cast<std::streamsize>(pieces[1].size()));
    }
    auto web = std::make_shared<AskWebState>();
    fetch_rates(web, context);
    fetch_translation("hello", true, web, context);
    {
        std::lock_guard guard(web->lock);
        fuzz::require(!web->rates_in_flight && !web->translation_in_flight);
    }

    // Rates fetched are cached, and the cache gives them back (but the numbers that are not
    // finite, which a cache cannot hold) to the next start.
    auto cached = read_file_bytes(rates_cache_path(context.data_folder));
    if (!cached || *cached == pieces[1]) return 0;
    fuzz::require(web->rates && web->rates->contains("USD"));
    RatesMap expected;
    for (const auto& [code, rate] : *web->rates)
        if (std::isfinite(rate)) expected[code] = rate;
    ANSWER = "not an answer";
    auto next = std::make_shared<AskWebState>();
    fetch_rates(next, context);
    if (expected.empty()) fuzz::require(!next->rates);
    else fuzz::require(next->rates && *next->rates == expected);
    return 0;
}

// The weather service's j1 answer, however it comes (the first line of the input is the
// city, the rest the answer): a report holds finite temperatures for the trimmed city, the
// request stays one well-formed address, and the poller that reads the same answer twice
// publishes it once.
#include "core/text.h"
#include "core/web.h"
#include "feeds/status.h"
#include "fuzz/fuzz_support.h"

#include <chrono>
#include <cmath>

namespace {

using namespace orlu;

class CannedWeather final : public WebClient {
public:
    std::string answer;
    std::vector<std::string> urls;
    Result<std::string> get(std::string_view url) override {
        urls.emplace_back(url);
        return answer;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::text_of(data, size);
    size_t feed = text.find('\n');
    std::string city = sanitize_utf8(text.substr(0, std::min<size_t>(feed, 200)));
    std::string answer_text = sanitize_utf8(feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1));

    if (auto answer = parse_json(answer_text)) {
        for (int hour : {0, 6, 12, 18, 23}) {
            auto report = parse_weather_j1(*answer, city, hour);
            if (!report) break;
            fuzz::require(std::isfinite(report->temp_c) && std::isfinite(report->max_c) && std::isfinite(report->min_c));
            fuzz::require(report->city == trim(city));
            fuzz::require(report->is_day == (hour >= 6 && hour <= 18));
        }
    }

    std::string url = weather_url(city);
    size_t query = url.find('?');
    fuzz::require(query != std::string::npos && url.find('?', query + 1) == std::string::npos);
    fuzz::require(url.ends_with("?format=j1"));
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        fuzz::require(byte > 0x20 && byte < 0x7F && c != '#');
    }

    // Two passes twenty minutes apart over the same answer: the second changes nothing.
    auto shared = std::make_shared<SharedStatus>();
    auto web = std::make_unique<CannedWeather>();
    web->answer = answer_text;
    CannedWeather* service = web.get();
    Instant start{};
    StatusPoller poller(shared, city, {}, nullptr, std::move(web), start);
    poller.pass(start);
    bool republished = poller.pass(start + std::chrono::seconds(1201));
    fuzz::require(service->urls.size() == (trim(city).empty() ? 0u : 2u));
    fuzz::require(!republished);
    return 0;
}

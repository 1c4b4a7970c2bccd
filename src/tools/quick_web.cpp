#include "tools/quick_web.h"

#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/clock.h"
#include "core/files.h"
#include "core/web.h"

namespace orlu {
namespace {

void notify(const AskLookupContext& context) {
    if (context.notify) context.notify();
}

// The cache's fetch time: an integer that fits 64 signed bits; a fraction does not count.
std::optional<int64_t> cache_time(const Json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return std::nullopt;
    return value.get<int64_t>();
}

struct CachedRates {
    RatesMap rates;
    int64_t time = 0;
};

std::optional<CachedRates> read_rates_cache(const std::filesystem::path& path) {
    auto text = read_text_file(path);
    if (!text) return std::nullopt;
    auto json = parse_json(*text);
    if (!json || !json->is_object()) return std::nullopt;
    auto t = json->find("t");
    auto r = json->find("r");
    if (t == json->end() || r == json->end() || !r->is_object()) return std::nullopt;
    auto time = cache_time(*t);
    if (!time) return std::nullopt;
    RatesMap rates = rates_map_from_json(*r);
    if (rates.empty()) return std::nullopt;
    return CachedRates{std::move(rates), *time};
}

// The service's answer: "result" "success" and a "rates" object that holds "USD".
std::optional<RatesMap> rates_from_answer(const Json& answer) {
    if (!answer.is_object()) return std::nullopt;
    auto result = answer.find("result");
    auto rates = answer.find("rates");
    if (result == answer.end() || !result->is_string() || result->get<std::string>() != "success")
        return std::nullopt;
    if (rates == answer.end() || !rates->is_object()) return std::nullopt;
    RatesMap map = rates_map_from_json(*rates);
    if (!map.contains("USD")) return std::nullopt;
    return map;
}

std::variant<std::string, TranslationError> translation_from_answer(const Json& answer) {
    if (!answer.is_object()) return TranslationError::Failed;
    auto data = answer.find("responseData");
    auto status = answer.find("responseStatus");
    if (data == answer.end() || !data->is_object() || status == answer.end()) return TranslationError::Failed;
    bool ok = (status->is_string() && status->get<std::string>() == "200") ||
              (status->is_number_integer() && status->get<int64_t>() == 200);
    auto text = data->find("translatedText");
    if (!ok || text == data->end() || !text->is_string()) return TranslationError::Failed;
    std::string translated = text->get<std::string>();
    if (translated.empty()) return TranslationError::Failed;
    return translated;
}

// Starts a detached thread; false when the system refuses one.
template <typename Body> bool start_detached(Body body) {
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

RatesMap rates_map_from_json(const Json& object) {
    RatesMap map;
    if (!object.is_object()) return map;
    for (const auto& [code, value] : object.items())
        if (value.is_number()) map[code] = value.get<double>();
    return map;
}

std::filesystem::path rates_cache_path(const std::filesystem::path& data_folder) {
    return data_folder / "rates.json";
}

std::string rates_url(std::string_view base) { return service_url(base, "/v6/latest/USD"); }

std::string translation_url(std::string_view base, std::string_view text, bool to_persian) {
    return service_url(base, "/get?q=" + percent_encode(text) + "&langpair=" + percent_encode(to_persian ? "en|fa" : "fa|en"));
}

int64_t unix_time_now() {
    int64_t now = current_clock().unix_seconds();
    return now > 0 ? now : 0;
}

bool request_rates_refresh(const std::shared_ptr<AskWebState>& web, const AskLookupContext& context) {
    {
        std::lock_guard guard(web->lock);
        if (web->rates_in_flight) return false;
        if (web->rates_failed_at) {
            Instant now = MonoClock::now();
            // A clock that reads earlier than the failure also waits.
            if (now < *web->rates_failed_at ||
                now - *web->rates_failed_at < std::chrono::seconds(RATES_RETRY_SECONDS))
                return false;
        }
        web->rates_in_flight = true;
    }
    if (start_detached([web, context] { fetch_rates(web, context); })) return true;
    std::lock_guard guard(web->lock);
    web->rates_in_flight = false;
    return false;
}

bool request_translation(const std::shared_ptr<AskWebState>& web, std::string text, bool to_persian,
                         const AskLookupContext& context) {
    {
        std::lock_guard guard(web->lock);
        // It may have arrived since the reply was computed.
        if (web->translation && web->translation->text == text &&
            std::holds_alternative<std::string>(web->translation->result))
            return false;
        if (web->translation_in_flight) return false;
        web->translation_in_flight = true;
    }
    if (start_detached([text = std::move(text), to_persian, web, context]() mutable {
            fetch_translation(std::move(text), to_persian, web, context);
        }))
        return true;
    std::lock_guard guard(web->lock);
    web->translation_in_flight = false;
    return false;
}

void fetch_rates(std::shared_ptr<AskWebState> web, AskLookupContext context) {
    auto path = rates_cache_path(context.data_folder);
    if (auto cached = read_rates_cache(path)) {
        bool fresh;
        {
            std::lock_guard guard(web->lock);
            if (!web->rates) {
                web->rates = std::move(cached->rates);
                web->rates_time = cached->time;
            }
            // A time stamp in the future counts as fresh.
            fresh = cached->time > unix_time_now() - RATES_FRESH_SECONDS;
            if (fresh) web->rates_in_flight = false;
        }
        if (fresh) {
            notify(context);
            return;
        }
        // Stale rates stay visible while the fetch runs.
    }

    std::optional<RatesMap> fetched;
    if (auto client = make_web_client()) {
        if (auto answer = fetch_json(*client, rates_url(context.rates_base)))
            fetched = rates_from_answer(*answer);
    }
    int64_t now = unix_time_now();
    if (fetched) {
        Json file = Json::object();
        file["t"] = now;
        file["r"] = Json::object();
        for (const auto& [code, rate] : *fetched)
            file["r"][code] = rate;                        // not finite: written as null
        (void)write_file_atomic(path, dump_compact(file)); // a cache that cannot be written is no failure
    }
    {
        std::lock_guard guard(web->lock);
        if (fetched) {
            web->rates = std::move(*fetched);
            web->rates_time = now;
            web->rates_failed_at.reset();
        } else {
            web->rates_failed_at = MonoClock::now(); // rates loaded earlier stay
        }
        web->rates_in_flight = false;
    }
    notify(context);
}

void fetch_translation(std::string text, bool to_persian, std::shared_ptr<AskWebState> web,
                       AskLookupContext context) {
    std::variant<std::string, TranslationError> result = TranslationError::Offline;
    if (auto client = make_web_client()) {
        if (auto answer = fetch_json(*client, translation_url(context.translation_base, text, to_persian)))
            result = translation_from_answer(*answer);
    }
    {
        std::lock_guard guard(web->lock);
        web->translation_in_flight = false;
        web->translation = TranslationSlot{std::move(text), std::move(result)};
    }
    notify(context);
}

} // namespace orlu

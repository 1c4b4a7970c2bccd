#pragma once
// The Ask page's web lookups: the exchange rates (cached in rates.json for twelve hours) and
// translations. Each lookup runs on a detached thread of its own, stores its result in the
// shared AskWebState and then calls the context's notify (the program posts
// MSG_ASK_RESULT_READY there). request_* run on the UI thread; fetch_* are the thread bodies.
// Requests go through make_web_client(), whose time-outs end a hung request, so a lookup
// never holds its in-flight flag for ever.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/web_services.h" // EXCHANGE_RATES_BASE, TRANSLATION_BASE
#include "tools/quick_reply.h"

namespace orlu {

inline constexpr int64_t RATES_FRESH_SECONDS = 43200;
inline constexpr int64_t RATES_RETRY_SECONDS = 60;

struct AskLookupContext {
    std::filesystem::path data_folder; // where rates.json lives: data_dir() in the program
    std::function<void()> notify;      // called on the lookup thread once the result is stored
    std::string rates_base{EXCHANGE_RATES_BASE};
    std::string translation_base{TRANSLATION_BASE};
};

// Starts a rates thread unless one runs or the last failure is less than a minute old.
// Returns whether it started one.
bool request_rates_refresh(const std::shared_ptr<AskWebState>& web, const AskLookupContext& context);
// Enter on a pending translation: starts a thread unless one runs or the text is already
// translated. Returns whether it started one.
bool request_translation(const std::shared_ptr<AskWebState>& web, std::string text, bool to_persian,
                         const AskLookupContext& context);

void fetch_rates(std::shared_ptr<AskWebState> web, AskLookupContext context);
void fetch_translation(std::string text, bool to_persian, std::shared_ptr<AskWebState> web,
                       AskLookupContext context);

// The members with number values, as they are named.
RatesMap rates_map_from_json(const Json& object);
std::filesystem::path rates_cache_path(const std::filesystem::path& data_folder);
std::string rates_url(std::string_view base);
std::string translation_url(std::string_view base, std::string_view text, bool to_persian);
// Whole Unix seconds of the clock in force; 0 before 1970.
int64_t unix_time_now();

} // namespace orlu

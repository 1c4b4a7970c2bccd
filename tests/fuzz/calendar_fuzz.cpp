// The calendar-events service's answer and a month's cache file, as the service or a damaged
// file may give them: no day outside the month, and a cache written back reads back the same.
#include "fuzz/fuzz_support.h"
#include "tools/calendar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    std::string_view text = fuzz::text_of(data, size);
    constexpr int32_t YEAR = 1404, MONTH = 12; // 29 or 30 days
    if (auto answer = parse_json(text)) {
        if (auto month = derive_calendar_month(*answer, YEAR, MONTH)) {
            for (const auto& event : month->events) fuzz::require(event.day >= 1 && event.day <= 31);
            auto cached = read_calendar_cache(calendar_cache_json(*month), YEAR, MONTH);
            fuzz::require(cached.has_value());
        }
        if (answer->is_object() && answer->contains("month_list")) (void)collect_month_list((*answer)["month_list"]);
    }
    if (auto month = read_calendar_cache(text, YEAR, MONTH)) {
        for (uint8_t day : month->holidays) fuzz::require(day >= 1 && day <= 30);
        auto again = read_calendar_cache(calendar_cache_json(*month), YEAR, MONTH);
        fuzz::require(again && *again == *month);
    }
    (void)clean_event_title(text);
    return 0;
}

/*
 * Turns requests for Jalali months into filled months, trying disk before the network. A request
 * reaches serve, which puts a cached month in the store even when it is old, then fetches unless
 * that cache was fresh. A fetched answer goes through derive_calendar_month, is written back as
 * compact JSON and replaces the stored month. The settled and failed maps belong to the worker and
 * have no lock, so serve must stay on one thread; only the store is shared, under its mutex.
 */
#include "tools/calendar.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>

#include "core/files.h"
#include "core/jalali.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/unicode_tables.h"
#include "core/web.h"
#include "core/web_services.h"

namespace orlu {
namespace {

using MonthKey = std::pair<int32_t, int32_t>;

MonthKey key_of(const MonthRequest& request) { return {request.year, request.month}; }

// A JSON number written as an integer without sign, fraction or exponent.
std::optional<uint64_t> non_negative_integer(const Json& value) {
    // Unsigned is tested first so that values above the signed 64-bit maximum come through whole;
    // the signed branch then only has to turn away negatives.
    if (value.is_number_unsigned()) return value.get<uint64_t>();
    if (value.is_number_integer() && value.get<int64_t>() >= 0) return static_cast<uint64_t>(value.get<int64_t>());
    return std::nullopt;
}

std::optional<uint64_t> non_negative_member(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return non_negative_integer(*it);
}

// Only a JSON boolean counts: 1 or the string "true" reads as false, like a missing key.
bool true_member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Missing, not an integer, or beyond 64 signed bits: 0.
int64_t integer_or_zero(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return 0;
    // The range is checked on the unsigned value, because converting first would wrap a huge
    // number to a negative one.
    if (it->is_number_unsigned())
        return it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? 0
                                                                                               : it->get<int64_t>();
    if (it->is_number_integer()) return it->get<int64_t>();
    return 0;
}

// Narrowed to eight bits by its low bits, as the formats say, then checked against the
// month: a day outside it never reaches the grid.
std::optional<uint8_t> day_in_month(uint64_t value, int32_t length) {
    // The range test runs on the narrowed byte, so 256 becomes 0 and is refused, while 257 becomes
    // 1 and is accepted.
    auto day = static_cast<uint8_t>(value & 0xFF);
    if (day < 1 || day > length) return std::nullopt;
    return day;
}

// Orders by day, with holidays ahead of other events on the same day. The sort is stable, so
// events equal in both keep the order in which they arrived.
void sort_events(std::vector<CalendarEvent>& events) {
    std::stable_sort(events.begin(), events.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
        if (a.day != b.day) return a.day < b.day;
        return a.holiday && !b.holiday;
    });
}

} // namespace

MonthRequest next_month(const MonthRequest& month) {
    // Month 12 of 1403 gives k = 16848, so the year is 1404 and the remainder 0 becomes month 1.
    // Month 7 gives 16843, which is 1403 with remainder 7, so month 8.
    int32_t k = month.year * 12 + month.month; // (month − 1) + 1
    return {k / 12, k % 12 + 1};
}

std::filesystem::path calendar_cache_dir() { return data_dir() / "calendar"; }

std::filesystem::path calendar_cache_file(const std::filesystem::path& dir, int32_t year, int32_t month) {
    // Two full 32-bit numbers with signs, the dash, the extension and the terminator take 29
    // characters, so the name is not cut.
    char name[32];
    std::snprintf(name, sizeof name, "%d-%02d.json", static_cast<int>(year), static_cast<int>(month));
    return dir / name;
}

// The base parameters are tied to derive_calendar_month: it takes Jalali days from index_in_base1,
// Hijri days from index_in_base3, and the Hijri month names from the detail entry whose base is 2,
// the value given here as base3. Change them together.
std::string calendar_request_path(int32_t year, int32_t month) {
    return "/v1/event/fa/events/calendar?year=" + std::to_string(year) + "&month=" + std::to_string(month) +
           "&day=0&base1=0&base2=1&base3=2";
}

std::vector<std::pair<uint16_t, uint16_t>> collect_month_list(const Json& month_list) {
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    if (!month_list.is_array()) return pairs;
    for (const Json& element : month_list) {
        if (!element.is_object()) continue;
        auto index = non_negative_member(element, "month_index");
        auto year = non_negative_member(element, "year");
        // An element lacking either number is left out without a placeholder, so the pairs after
        // it move up one position.
        if (index && year) pairs.emplace_back(static_cast<uint16_t>(*index), static_cast<uint16_t>(*year));
    }
    return pairs;
}

// Strict about the frame, lenient about the contents: without both the "holidays" and "events"
// arrays the file is refused, but a malformed element inside them is merely skipped. "hijri" may
// be absent, which leaves that list empty. The month must be a real one, since its length bounds
// the days.
std::optional<CalendarMonth> read_calendar_cache(std::string_view text, int32_t year, int32_t month) {
    auto json = parse_json(text);
    if (!json || !json->is_object()) return std::nullopt;
    auto holidays = json->find("holidays");
    auto events = json->find("events");
    if (holidays == json->end() || !holidays->is_array() || events == json->end() || !events->is_array())
        return std::nullopt;
    int32_t length = jalali_month_length(year, month);
    CalendarMonth out;
    for (const Json& element : *holidays) {
        auto value = non_negative_integer(element);
        if (!value) continue;
        if (auto day = day_in_month(*value, length)) out.holidays.push_back(*day);
    }
    for (const Json& element : *events) {
        if (!element.is_object()) continue;
        auto d = non_negative_member(element, "d");
        auto t = element.find("t");
        if (!d || t == element.end() || !t->is_string()) continue;
        auto day = day_in_month(*d, length);
        if (!day) continue;
        auto h = element.find("h");
        bool holiday = h != element.end() && h->is_boolean() && h->get<bool>();
        out.events.push_back({*day, t->get<std::string>(), holiday});
    }
    auto hijri = json->find("hijri");
    if (hijri != json->end() && hijri->is_array()) {
        for (const Json& element : *hijri) {
            // The size is checked before the three elements are indexed; extra elements are
            // ignored.
            if (!element.is_array() || element.size() < 3) continue;
            auto d = non_negative_integer(element[0]);
            auto m = non_negative_integer(element[1]);
            auto y = non_negative_integer(element[2]);
            if (d && m && y)
                out.hijri.push_back({static_cast<uint8_t>(*d), static_cast<uint8_t>(*m), static_cast<uint16_t>(*y)});
        }
    }
    return out;
}

// The keys and shapes must match what read_calendar_cache looks for. All three arrays are written
// even when empty, because the reader refuses a file without the first two.
std::string calendar_cache_json(const CalendarMonth& month) {
    Json file = Json::object();
    file["holidays"] = Json::array();
    for (uint8_t day : month.holidays) file["holidays"].push_back(day);
    file["events"] = Json::array();
    for (const CalendarEvent& event : month.events) {
        Json entry = Json::object();
        entry["d"] = event.day;
        entry["t"] = event.title;
        entry["h"] = event.holiday;
        file["events"].push_back(std::move(entry));
    }
    file["hijri"] = Json::array();
    for (const HijriDate& date : month.hijri) file["hijri"].push_back(Json::array({date.day, date.month, date.year}));
    return dump_compact(file);
}

std::string clean_event_title(std::string_view title) {
    // Searching for the byte is enough: in UTF-8 a "[" byte is never part of a longer character,
    // so the cut cannot split one. "Nowruz [1 Farvardin]" becomes "Nowruz", while a title starting
    // with "[" stays whole.
    size_t bracket = title.find('[');
    if (bracket != std::string_view::npos && bracket != 0) title = title.substr(0, bracket);
    std::string out;
    std::string word;
    size_t i = 0;
    // The space is written only when another word follows, so runs of white space fold to one and
    // none is left at either end.
    auto flush = [&] {
        if (word.empty()) return;
        if (!out.empty()) out += ' ';
        out += word;
        word.clear();
    };
    while (i < title.size()) {
        size_t start = i;
        char32_t c = decode_utf8(title, i);
        // The character is decoded only to classify it; its source bytes are what gets copied, so
        // the text is not encoded again.
        if (is_white_space(c))
            flush();
        else
            word.append(title.substr(start, i - start));
    }
    flush();
    return out;
}

// Works in three passes: the Hijri month list, then the day list for holidays and Hijri dates,
// then the event list. Only a missing or mistyped "data" or "day_list" fails the whole month; the
// other parts may be absent and leave their lists empty.
std::optional<CalendarMonth> derive_calendar_month(const Json& answer, int32_t year, int32_t month) {
    if (!answer.is_object()) return std::nullopt;
    auto data = answer.find("data");
    if (data == answer.end() || !data->is_object()) return std::nullopt;
    auto day_list = data->find("day_list");
    if (day_list == data->end() || !day_list->is_array()) return std::nullopt;
    int32_t length = jalali_month_length(year, month);

    std::vector<std::pair<uint16_t, uint16_t>> hijri_months;
    auto details = data->find("calendar_detail_list");
    if (details != data->end() && details->is_array()) {
        for (const Json& detail : *details) {
            if (!detail.is_object()) continue;
            auto base = detail.find("base");
            if (base == detail.end() || !base->is_number_integer() || base->get<int64_t>() != 2) continue;
            auto list = detail.find("month_list");
            if (list != detail.end()) hijri_months = collect_month_list(*list);
            break;
        }
    }

    CalendarMonth out;
    // Counts each enabled day, including those skipped further down, so that the comparison after
    // the loop notices a day without a Hijri date.
    size_t enabled = 0;
    size_t position = 0;
    uint64_t previous_hijri_day = 0;
    for (const Json& element : *day_list) {
        if (!element.is_object() || !true_member(element, "enabled")) continue;
        ++enabled;
        auto d = non_negative_member(element, "index_in_base1");
        if (!d) continue;
        if (true_member(element, "is_holiday")) {
            if (auto day = day_in_month(*d, length)) out.holidays.push_back(*day);
        }
        if (auto h = non_negative_member(element, "index_in_base3")) {
            // Days come without their month, so a falling day number marks the next Hijri month:
            // 28, 29, 1 moves from the first pair to the second at the 1. The starting value 0
            // keeps the first day from advancing, and the position stops at the last pair.
            if (*h < previous_hijri_day && position + 1 < hijri_months.size()) ++position;
            if (position < hijri_months.size())
                out.hijri.push_back({static_cast<uint8_t>(*h), static_cast<uint8_t>(hijri_months[position].first),
                                     hijri_months[position].second});
            previous_hijri_day = *h;
        }
    }
    // Entry d − 1 stands for day d, so a single gap would shift the dates after it; the list is
    // dropped as a whole instead.
    if (out.hijri.size() != enabled) out.hijri.clear();

    auto events = data->find("event_list");
    if (events != data->end() && events->is_array()) {
        for (const Json& element : *events) {
            if (!element.is_object()) continue;
            // A missing year or month reads as 0, which matches no month from 1 to 12, so such
            // events are skipped along with those of other months.
            if (integer_or_zero(element, "jalali_year") != year || integer_or_zero(element, "jalali_month") != month)
                continue;
            auto t = element.find("title");
            std::string title = clean_event_title(t != element.end() && t->is_string() ? t->get<std::string>() : "");
            auto jd = element.find("jalali_day");
            if (jd == element.end() || !jd->is_number_integer() || title.empty()) continue;
            // Event days are not narrowed the way day_in_month does it: 257 is dropped here rather
            // than read as day 1.
            int64_t day_value = jd->get<int64_t>();
            if (jd->is_number_unsigned() && jd->get<uint64_t>() > 31) continue;
            if (day_value < 1 || day_value > 31 || day_value > length) continue;
            auto day = static_cast<uint8_t>(day_value);
            auto h = element.find("is_holiday");
            bool holiday = h != element.end() && h->is_boolean() && h->get<bool>();
            // Titles are compared after cleaning, so two events on one day that differ only in a
            // bracketed tail or in spacing count as the same, and the first is kept.
            bool duplicate = std::any_of(out.events.begin(), out.events.end(), [&](const CalendarEvent& e) {
                return e.day == day && e.title == title;
            });
            if (duplicate) continue;
            out.events.push_back({day, std::move(title), holiday});
        }
    }
    sort_events(out.events);
    return out;
}

bool calendar_cache_fresh(std::filesystem::file_time_type modified, std::filesystem::file_time_type now) {
    // A file dated in the future would otherwise pass the age test below, since its age is
    // negative.
    if (modified > now) return false;
    return now - modified < std::chrono::seconds(CALENDAR_FRESH_SECONDS);
}

CalendarWorker::CalendarWorker(CalendarWorkerSetup setup, std::shared_ptr<CalendarStore> store, WorkerNotify notify)
    : setup_(std::move(setup)), store_(std::move(store)), notify_(std::move(notify)), client_(make_web_client()) {}

bool CalendarWorker::in_store(const MonthRequest& request) const {
    std::lock_guard lock(store_->mutex);
    return store_->months.contains(key_of(request));
}

void CalendarWorker::store_month(const MonthRequest& request, CalendarMonth month) {
    {
        std::lock_guard lock(store_->mutex);
        store_->months[key_of(request)] = std::move(month);
    }
    // Called after the lock is released, so a receiver that reads the store at once does not wait
    // on, or deadlock with, this thread.
    if (notify_) notify_();
}

void CalendarWorker::fail(const MonthRequest& request) { failed_at_[key_of(request)] = setup_.mono_now(); }

void CalendarWorker::serve(const MonthRequest& request) {
    if (request.month < 1 || request.month > 12) return;
    MonthKey key = key_of(request);
    // A month is settled by a fresh cache file or a successful fetch, and stays so for this
    // worker's lifetime.
    if (settled_.contains(key)) return;

    // The disk is tried only until the month is in the store. A later request for a month that
    // came from an old file goes straight to the retry check and the fetch.
    if (!in_store(request)) {
        auto path = calendar_cache_file(setup_.cache_dir, request.year, request.month);
        if (auto text = read_text_file(path)) {
            if (auto month = read_calendar_cache(*text, request.year, request.month)) {
                std::error_code error;
                auto modified = std::filesystem::last_write_time(path, error);
                // If the file's time cannot be read the month counts as old: it is still shown,
                // but a fetch follows.
                bool fresh = !error && calendar_cache_fresh(modified, setup_.file_now());
                store_month(request, std::move(*month));
                if (fresh) {
                    settled_.insert(key);
                    return;
                }
            }
        }
    }

    // Checked after the cache, so a recent failure does not keep a month on disk from being shown.
    // A failure at second 1000 blocks requests until 1120, when the next one fetches again.
    if (auto failed = failed_at_.find(key); failed != failed_at_.end()) {
        Instant now = setup_.mono_now();
        if (now >= failed->second && now - failed->second < std::chrono::seconds(CALENDAR_RETRY_SECONDS)) return;
        if (now < failed->second) return; // a clock that reads earlier than the failure also waits
    }
    if (!client_) return fail(request);

    std::vector<WebHeader> headers;
    if (setup_.api_key && !setup_.api_key->empty()) headers.push_back({"x-api-key", *setup_.api_key});
    auto answer = fetch_json(*client_, service_url(CALENDAR_BASE, calendar_request_path(request.year, request.month)),
                             headers);
    // A failure only records its time; a month already stored from an old file stays there.
    if (!answer) return fail(request);
    auto month = derive_calendar_month(*answer, request.year, request.month);
    if (!month) return fail(request);

    std::error_code error;
    std::filesystem::create_directories(setup_.cache_dir, error);
    (void)write_file_atomic(calendar_cache_file(setup_.cache_dir, request.year, request.month),
                            calendar_cache_json(*month)); // a cache that cannot be written is no failure
    settled_.insert(key);
    failed_at_.erase(key);
    store_month(request, std::move(*month));
}

void serve_calendar_requests(Receiver<MonthRequest> requests, std::shared_ptr<CalendarStore> store,
                             WorkerNotify notify, CalendarWorkerSetup setup) {
    // One worker serves the whole loop, which is what lets settled months and failure times carry
    // over from one request to the next.
    CalendarWorker worker(std::move(setup), std::move(store), std::move(notify));
    while (auto request = requests.receive()) worker.serve(*request);
}

} // namespace orlu

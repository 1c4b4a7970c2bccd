#pragma once
// Calendar data: the calendar worker fills the shared CalendarStore with the holidays,
// events and Hijri dates of the Jalali months the island asks for, from each month's cache
// file (calendar\1403-07.json in the data folder) or the calendar-events service, and
// posts one message per stored month.
// The worker runs on its own thread; the Calendar page reads the store under its lock.
// The reading, deriving and writing functions are pure; any thread.
#include "core/channel.h"
#include "core/clock.h"
#include "core/json.h"
#include "feeds/worker_notify.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orlu {

struct MonthRequest {
    int32_t year = 0; // Jalali
    int32_t month = 0;
    friend bool operator==(const MonthRequest&, const MonthRequest&) = default;
};

// The month after (month 12 is followed by month 1 of the next year).
MonthRequest next_month(const MonthRequest& month);

struct CalendarEvent {
    uint8_t day = 0;
    std::string title;
    bool holiday = false;
    friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};

struct HijriDate {
    uint8_t day = 0;
    uint8_t month = 0; // 1 Muharram … 12 Dhu al-Hijjah
    uint16_t year = 0;
    friend bool operator==(const HijriDate&, const HijriDate&) = default;
};

struct CalendarMonth {
    std::vector<uint8_t> holidays; // day numbers, in the order received
    std::vector<CalendarEvent> events;
    std::vector<HijriDate> hijri; // empty, or one per day of the month: entry d − 1 is day d
    friend bool operator==(const CalendarMonth&, const CalendarMonth&) = default;
};

struct CalendarStore {
    std::mutex mutex;
    std::map<std::pair<int32_t, int32_t>, CalendarMonth> months;
};

inline constexpr int64_t CALENDAR_FRESH_SECONDS = 604800; // 7 days
inline constexpr int64_t CALENDAR_RETRY_SECONDS = 120;
// The service answers only with a key; it is taken from this variable, never built in.
inline constexpr char CALENDAR_KEY_VARIABLE[] = "ORLU_CALENDAR_KEY";

// %APPDATA%\Orlu\calendar, and the file of one month in it ("1403-07.json").
std::filesystem::path calendar_cache_dir();
std::filesystem::path calendar_cache_file(const std::filesystem::path& dir, int32_t year, int32_t month);
// The service's path and query for a month (no zero padding).
std::string calendar_request_path(int32_t year, int32_t month);

// (month index, year) pairs of a "month_list" array's usable elements, in order.
std::vector<std::pair<uint16_t, uint16_t>> collect_month_list(const Json& month_list);

// A cache file's month; nothing when the file is unusable. Days outside the month are
// dropped so that no day number from outside can index past the grid.
std::optional<CalendarMonth> read_calendar_cache(std::string_view text, int32_t year, int32_t month);
// The compact JSON of a cache file: "holidays", "events" ({"d","t","h"}), "hijri" [[d,m,y]].
std::string calendar_cache_json(const CalendarMonth& month);
// The month of a service answer for (year, month); nothing without "data"."day_list".
std::optional<CalendarMonth> derive_calendar_month(const Json& answer, int32_t year, int32_t month);
// An event title cut before a "[" that is not its first character, its white space folded.
std::string clean_event_title(std::string_view title);
// Fresh: modified not after `now` and less than 7 days before it.
bool calendar_cache_fresh(std::filesystem::file_time_type modified, std::filesystem::file_time_type now);

struct CalendarWorkerSetup {
    std::filesystem::path cache_dir = calendar_cache_dir();
    std::optional<std::string> api_key; // sent as "x-api-key"; never logged
    std::function<Instant()> mono_now = [] { return MonoClock::now(); };
    std::function<std::filesystem::file_time_type()> file_now = [] {
        return std::filesystem::file_time_type::clock::now();
    };
};

// One worker's state: its web client, the months that need no more work and the time of
// each month's last failed fetch. Serves one request at a time.
class CalendarWorker {
public:
    CalendarWorker(CalendarWorkerSetup setup, std::shared_ptr<CalendarStore> store, WorkerNotify notify);
    void serve(const MonthRequest& request);

private:
    bool in_store(const MonthRequest& request) const;
    void store_month(const MonthRequest& request, CalendarMonth month);
    void fail(const MonthRequest& request);

    CalendarWorkerSetup setup_;
    std::shared_ptr<CalendarStore> store_;
    WorkerNotify notify_;
    std::unique_ptr<class WebClient> client_;
    std::set<std::pair<int32_t, int32_t>> settled_;
    std::map<std::pair<int32_t, int32_t>, Instant> failed_at_;
};

// The worker's thread body; ends when the request channel closes.
void serve_calendar_requests(Receiver<MonthRequest> requests, std::shared_ptr<CalendarStore> store,
                             WorkerNotify notify, CalendarWorkerSetup setup);

} // namespace orlu

#pragma once
// Calendar data: the calendar worker fills the shared CalendarStore with the holidays and
// events of the Jalali months the island asks for, and posts one message per month.
// The worker runs on its own thread; the Calendar page reads the store under its lock.
#include "core/channel.h"
#include "feeds/worker_notify.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orlu {

struct MonthRequest {
    int32_t year = 0; // Jalali
    int32_t month = 0;
};

struct CalendarEvent {
    uint8_t day = 0;
    std::string title;
    bool holiday = false;
};

struct HijriDate {
    uint8_t day = 0;
    uint8_t month = 0;
    uint16_t year = 0;
};

struct CalendarMonth {
    std::vector<uint8_t> holidays;
    std::vector<CalendarEvent> events;
    std::vector<HijriDate> hijri; // indexed by day − 1; may be shorter or empty
};

struct CalendarStore {
    std::mutex mutex;
    std::map<std::pair<int32_t, int32_t>, CalendarMonth> months;
};

// Where a month's data comes from (its cache file or the calendar-events service).
class CalendarSource {
public:
    virtual ~CalendarSource() = default;
    // Nothing when the month is not available.
    virtual std::optional<CalendarMonth> fetch(const MonthRequest& request) = 0;
};

// No calendar service yet: no month is available.
std::unique_ptr<CalendarSource> create_calendar_source();

// The worker's thread body; ends when the request channel closes.
void serve_calendar_requests(WorkerNotify notify, std::shared_ptr<CalendarStore> store,
                             Receiver<MonthRequest> requests, std::unique_ptr<CalendarSource> source);

} // namespace orlu

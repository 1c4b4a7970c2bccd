#include "tools/calendar.h"

namespace orlu {
namespace {

class NoCalendarData final : public CalendarSource {
public:
    std::optional<CalendarMonth> fetch(const MonthRequest&) override { return std::nullopt; }
};

} // namespace

std::unique_ptr<CalendarSource> create_calendar_source() { return std::make_unique<NoCalendarData>(); }

void serve_calendar_requests(WorkerNotify notify, std::shared_ptr<CalendarStore> store,
                             Receiver<MonthRequest> requests, std::unique_ptr<CalendarSource> source) {
    while (auto request = requests.receive()) {
        auto month = source->fetch(*request);
        if (!month) continue;
        {
            std::lock_guard lock(store->mutex);
            store->months[{request->year, request->month}] = std::move(*month);
        }
        if (notify) notify();
    }
}

} // namespace orlu

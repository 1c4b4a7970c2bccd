#include "feeds/status.h"

namespace orlu {

void run_status_poller(std::shared_ptr<SharedStatus> shared, std::string city, WorkerNotify notify,
                       Receiver<StatusRequest> requests, std::unique_ptr<StatusSources> sources) {
    while (true) {
        StatusSnapshot snapshot = sources->refresh(city);
        bool changed = false;
        {
            std::lock_guard lock(shared->mutex);
            if (!(shared->value == snapshot)) {
                shared->value = std::move(snapshot);
                changed = true;
            }
        }
        if (changed && notify) notify();
        auto request = requests.receive_for(STATUS_REQUEST_WAIT);
        if (!request && requests.closed()) return;
        if (!request) continue;
        if (auto* weather = std::get_if<WeatherCityRequest>(&*request)) city = weather->city;
        if (auto* radio = std::get_if<RadioToggleRequest>(&*request)) sources->toggle_radio(*radio);
    }
}

} // namespace orlu

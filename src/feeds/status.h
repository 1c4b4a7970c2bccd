#pragma once
// Network, radios, Bluetooth devices and weather: the status poller refreshes the shared
// StatusSnapshot and waits up to 4 s for a StatusRequest (a new weather city or a radio
// toggle). The poller runs on its own thread.
#include "core/channel.h"
#include "feeds/worker_notify.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace orlu {

enum class RadioState { Off, On, Unknown };

struct StatusSnapshot {
    RadioState wifi = RadioState::Unknown;
    RadioState bluetooth = RadioState::Unknown;
    std::string weather_note;
    bool operator==(const StatusSnapshot&) const = default;
};

struct SharedStatus {
    std::mutex mutex;
    StatusSnapshot value;
};

struct WeatherCityRequest {
    std::string city;
};
struct RadioToggleRequest {
    bool wifi = false; // else Bluetooth
    bool on = false;
};
using StatusRequest = std::variant<WeatherCityRequest, RadioToggleRequest>;

// Where the snapshot comes from.
class StatusSources {
public:
    virtual ~StatusSources() = default;
    virtual StatusSnapshot refresh(const std::string& city) = 0;
    virtual void toggle_radio(const RadioToggleRequest& request) = 0;
};

// The Windows sources: nothing is available yet, every state is not known.
std::unique_ptr<StatusSources> create_status_sources();

inline constexpr auto STATUS_REQUEST_WAIT = std::chrono::seconds(4);

// The poller's thread body; ends when the request channel closes.
void run_status_poller(std::shared_ptr<SharedStatus> shared, std::string city, WorkerNotify notify,
                       Receiver<StatusRequest> requests, std::unique_ptr<StatusSources> sources);

} // namespace orlu

#pragma once
// Network, radios, Bluetooth devices and weather: the status poller keeps the shared
// StatusSnapshot up to date in passes of about four seconds and, between passes, takes
// StatusRequests from the UI thread (a new weather city or a radio toggle). It publishes a
// snapshot only when something changed, then posts one message.
// The poller's logic here is portable; status_win.cpp reads the system (StatusSources).
// run_status_poller runs on its own thread; the helpers are pure.
#include "core/channel.h"
#include "core/clock.h"
#include "core/json.h"
#include "feeds/worker_notify.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orlu {

class WebClient;

// The Wi-Fi and Bluetooth radios: off 0, on 1, not known 2 (no such radio seen yet).
enum class RadioState : uint8_t { Off = 0, On = 1, Unknown = 2 };
enum class RadioKind : uint8_t { Wifi = 0, Bluetooth = 1 };

struct ConnectedDevice {
    std::string name;
    std::optional<uint8_t> battery; // percent, 0..100
    bool operator==(const ConnectedDevice&) const = default;
};

struct NetworkLink {
    std::string name; // the Wi-Fi network's SSID, else the profile's name; may be empty
    bool wifi = false;
    uint8_t bars = 0; // 0..5
    bool operator==(const NetworkLink&) const = default;
};

struct WeatherReport {
    std::string city; // the trimmed city that was looked up
    float temp_c = 0;
    float max_c = 0;
    float min_c = 0;
    uint32_t code = 116; // the j1 format's weather condition code
    bool is_day = true;
};

inline constexpr std::string_view WEATHER_NOTE_OFFLINE = "offline";
inline constexpr std::string_view WEATHER_NOTE_NOT_FOUND = "not found";

struct StatusSnapshot {
    std::vector<ConnectedDevice> devices; // empty unless Bluetooth is on
    std::string weather_note;             // "", "offline" or "not found"
    std::optional<NetworkLink> network;   // none without an internet connection profile
    std::optional<WeatherReport> weather;
    RadioState wifi = RadioState::Unknown;
    RadioState bluetooth = RadioState::Unknown;
};

// Field by field, the temperatures as floats (a NaN never equals anything), so that two
// passes that read the same state publish nothing.
bool snapshots_differ(const StatusSnapshot& a, const StatusSnapshot& b);

// The record the UI thread and the poller share. `city_generation` counts the weather-city
// changes of the UI thread (set_weather_city): a pass that began before the latest change
// must not store what it read for the earlier city.
struct SharedStatus {
    std::mutex mutex;
    StatusSnapshot value;
    uint64_t city_generation = 0;
};

// UI thread: the weather shown goes at once and the change is counted (under the lock).
void clear_weather_for_new_city(SharedStatus& shared);
// UI thread: the Home page's optimistic flip of a radio tile: on becomes off and off
// becomes on; an unknown radio stays unknown.
void flip_radio(SharedStatus& shared, RadioKind kind);

struct SetCity {
    std::string city;
};
struct ToggleRadio {
    RadioKind kind = RadioKind::Wifi;
};
using StatusRequest = std::variant<SetCity, ToggleRadio>;

// ---- what the system reports ----

struct RadioReading {
    std::optional<RadioKind> kind;  // none for other kinds or an unreadable kind
    std::optional<bool> on;         // none when the state cannot be read (counts as off)
};
struct DeviceReading {
    std::string name;
    // The battery property as the system boxed it: a number when it is one that fits an
    // unsigned 8-bit value, none when absent or of another type.
    std::optional<uint32_t> battery;
};
enum class DeviceList : uint8_t { Classic, LowEnergy };

class StatusSources {
public:
    virtual ~StatusSources() = default;
    virtual void request_radio_access() = 0;
    // None when the list of radios cannot be had.
    virtual std::optional<std::vector<RadioReading>> radios() = 0;
    // Every radio of that kind goes off when it is on, on otherwise; results ignored.
    virtual void toggle_radios(RadioKind kind) = 0;
    virtual std::optional<NetworkLink> network() = 0;
    // The connected devices of one selector, in the system's order; none when the selector
    // or the query fails.
    virtual std::optional<std::vector<DeviceReading>> devices(DeviceList list) = 0;
};

// The Windows sources (radios, network information, Bluetooth); every call falls back as
// the snapshot says when a class is missing, as it is under Wine.
std::unique_ptr<StatusSources> create_status_sources();

// ---- the pure steps of a pass ----

// Applies the radio readings to the two states: a kind with no radio keeps its value.
void apply_radio_readings(RadioState& wifi, RadioState& bluetooth, const std::vector<RadioReading>& readings);

// The device list from the classic list then the low-energy one: nameless devices and
// repeated names are left out (the classic entry wins); a battery above 100 is none.
std::vector<ConnectedDevice> merge_devices(const std::vector<DeviceReading>& classic,
                                           const std::vector<DeviceReading>& low_energy);

// A j1 weather answer: the report, or nothing when it holds no usable "temp_C".
std::optional<WeatherReport> parse_weather_j1(const Json& answer, std::string_view city, int local_hour);
// The weather request's address (through the loopback seam).
std::string weather_url(std::string_view city);

inline constexpr auto STATUS_REQUEST_WAIT = std::chrono::seconds(4);
inline constexpr auto WEATHER_REFRESH = std::chrono::seconds(1200);
inline constexpr auto WEATHER_RETRY = std::chrono::seconds(60);

// One poller's state and steps, for the thread body and for tests.
class StatusPoller {
public:
    StatusPoller(std::shared_ptr<SharedStatus> shared, std::string city, WorkerNotify notify,
                 std::unique_ptr<StatusSources> sources, std::unique_ptr<WebClient> web, Instant now);
    ~StatusPoller();
    void start();
    // One pass: read, compare, publish. Answers whether it published.
    bool pass(Instant now);
    void handle(const StatusRequest& request, Instant now);

private:
    std::shared_ptr<SharedStatus> shared_;
    std::string city_;
    WorkerNotify notify_;
    std::unique_ptr<StatusSources> sources_;
    std::unique_ptr<WebClient> web_;
    Instant weather_due_;
    bool drop_weather_ = false;
    // The radios as the system last reported them: a pass starts from these, not from the
    // UI's optimistic flip, so a flip the system did not apply is undone.
    RadioState wifi_ = RadioState::Unknown;
    RadioState bluetooth_ = RadioState::Unknown;
};

// The poller's thread body; ends when the request channel closes.
void run_status_poller(std::shared_ptr<SharedStatus> shared, std::string city, WorkerNotify notify,
                       Receiver<StatusRequest> requests, std::unique_ptr<StatusSources> sources);

} // namespace orlu

/*
 * Keeps a shared record of radios, network, devices and weather current from one worker thread.
 * Each pass copies the record under the lock, reads the system and, when due, the weather service
 * without it, then locks again to compare and store, and notifies only after a change. Between
 * passes the thread waits for requests, and a request cuts the wait short. The UI side edits the
 * same record directly for a quick response; a counter of city changes stops a slow pass from
 * bringing back the earlier city's weather.
 */
#include "feeds/status.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/numeric.h"
#include "core/text.h"
#include "core/web.h"
#include "core/web_services.h"

namespace orlu {

bool snapshots_differ(const StatusSnapshot& a, const StatusSnapshot& b) {
    if (a.wifi != b.wifi || a.bluetooth != b.bluetooth) return true;
    if (a.network != b.network) return true;
    if (a.devices != b.devices) return true;
    // Must come before the dereferences below: past this test, a report in a means there is one in
    // b.
    if (a.weather.has_value() != b.weather.has_value()) return true;
    if (a.weather) {
        const WeatherReport& x = *a.weather;
        const WeatherReport& y = *b.weather;
        // Plain float comparisons: a NaN compares unequal, so it always counts as a change.
        if (x.city != y.city || x.code != y.code || x.is_day != y.is_day || !(x.temp_c == y.temp_c) ||
            !(x.max_c == y.max_c) || !(x.min_c == y.min_c))
            return true;
    }
    return a.weather_note != b.weather_note;
}

// Clearing and counting share one lock, so a pass sees both or neither; its comparison of
// generations relies on that.
void clear_weather_for_new_city(SharedStatus& shared) {
    std::lock_guard lock(shared.mutex);
    shared.value.weather.reset();
    ++shared.city_generation;
}

void flip_radio(SharedStatus& shared, RadioKind kind) {
    std::lock_guard lock(shared.mutex);
    RadioState& state = kind == RadioKind::Wifi ? shared.value.wifi : shared.value.bluetooth;
    if (state == RadioState::On) state = RadioState::Off;
    else if (state == RadioState::Off) state = RadioState::On;
}

void apply_radio_readings(RadioState& wifi, RadioState& bluetooth, const std::vector<RadioReading>& readings) {
    // With several radios of one kind the last reading wins: on, then off, gives Off.
    for (const RadioReading& radio : readings) {
        if (!radio.kind) continue;
        RadioState state = radio.on.value_or(false) ? RadioState::On : RadioState::Off;
        (*radio.kind == RadioKind::Wifi ? wifi : bluetooth) = state;
    }
}

std::vector<ConnectedDevice> merge_devices(const std::vector<DeviceReading>& classic,
                                           const std::vector<DeviceReading>& low_energy) {
    std::vector<ConnectedDevice> devices;
    // Classic goes first because the first entry of a name is kept whole: if it has no battery, a
    // later low-energy entry's 80 is not merged in.
    for (const auto* list : {&classic, &low_energy}) {
        for (const DeviceReading& device : *list) {
            if (device.name.empty()) continue;
            bool listed = false;
            for (const ConnectedDevice& known : devices) listed = listed || known.name == device.name;
            if (listed) continue;
            ConnectedDevice entry{device.name, std::nullopt};
            if (device.battery && *device.battery <= 100) entry.battery = static_cast<uint8_t>(*device.battery);
            devices.push_back(std::move(entry));
        }
    }
    return devices;
}

namespace {

// A JSON string holding a number ("13", " -2.5 "); anything else is none.
std::optional<double> number_in_string(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    std::string_view text = trim(value.get_ref<const std::string&>());
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up: "13C" stops at the C and gives none. The plus sign was
    // removed above because from_chars does not accept one.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

// A temperature: a number in a string (as above) that a float holds; "nan", "inf" and
// numbers beyond the float's range would show as such and never compare equal.
std::optional<float> temperature_in_string(const Json& value) {
    std::optional<double> number = number_in_string(value);
    // Written as a negated <= so that NaN, for which the comparison is false, is refused too.
    if (!number || !(std::fabs(*number) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*number);
}

const Json* first_object(const Json& answer, const char* key) {
    auto found = answer.find(key);
    if (found == answer.end() || !found->is_array() || found->empty() || !(*found)[0].is_object()) return nullptr;
    return &(*found)[0];
}

} // namespace

// Only temp_C is required. The high, the low and the code start from defaults that stay when a
// value is absent or unreadable: with "13" and no forecast, the high and low are both 13.
std::optional<WeatherReport> parse_weather_j1(const Json& answer, std::string_view city, int local_hour) {
    if (!answer.is_object()) return std::nullopt;
    const Json* current = first_object(answer, "current_condition");
    if (!current) return std::nullopt;
    auto temp = current->find("temp_C");
    if (temp == current->end()) return std::nullopt;
    std::optional<float> temp_c = temperature_in_string(*temp);
    if (!temp_c) return std::nullopt;

    WeatherReport report;
    report.city = std::string(trim(city));
    report.temp_c = *temp_c;
    report.code = 116;
    if (auto code = current->find("weatherCode"); code != current->end()) {
        if (std::optional<double> number = number_in_string(*code)) report.code = saturating_cast<uint32_t>(*number);
    }
    report.max_c = report.temp_c;
    report.min_c = report.temp_c;
    if (const Json* day = first_object(answer, "weather")) {
        if (auto max = day->find("maxtempC"); max != day->end())
            if (auto number = temperature_in_string(*max)) report.max_c = *number;
        if (auto min = day->find("mintempC"); min != day->end())
            if (auto number = temperature_in_string(*min)) report.min_c = *number;
    }
    // Both ends count: 18:59 is still day, 19:00 is night.
    report.is_day = local_hour >= 6 && local_hour <= 18;
    return report;
}

std::string weather_url(std::string_view city) {
    return service_url(WEATHER_BASE, "/" + percent_encode(trim(city)) + "?format=j1");
}

StatusPoller::StatusPoller(std::shared_ptr<SharedStatus> shared, std::string city, WorkerNotify notify,
                           std::unique_ptr<StatusSources> sources, std::unique_ptr<WebClient> web, Instant now)
    : shared_(std::move(shared)), city_(std::move(city)), notify_(std::move(notify)), sources_(std::move(sources)),
      web_(std::move(web)), weather_due_(now) {}

// Defined here because the header only forward-declares WebClient, and unique_ptr needs the
// complete type to delete it.
StatusPoller::~StatusPoller() = default;

void StatusPoller::start() {
    if (sources_) sources_->request_radio_access();
}

bool StatusPoller::pass(Instant now) {
    StatusSnapshot copy;
    uint64_t generation = 0;
    {
        std::lock_guard lock(shared_->mutex);
        copy = shared_->value;
        generation = shared_->city_generation;
    }
    // After a change of city, a failed lookup must not leave the earlier city's report on show;
    // without a change, the last report is kept beside the note.
    if (drop_weather_) {
        copy.weather.reset();
        drop_weather_ = false;
    }

    if (sources_) {
        // A failed query leaves the last known states, which then replace whatever the copy held.
        if (auto radios = sources_->radios()) apply_radio_readings(wifi_, bluetooth_, *radios);
        copy.wifi = wifi_;
        copy.bluetooth = bluetooth_;
        copy.network = sources_->network();
        copy.devices.clear();
        if (copy.bluetooth == RadioState::On) {
            auto classic = sources_->devices(DeviceList::Classic);
            auto low_energy = sources_->devices(DeviceList::LowEnergy);
            copy.devices = merge_devices(classic.value_or(std::vector<DeviceReading>{}),
                                         low_energy.value_or(std::vector<DeviceReading>{}));
        }
    }

    if (now >= weather_due_) {
        // Set before the lookup, so a city that is not found waits the full 1200 s too; only a
        // fetch without an answer shortens it to 60 s.
        weather_due_ = now + WEATHER_REFRESH;
        std::string_view city = trim(city_);
        if (city.empty()) {
            copy.weather.reset();
            copy.weather_note.clear();
        } else if (web_) {
            std::optional<Json> answer = fetch_json(*web_, weather_url(city));
            if (!answer) {
                copy.weather_note = std::string(WEATHER_NOTE_OFFLINE);
                weather_due_ = now + WEATHER_RETRY;
            } else if (auto report = parse_weather_j1(*answer, city, current_clock().local_now().hour)) {
                copy.weather = std::move(*report);
                copy.weather_note.clear();
            } else {
                copy.weather_note = std::string(WEATHER_NOTE_NOT_FOUND);
            }
        }
    }

    {
        std::lock_guard lock(shared_->mutex);
        // The city changed while this pass ran: what it holds for the weather belongs to the
        // earlier city, so the shared record's (cleared) weather stays.
        if (shared_->city_generation != generation) copy.weather = shared_->value.weather;
        // Compared with the record as it is now, not as it was copied, so a radio flip made by the
        // UI meanwhile is noticed and overwritten with this pass's values.
        if (!snapshots_differ(copy, shared_->value)) return false;
        shared_->value = std::move(copy);
    }
    // Called after the lock is released, so a receiver that locks the record at once does not
    // block on this thread.
    if (notify_) notify_();
    return true;
}

// Runs on the poller's thread between passes, so city_ needs no lock. A toggle does not touch
// wifi_ or bluetooth_; the next pass reads what the system did.
void StatusPoller::handle(const StatusRequest& request, Instant now) {
    if (const auto* set = std::get_if<SetCity>(&request)) {
        city_ = set->city;
        weather_due_ = now;
        drop_weather_ = true;
    } else if (const auto* toggle = std::get_if<ToggleRadio>(&request)) {
        if (sources_) sources_->toggle_radios(toggle->kind);
    }
}

void run_status_poller(std::shared_ptr<SharedStatus> shared, std::string city, WorkerNotify notify,
                       Receiver<StatusRequest> requests, std::unique_ptr<StatusSources> sources) {
    StatusPoller poller(std::move(shared), std::move(city), std::move(notify), std::move(sources), make_web_client(),
                        MonoClock::now());
    poller.start();
    while (true) {
        poller.pass(MonoClock::now());
        auto request = requests.receive_for(STATUS_REQUEST_WAIT);
        // No request means either a timeout, which leads to the next pass, or a closed channel,
        // which ends the thread.
        if (!request) {
            if (requests.closed()) return;
            continue;
        }
        poller.handle(*request, MonoClock::now());
    }
}

} // namespace orlu

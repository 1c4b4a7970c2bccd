// The Windows status sources: Windows.Devices.Radios for the radios,
// Windows.Networking.Connectivity for the link and Windows.Devices.Enumeration with the
// Bluetooth selectors for the connected devices. A class the system lacks (all of them
// under Wine) makes its part fall back as the snapshot says: no radio, no network, no
// devices.
// Status poller thread only: the sources join its multithreaded apartment.
#include "feeds/status.h"

#include "platform/winrt_activation.h"
#include "platform/winrt_async.h"
#include "platform/winrt_bluetooth.h"
#include "platform/winrt_connectivity.h"
#include "platform/winrt_enumeration.h"
#include "platform/winrt_radios.h"
#include "platform/winrt_string.h"

namespace orlu {
namespace {

// The device's battery percentage (DEVPKEY_Bluetooth_Battery).
constexpr wchar_t BATTERY_PROPERTY[] = L"{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2";

// Starts the listing and blocks until it completes. TRY hands the first error straight back, so
// callers see one failed Result whether the class, the request or the wait went wrong.
Result<std::vector<ComPtr<winrt::IRadio>>> list_radios() {
    auto statics = TRY(activation_factory_as<winrt::IRadioStatics>(winrt::RADIO_CLASS));
    ComPtr<winrt::RadioListOperation> operation;
    TRY(check(statics->GetRadiosAsync(operation.put())));
    auto list = TRY(wait_for_interface(operation.get()));
    return vector_items(list.get());
}

// Kinds other than these two give nothing. radios() still lists such a radio, while
// toggle_radios() passes over it because an empty optional never equals a real kind.
std::optional<RadioKind> our_kind(winrt::RadioKind kind) {
    if (kind == winrt::RadioKind::WiFi) return RadioKind::Wifi;
    if (kind == winrt::RadioKind::Bluetooth) return RadioKind::Bluetooth;
    return std::nullopt;
}

// Callers fill the string and pass it in the same argument list. It is taken by reference and read
// only in the body, when the getter has already run, so the order in which the arguments are
// evaluated does not matter.
std::optional<std::string> text_of(HRESULT hr, const HString& text) {
    if (FAILED(hr)) return std::nullopt;
    return text.to_utf8();
}

// Apart from the apartment no state is kept: each method activates its class again, so a poll that
// failed leaves nothing behind for the next one.
class WindowsStatusSources final : public StatusSources {
public:
    // Blocks until the system has dealt with the request. Nothing is reported to the caller, and
    // the other methods do not check whether this one succeeded.
    void request_radio_access() override {
        auto statics = activation_factory_as<winrt::IRadioStatics>(winrt::RADIO_CLASS);
        if (statics.is_error()) return;
        ComPtr<winrt::RadioAccessOperation> operation;
        if (FAILED(statics.value()->RequestAccessAsync(operation.put())) || !operation) return;
        (void)wait_for_completion(operation.get()); // the answer does not matter
    }

    // Nothing means that the radios could not be listed; an empty vector means that the listing
    // worked and found none.
    std::optional<std::vector<RadioReading>> radios() override {
        auto radios = list_radios();
        if (radios.is_error()) return std::nullopt;
        std::vector<RadioReading> readings;
        for (const auto& radio : radios.value()) {
            // A getter that fails leaves its field at the default and the radio stays in the list,
            // so the number of readings matches the number of radios found.
            RadioReading reading;
            winrt::RadioKind kind{};
            if (SUCCEEDED(radio->get_Kind(&kind))) reading.kind = our_kind(kind);
            winrt::RadioState state{};
            if (SUCCEEDED(radio->get_State(&state))) reading.on = state == winrt::RadioState::On;
            readings.push_back(reading);
        }
        return readings;
    }

    // Lists the radios again instead of relying on an earlier reading, and sets each one of the
    // kind to the opposite of the state it has now.
    void toggle_radios(RadioKind kind) override {
        auto radios = list_radios();
        if (radios.is_error()) return;
        for (const auto& radio : radios.value()) {
            winrt::RadioKind radio_kind{};
            // A radio whose kind cannot be read is skipped, so an unidentified radio is never
            // switched.
            if (FAILED(radio->get_Kind(&radio_kind)) || our_kind(radio_kind) != kind) continue;
            winrt::RadioState state = winrt::RadioState::Unknown;
            // Only a state that was read and is On counts as on. An unreadable or unknown state is
            // treated as off, so the request below then asks for On.
            bool on = SUCCEEDED(radio->get_State(&state)) && state == winrt::RadioState::On;
            ComPtr<winrt::RadioAccessOperation> operation;
            // Each change is waited for before the next radio is handled. A refused request is
            // dropped silently, and the loop goes on with the remaining radios.
            if (SUCCEEDED(radio->SetStateAsync(on ? winrt::RadioState::Off : winrt::RadioState::On, operation.put())) &&
                operation)
                (void)wait_for_completion(operation.get());
        }
    }

    // Without an internet connection profile there is no link at all. Once there is a profile,
    // every later failure only leaves a detail at its default, and a link is still returned.
    std::optional<NetworkLink> network() override {
        auto statics = activation_factory_as<winrt::INetworkInformationStatics>(winrt::NETWORK_INFORMATION_CLASS);
        if (statics.is_error()) return std::nullopt;
        ComPtr<winrt::IConnectionProfile> profile;
        if (FAILED(statics.value()->GetInternetConnectionProfile(profile.put())) || !profile) return std::nullopt;

        NetworkLink link;
        HString profile_name;
        // The profile's name is the fallback; for a wireless link the network's own name replaces
        // it below when it can be read.
        std::string name = text_of(profile->get_ProfileName(profile_name.put()), profile_name).value_or("");
        ComPtr<winrt::IConnectionProfile2> details;
        if (SUCCEEDED(profile.query(details)) && details) {
            boolean wlan = false;
            if (SUCCEEDED(details->get_IsWlanConnectionProfile(&wlan)) && wlan) {
                // Set as soon as the profile is known to be wireless, so a failure to read the
                // SSID still reports Wi-Fi, under the profile's name.
                link.wifi = true;
                ComPtr<winrt::IWlanConnectionProfileDetails> wlan_details;
                HString ssid;
                if (SUCCEEDED(details->get_WlanConnectionProfileDetails(wlan_details.put())) && wlan_details &&
                    SUCCEEDED(wlan_details->GetConnectedSsid(ssid.put())) && !ssid.empty())
                    name = ssid.to_utf8();
            }
            ComPtr<winrt::ByteReference> bars;
            BYTE value = 0;
            // The call can succeed and still hand back no value, hence the null check between the
            // two calls. The count is capped at 5.
            if (SUCCEEDED(details->GetSignalBars(bars.put())) && bars && SUCCEEDED(bars->get_Value(&value)))
                link.bars = std::min<BYTE>(value, 5);
        }
        link.name = std::move(name);
        return link;
    }

    // Both lists work alike: the class supplies a selector string matching its connected devices,
    // and find_devices() runs the query. Only the class that supplies the selector differs.
    std::optional<std::vector<DeviceReading>> devices(DeviceList list) override {
        HString selector;
        HRESULT hr = E_FAIL;
        if (list == DeviceList::Classic) {
            auto statics = activation_factory_as<winrt::IBluetoothDeviceStatics2>(winrt::BLUETOOTH_DEVICE_CLASS);
            if (statics.is_error()) return std::nullopt;
            hr = statics.value()->GetDeviceSelectorFromConnectionStatus(winrt::BluetoothConnectionStatus::Connected,
                                                                        selector.put());
        } else {
            auto statics = activation_factory_as<winrt::IBluetoothLEDeviceStatics2>(winrt::BLUETOOTH_LE_DEVICE_CLASS);
            if (statics.is_error()) return std::nullopt;
            hr = statics.value()->GetDeviceSelectorFromConnectionStatus(winrt::BluetoothConnectionStatus::Connected,
                                                                        selector.put());
        }
        if (FAILED(hr)) return std::nullopt;
        // The battery has to be asked for by name here, because a device found by the query
        // carries only its standard properties and the ones requested with it.
        auto found = find_devices(selector.get(), {BATTERY_PROPERTY});
        if (found.is_error()) return std::nullopt;
        std::vector<DeviceReading> readings;
        for (const auto& device : found.value()) {
            DeviceReading reading;
            HString name;
            // A device whose name cannot be read is kept with an empty name, since its battery may
            // still be of use.
            reading.name = text_of(device->get_Name(name.put()), name).value_or("");
            reading.battery = device_byte_property(device.get(), BATTERY_PROPERTY);
            readings.push_back(std::move(reading));
        }
        return readings;
    }

private:
    WinRtApartment apartment_; // failure ignored: every activation then fails and falls back
};

} // namespace

// Call this on the poller thread itself: building the object builds its apartment member, and
// joining an apartment applies to the calling thread.
std::unique_ptr<StatusSources> create_status_sources() { return std::make_unique<WindowsStatusSources>(); }

} // namespace orlu

#include "feeds/audio_endpoint_win.h"

#include <propsys.h>

#include <utility>

#include "feeds/audio_levels.h"
#include "platform/agile_object.h"
#include "platform/win_strings.h"

namespace orlu {
namespace {

// PKEY_Device_FriendlyName, declared here rather than instantiated from the devpkey header.
constexpr PROPERTYKEY DEVICE_FRIENDLY_NAME{{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}},
                                           14};

class VolumeCallback final : public AgileObject<IAudioEndpointVolumeCallback> {
public:
    VolumeCallback(HWND window, UINT message) : window_(window), message_(message) {}
    // The event context is not looked at: the island's own changes come back here too.
    HRESULT STDMETHODCALLTYPE OnNotify(PAUDIO_VOLUME_NOTIFICATION_DATA data) override {
        if (!data) return S_OK;
        PostMessageW(window_, message_, volume_message_value(data->fMasterVolume), data->bMuted ? 1 : 0);
        return S_OK;
    }

private:
    HWND window_;
    UINT message_;
};

class DeviceChangeCallback final : public AgileObject<IMMNotificationClient> {
public:
    DeviceChangeCallback(HWND window, UINT message) : window_(window), message_(message) {}
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
        if (flow == eRender && role == eConsole) PostMessageW(window_, message_, 0, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

private:
    HWND window_;
    UINT message_;
};

void unbind(AudioEndpoint& endpoint) {
    if (endpoint.volume && endpoint.volume_callback)
        endpoint.volume->UnregisterControlChangeNotify(endpoint.volume_callback.get());
    endpoint.meter.reset();
    endpoint.volume.reset();
}

void release(AudioEndpoint& endpoint) {
    unbind(endpoint);
    if (endpoint.enumerator && endpoint.device_callback)
        endpoint.enumerator->UnregisterEndpointNotificationCallback(endpoint.device_callback.get());
    endpoint.enumerator.reset();
    endpoint.volume_callback.reset();
    endpoint.device_callback.reset();
    endpoint.device_id.clear();
}

ComPtr<IMMDevice> default_device(IMMDeviceEnumerator* enumerator) {
    ComPtr<IMMDevice> device;
    if (!enumerator || FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put()))) return nullptr;
    return device;
}

std::wstring device_id_of(IMMDevice* device) {
    LPWSTR id = nullptr;
    if (FAILED(device->GetId(&id)) || !id) return {};
    std::wstring out(id);
    CoTaskMemFree(id);
    return out;
}

template <typename T> ComPtr<T> activate(IMMDevice* device) {
    ComPtr<T> out;
    if (FAILED(device->Activate(__uuidof(T), CLSCTX_ALL, nullptr, out.put_void()))) return nullptr;
    return out;
}

} // namespace

AudioEndpoint::AudioEndpoint(AudioEndpoint&& other) noexcept
    : device_id(std::move(other.device_id)),
      enumerator(std::move(other.enumerator)),
      meter(std::move(other.meter)),
      volume(std::move(other.volume)),
      volume_callback(std::move(other.volume_callback)),
      device_callback(std::move(other.device_callback)),
      no_device(other.no_device),
      enumerator_failures(other.enumerator_failures) {}

AudioEndpoint& AudioEndpoint::operator=(AudioEndpoint&& other) noexcept {
    if (this != &other) {
        release(*this);
        device_id = std::move(other.device_id);
        enumerator = std::move(other.enumerator);
        meter = std::move(other.meter);
        volume = std::move(other.volume);
        volume_callback = std::move(other.volume_callback);
        device_callback = std::move(other.device_callback);
        no_device = other.no_device;
        enumerator_failures = other.enumerator_failures;
    }
    return *this;
}

AudioEndpoint::~AudioEndpoint() { release(*this); }

AudioEndpoint create_audio_endpoint(HWND window, AudioMessages messages) {
    AudioEndpoint endpoint;
    endpoint.volume_callback = ComPtr<IAudioEndpointVolumeCallback>::adopt(new VolumeCallback(window, messages.volume_changed));
    bind_default_endpoint(endpoint);
    if (endpoint.enumerator) {
        auto callback = ComPtr<IMMNotificationClient>::adopt(new DeviceChangeCallback(window, messages.device_changed));
        if (SUCCEEDED(endpoint.enumerator->RegisterEndpointNotificationCallback(callback.get())))
            endpoint.device_callback = std::move(callback);
    }
    return endpoint;
}

void bind_default_endpoint(AudioEndpoint& endpoint) {
    if (!endpoint.enumerator) {
        ComPtr<IMMDeviceEnumerator> enumerator;
        if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                    enumerator.put_void())) ||
            !enumerator) {
            ++endpoint.enumerator_failures;
            return;
        }
        endpoint.enumerator = std::move(enumerator);
        endpoint.enumerator_failures = 0;
    }
    ComPtr<IMMDevice> device = default_device(endpoint.enumerator.get());
    endpoint.no_device = !device;
    if (!device) {
        unbind(endpoint);
        endpoint.device_id.clear();
        return;
    }
    std::wstring id = device_id_of(device.get());
    if (id == endpoint.device_id && endpoint.volume) return;
    unbind(endpoint);
    endpoint.device_id = std::move(id);
    endpoint.meter = activate<IAudioMeterInformation>(device.get());
    endpoint.volume = activate<IAudioEndpointVolume>(device.get());
    if (endpoint.volume && endpoint.volume_callback)
        endpoint.volume->RegisterControlChangeNotify(endpoint.volume_callback.get());
}

bool endpoint_recheck_useful(const AudioEndpoint& endpoint) {
    if (!endpoint.enumerator) return endpoint.enumerator_failures < ENUMERATOR_ATTEMPTS;
    return !(endpoint.device_callback && endpoint.no_device);
}

void set_master_volume(IAudioEndpointVolume* volume, float level) {
    if (!volume) return;
    volume->SetMasterVolumeLevelScalar(std::clamp(std::isnan(level) ? 0.0f : level, 0.0f, 1.0f), nullptr);
    if (level > 0) volume->SetMute(FALSE, nullptr);
}

void set_master_mute(IAudioEndpointVolume* volume, bool muted) {
    if (volume) volume->SetMute(muted ? TRUE : FALSE, nullptr);
}

VolumeState read_volume_state(const AudioEndpoint& endpoint) {
    VolumeState state;
    if (!endpoint.volume) return state;
    float level = 0;
    if (SUCCEEDED(endpoint.volume->GetMasterVolumeLevelScalar(&level))) state.level = level;
    BOOL muted = FALSE;
    if (SUCCEEDED(endpoint.volume->GetMute(&muted))) state.muted = muted != FALSE;
    return state;
}

float read_peak(const AudioEndpoint& endpoint) {
    float peak = 0;
    if (!endpoint.meter || FAILED(endpoint.meter->GetPeakValue(&peak))) return 0;
    return peak;
}

std::optional<std::string> default_device_name(const AudioEndpoint& endpoint) {
    ComPtr<IMMDevice> device = default_device(endpoint.enumerator.get());
    if (!device) return std::nullopt;
    ComPtr<IPropertyStore> store;
    if (FAILED(device->OpenPropertyStore(STGM_READ, store.put())) || !store) return std::nullopt;
    PROPVARIANT value;
    PropVariantInit(&value);
    std::optional<std::string> name;
    if (SUCCEEDED(store->GetValue(DEVICE_FRIENDLY_NAME, &value)) && value.vt == VT_LPWSTR && value.pwszVal &&
        value.pwszVal[0])
        name = to_utf8(value.pwszVal);
    PropVariantClear(&value);
    return name;
}

} // namespace orlu

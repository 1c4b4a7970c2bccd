#pragma once
// The default output device through Core Audio: its master volume and mute, its peak meter
// and the two callbacks that turn the system's notifications into messages for the island
// window (a volume change with the level × 1000 and the mute flag; a new default device).
// Every failure is ignored: the missing interface stays empty and reads as 0 / not muted,
// so a machine without any output device (Wine without a sound driver) shows nothing.
// UI thread only; the callbacks run on the audio service's threads and only post.
#include <windows.h>

#include <endpointvolume.h>
#include <mmdeviceapi.h>

#include "platform/audio_meter.h"

#include <optional>
#include <string>

#include "platform/com_ptr.h"

namespace orlu {

struct AudioEndpoint {
    AudioEndpoint() = default;
    AudioEndpoint(const AudioEndpoint&) = delete;
    AudioEndpoint& operator=(const AudioEndpoint&) = delete;
    AudioEndpoint(AudioEndpoint&& other) noexcept;
    AudioEndpoint& operator=(AudioEndpoint&& other) noexcept;
    // Unregisters both callbacks and releases everything.
    ~AudioEndpoint();

    std::wstring device_id; // empty while nothing is bound
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IAudioMeterInformation> meter;
    ComPtr<IAudioEndpointVolume> volume;
    ComPtr<IAudioEndpointVolumeCallback> volume_callback;
    ComPtr<IMMNotificationClient> device_callback;
    // The last look found no default device at all.
    bool no_device = false;
    // Failed attempts at the device enumerator in a row (the audio system is missing).
    int enumerator_failures = 0;
};

struct AudioMessages {
    UINT volume_changed = 0; // wParam: volume × 1000; lParam: 1 when muted
    UINT device_changed = 0;
};

// Binds the default render endpoint and registers the device callback with the enumerator.
AudioEndpoint create_audio_endpoint(HWND window, AudioMessages messages);
// Binds the current default device; binding the same one again changes nothing.
void bind_default_endpoint(AudioEndpoint& endpoint);
// The periodic re-check's share: whether binding again could find what the notifications
// missed. Not while the system has no output device and the device callback is registered
// (a device that comes makes itself the default and so posts the device change), nor after
// ENUMERATOR_ATTEMPTS failures to get the enumerator at all: where the audio system or its
// driver is missing, as under Wine, each look costs dozens of registry reads for nothing.
inline constexpr int ENUMERATOR_ATTEMPTS = 3;
bool endpoint_recheck_useful(const AudioEndpoint& endpoint);

// Sets the level (clamped to 0..1) and unmutes when it is above 0.
void set_master_volume(IAudioEndpointVolume* volume, float level);
void set_master_mute(IAudioEndpointVolume* volume, bool muted);

struct VolumeState {
    float level = 0;
    bool muted = false;
};
// 0 and not muted without a volume interface or when a read fails.
VolumeState read_volume_state(const AudioEndpoint& endpoint);
// The meter's peak, 0 without a meter or when the read fails.
float read_peak(const AudioEndpoint& endpoint);
// The default render device's friendly name; nothing on any failure.
std::optional<std::string> default_device_name(const AudioEndpoint& endpoint);

} // namespace orlu

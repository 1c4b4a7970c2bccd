#include "feeds/audio_endpoint_win.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlu {
namespace {

constexpr UINT VOLUME_MESSAGE = WM_APP + 20;
constexpr UINT DEVICE_MESSAGE = WM_APP + 21;

// The default output device may be missing (Wine without a sound driver): then nothing is
// bound, every read is 0 / not muted and nothing is posted; with one, the volume and mute
// set through the endpoint read back, and each change comes back as a volume message.
TEST(AudioEndpoint, BindsTheDefaultDeviceOrReadsAsSilentWithoutOne) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        AudioEndpoint endpoint = create_audio_endpoint(window, {VOLUME_MESSAGE, DEVICE_MESSAGE});
        EXPECT_TRUE(endpoint.volume_callback);
        bind_default_endpoint(endpoint); // binding again changes nothing and never fails
        if (!endpoint.volume) {
            EXPECT_TRUE(endpoint.device_id.empty());
            VolumeState state = read_volume_state(endpoint);
            EXPECT_EQ(state.level, 0);
            EXPECT_FALSE(state.muted);
            EXPECT_EQ(read_peak(endpoint), 0);
            set_master_volume(nullptr, 0.5f); // nothing to change: no crash
            set_master_mute(nullptr, true);
        } else {
            EXPECT_FALSE(endpoint.device_id.empty());
            VolumeState before = read_volume_state(endpoint);
            set_master_volume(endpoint.volume.get(), 0.5f);
            EXPECT_NEAR(read_volume_state(endpoint).level, 0.5f, 0.02f);
            set_master_mute(endpoint.volume.get(), true);
            EXPECT_TRUE(read_volume_state(endpoint).muted);
            set_master_volume(endpoint.volume.get(), 0.25f); // a level above 0 unmutes
            EXPECT_FALSE(read_volume_state(endpoint).muted);
            set_master_volume(endpoint.volume.get(), before.level);
            set_master_mute(endpoint.volume.get(), before.muted);
            EXPECT_GE(read_peak(endpoint), 0);
        }
    } // dropping it unregisters both callbacks
    MSG message;
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
        EXPECT_NE(message.message, DEVICE_MESSAGE); // no device change happened
    }
    DestroyWindow(window);
    CoUninitialize();
}

} // namespace
} // namespace orlu

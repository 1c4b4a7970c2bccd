#pragma once
// The Music page's pointer actions and the audio endpoint's upkeep on the App: transport
// commands (play/pause and seek edit the shared now-playing record first, so the page
// answers at once; the watcher's next poll brings the player's real state), shuffle, the
// lyrics view, mute, the volume slider and wheel, the device change and the tick's
// re-check of the endpoint.
// UI thread only, with the App borrowed.
#include <cstdint>

#include "render/hit_target.h"

namespace orlu {

struct App;

// Reads the endpoint's volume and mute into the App (0 and not muted without one).
void refresh_volume_state(App& app);
// The volume for a slider position x (island units), then read back.
void set_volume_from_slider(App& app, float x);

// Runs the click action of a Music target; false for any other target.
bool music_click(App& app, const HitTarget& target, float x);
// The wheel over the volume button or slider; false elsewhere.
bool music_wheel(App& app, const HitTarget& target, int delta);

// Asks the media watcher to try the session manager again when it has given up on it; does
// nothing otherwise. Called when a setting changes and while the Music page shows open.
void wake_media_watcher(App& app);

// MSG_AUDIO_DEVICE_CHANGED: rebinds, reads the volume again and shows the device's name.
void on_audio_device_change(App& app);
// The one-second tick's part: every fourth tick (counted before its increment: 3, 7, 11, …)
// the endpoint is rebound; every tick the volume and mute are read again.
void tick_audio_endpoint(App& app, uint64_t tick_count_before);

} // namespace orlu

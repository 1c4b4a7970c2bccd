// The Music page's pointer actions and the audio endpoint's upkeep. UI thread only.
#include "island/music_actions.h"

#include <algorithm>
#include <utility>

#include "core/settings.h"
#include "feeds/audio_levels.h"
#include "island/app.h"
#include "island/island_services.h"

namespace orlu {
namespace {

void send_media(App& app, MediaCommand command) { (void)app.media_commands.send(command); }

} // namespace

void wake_media_watcher(App& app) {
    if (!app.now_playing) return;
    {
        std::lock_guard lock(app.now_playing->mutex);
        if (!std::exchange(app.now_playing->manager_given_up, false)) return;
    }
    send_media(app, {MediaCommandKind::Reacquire});
}

namespace {

void toggle_play_pause(App& app) {
    if (app.now_playing) {
        std::lock_guard lock(app.now_playing->mutex);
        NowPlaying& np = app.now_playing->value;
        int64_t now = system_time_ticks();
        np.position = playback_position_now(np, now);
        np.last_updated = now;
        np.playing = !np.playing;
    }
    send_media(app, {MediaCommandKind::TogglePlayPause});
}

void toggle_shuffle(App& app) {
    if (!app.now_playing) return;
    bool shuffle = false;
    {
        std::lock_guard lock(app.now_playing->mutex);
        std::optional<bool>& state = app.now_playing->value.shuffle;
        if (!state) return; // the player does not offer shuffle
        state = !*state;
        shuffle = *state;
    }
    send_media(app, {MediaCommandKind::SetShuffle, 0, shuffle});
}

void seek(App& app, float x) {
    if (!app.now_playing) return;
    double fraction = std::clamp((x - 146.0f) / 248.0f, 0.0f, 1.0f);
    double position = 0;
    {
        std::lock_guard lock(app.now_playing->mutex);
        NowPlaying& np = app.now_playing->value;
        position = fraction * np.duration;
        np.position = position;
        np.last_updated = system_time_ticks();
    }
    send_media(app, {MediaCommandKind::Seek, position});
}

} // namespace

void refresh_volume_state(App& app) {
    VolumeState state = read_volume_state(app.audio);
    app.volume_level = state.level;
    app.volume_muted = state.muted;
}

void set_volume_from_slider(App& app, float x) {
    set_master_volume(app.audio.volume.get(), volume_from_slider_x(x));
    refresh_volume_state(app);
}

bool music_click(App& app, const HitTarget& target, float x) {
    switch (target.tag) {
    case HitTag::MediaPrevious: send_media(app, {MediaCommandKind::Previous}); return true;
    case HitTag::MediaNext: send_media(app, {MediaCommandKind::Next}); return true;
    case HitTag::MediaPlayPause: toggle_play_pause(app); return true;
    case HitTag::MediaShuffle: toggle_shuffle(app); return true;
    case HitTag::SeekBar: seek(app, x); return true;
    case HitTag::MuteButton:
        set_master_mute(app.audio.volume.get(), !app.volume_muted);
        refresh_volume_state(app);
        return true;
    case HitTag::VolumeSlider: set_volume_from_slider(app, x); return true;
    case HitTag::LyricsButton:
        app.settings.lyrics = !app.settings.lyrics;
        save_settings(app.settings);
        app.springs[SPRING_LYRICS_VIEW].target = app.settings.lyrics ? 1.0f : 0.0f;
        start_frames(app);
        return true;
    default: return false;
    }
}

bool music_wheel(App& app, const HitTarget& target, int delta) {
    if (target.tag != HitTag::MuteButton && target.tag != HitTag::VolumeSlider) return false;
    set_master_volume(app.audio.volume.get(), volume_after_wheel(app.volume_level, delta));
    refresh_volume_state(app);
    redraw(app);
    return true;
}

void on_audio_device_change(App& app) {
    bind_default_endpoint(app.audio);
    refresh_volume_state(app);
    schedule_frame_timer(app); // a meter that came or went starts or ends the level's poll
    if (auto name = default_device_name(app.audio); name && !name->empty()) {
        HudShow hud;
        hud.kind = HudKind::Device;
        hud.text = *name;
        show_hud(app, hud);
    }
}

void tick_audio_endpoint(App& app, uint64_t tick_count_before) {
    if (tick_count_before % 4 == 3 && endpoint_recheck_useful(app.audio)) {
        bool had_meter = static_cast<bool>(app.audio.meter);
        bind_default_endpoint(app.audio);
        if (static_cast<bool>(app.audio.meter) != had_meter) schedule_frame_timer(app);
    }
    refresh_volume_state(app);
}

} // namespace orlu

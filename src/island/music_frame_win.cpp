// The frame pass's music steps. UI thread only, with the App borrowed.
#include "island/music_frame_win.h"

#include <algorithm>

#include "core/text.h"
#include "feeds/audio_levels.h"
#include "island/app.h"
#include "island/music_actions.h"

namespace orlu {
namespace {

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

Colour blend(Colour from, Colour to, float c) {
    return {from.r + (to.r - from.r) * c, from.g + (to.g - from.g) * c, from.b + (to.b - from.b) * c, 1};
}

ArtBrush make_art_brush(ID2D1RenderTarget* target, const AlbumArt& art) {
    if (!target || art.side == 0 || art.pixels.size() < static_cast<size_t>(art.side) * art.side * 4) return {};
    D2D1_BITMAP_PROPERTIES properties{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96, 96};
    ComPtr<ID2D1Bitmap> bitmap;
    if (FAILED(target->CreateBitmap({art.side, art.side}, art.pixels.data(), art.side * 4, properties, bitmap.put())) ||
        !bitmap)
        return {};
    D2D1_BITMAP_BRUSH_PROPERTIES brush_properties{D2D1_EXTEND_MODE_CLAMP, D2D1_EXTEND_MODE_CLAMP,
                                                  D2D1_BITMAP_INTERPOLATION_MODE_LINEAR};
    ComPtr<ID2D1BitmapBrush> brush;
    if (FAILED(target->CreateBitmapBrush(bitmap.get(), brush_properties, brush.put())) || !brush) return {};
    return {std::move(brush), art.side};
}

void follow_art(App& app) {
    MusicFrame& music = app.music;
    const std::shared_ptr<const AlbumArt>& art = app.media.art;
    std::optional<uint64_t> key = art ? std::optional(art->track_key) : std::nullopt;
    if (key == music.art_key) return;
    music.art_key = key;
    // The colour now on screen becomes the one the crossfade starts from.
    music.previous_accent = blend(music.previous_accent, music.accent, clamp01(app.springs[SPRING_ART_FADE].position));
    music.previous_art = std::move(music.art);
    music.art = {};
    music.accent_glow.reset();
    if (art) {
        music.art = make_art_brush(app.render_target.get(), *art);
        music.accent = {art->accent[0], art->accent[1], art->accent[2], 1};
        if (auto glow = create_glow_brush(app.render_target.get(), music.accent, 1)) music.accent_glow = *glow;
    } else {
        music.accent = MUSIC_DEFAULT_ACCENT;
    }
    app.springs[SPRING_ART_FADE].position = 0;
    app.springs[SPRING_ART_FADE].velocity = 0;
    app.springs[SPRING_ART_FADE].target = 1;
}

void restart(Spring& spring) {
    spring.position = 0;
    spring.velocity = 0;
    spring.target = 1;
}

void snap_lyrics_scroll(Spring& spring) {
    spring.position = -1;
    spring.target = -1;
    spring.velocity = 0;
}

void follow_track(App& app) {
    MusicFrame& music = app.music;
    const NowPlaying& media = app.media;
    if (!media.has_session) {
        if (music.track_key) {
            restart(app.springs[SPRING_TRACK_CHANGE]);
            music.track_key.reset();
            snap_lyrics_scroll(app.springs[SPRING_LYRICS_SCROLL]);
        }
        return;
    }
    uint64_t key = track_key(media.title, media.artist);
    if (music.track_key != key) {
        if (music.track_key) restart(app.springs[SPRING_TRACK_CHANGE]);
        music.track_key = key;
        snap_lyrics_scroll(app.springs[SPRING_LYRICS_SCROLL]);
    }
    LyricsRequest request{media.title, media.artist, media.album, media.duration, key};
    if (lyrics_request_due(music.lyrics_key, request, app.settings.lyrics_online))
        (void)app.lyrics_requests.send(std::move(request));
}

} // namespace

void update_music_frame(App& app, Instant now) {
    if (island_open(app) && current_page_kind(app) == PageKind::Music) wake_media_watcher(app);
    follow_art(app);
    follow_track(app);
    float dt = static_cast<float>(seconds_between(app.level_clock, now));
    app.level_clock = now;
    float peak = app.media.playing ? read_peak(app.audio) : 0.0f;
    app.music.audio_level = smooth_audio_level(app.music.audio_level, peak, dt);
    if (app.music.audio_level > EQUALISER_STILL_LEVEL) app.music.level_moved_at = now;
}

void put_music_in_frame(const App& app, FrameInput& frame) {
    frame.playing = app.media.playing;
    frame.audio_level = app.music.audio_level;
    frame.accent = app.music.accent;
    frame.previous_accent = app.music.previous_accent;
    if (app.music.art.brush) frame.art = &app.music.art;
    if (app.music.previous_art.brush) frame.previous_art = &app.music.previous_art;
}

} // namespace orlu

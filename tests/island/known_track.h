#pragma once
// The track the island's pixel tests and frame benchmarks play: the fake one of the
// end-to-end checks (tests/e2e/fixtures/music-known), 213 s long, left as the media
// watcher leaves a playing session.

#include "feeds/media.h"
#include "island/app.h"

namespace orlu {

inline void play_known_track(App& app, double position = 20) {
    NowPlaying& media = app.media;
    media.title = "Paper Lanterns";
    media.artist = "The Example Band";
    media.duration = 213;
    media.position = position;
    media.last_updated = system_time_ticks();
    media.has_session = media.playing = media.seekable = true;
}

} // namespace orlu

// Times the open island's frame on the Music page with six lyric lines in view (render and
// present, through the App as orlu.exe draws it): whole, of what changed since the last
// (the seek row's times and fill), of a line change's scroll (the line spring a 36th of a
// line on in each frame, as the scroll's frames come at 60 a second), and a frame that finds
// nothing changed (the page recorded and compared, nothing drawn); beside them the same
// open frame on the Home page. render_winbench gives the open frame without any page body.
// Run under Wine: build/windows/programs/music_winbench.exe [frames]
#include <windows.h>

#include <cstdio>

#include "island/app.h"
#include "island/island_window.h"
#include "render/island_frame.h"
#include "winbench.h"

using namespace orlu;
using namespace orlu::bench;

namespace {

void settle_open(App& app) {
    for (size_t slot : {SPRING_OPEN, SPRING_EXPAND, SPRING_PAGE_ENTER, SPRING_ART_FADE, SPRING_TRACK_CHANGE})
        app.springs[slot] = Spring{1, 0, 1, 300, 1};
}

// Whole: every frame draws all of the island. Changes: every frame draws what differs from
// the last, as the frame timer's frames do (the seek row and the times move with the clock).
double time_frames(App& app, int count, FrameScope scope = FrameScope::Whole) {
    (void)render_frame(app); // warm up: the track change, the lyrics copy, text layouts
    return milliseconds_per_frame(count, [&](int) {
        auto r = render_frame(app, scope);
        if (!r) std::fprintf(stderr, "frame failed: %s\n", r.error().describe().c_str());
        return !r.is_error();
    });
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int count = frame_count(argc, argv, 300);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND hwnd = create_layered_window(L"OrluMusicBench");

    Settings settings;
    settings.lyrics = true;
    settings.lyrics_online = false; // no request: the lyrics are put in place below
    auto built = build_app(hwnd, settings);
    if (!built) {
        std::fprintf(stderr, "no app: %s\n", built.error().describe().c_str());
        return 1;
    }
    App& app = *built.value();
    settle_open(app);
    app.springs[SPRING_LYRICS_VIEW] = Spring{1, 0, 1, 300, 1};

    NowPlaying track;
    track.title = "Paper Lanterns";
    track.artist = "The Example Band";
    track.duration = 213;
    track.position = 20;
    track.last_updated = system_time_ticks();
    track.has_session = true;
    track.playing = true;
    track.seekable = true;
    track.shuffle = false;
    {
        std::lock_guard lock(app.now_playing->mutex);
        app.now_playing->value = track;
    }
    {
        std::lock_guard lock(app.lyrics->mutex);
        LyricsState& state = app.lyrics->value;
        state.status = LyricsStatus::Synced;
        state.track_key = track_key(track.title, track.artist);
        const char* lines[] = {"Paper lanterns on the water", "Drifting where the river bends",
                               "Every light a little promise", "That the long night never ends",
                               "Hold the string and let it wander", "Let the current take the flame"};
        for (int i = 0; i < 6; ++i) state.lines.push_back({12.0 + 3 * i, lines[i]});
    }
    // Line 2 current: the six lines around it are in view.
    app.springs[SPRING_LYRICS_SCROLL] = Spring{2, 0, 2, 200, 1};

    app.page = 0; // Music
    double music_ms = time_frames(app, count);
    double music_changes_ms = time_frames(app, count, FrameScope::Changes);
    // The scroll: from line 2 toward line 3, and back, a 36th of a line a frame.
    Spring& scroll = app.springs[SPRING_LYRICS_SCROLL];
    (void)render_frame(app, FrameScope::Changes);
    double scroll_ms = milliseconds_per_frame(count, [&](int i) {
        float step = (i / 36) % 2 == 0 ? 1.0f / 36 : -1.0f / 36;
        scroll = Spring{scroll.position + step, 0, scroll.position + step, 200, 1};
        return !render_frame(app, FrameScope::Changes).is_error();
    });
    // Nothing changed: the playback paused, the same frame asked for again.
    {
        std::lock_guard lock(app.now_playing->mutex);
        app.now_playing->value.playing = false;
    }
    (void)render_frame(app, FrameScope::Changes);
    double unchanged_ms = time_frames(app, count, FrameScope::Changes);
    size_t home = 0;
    for (size_t i = 0; i < app.pages.size(); ++i)
        if (app.pages[i] == PageKind::Home) home = i;
    app.page = home;
    double home_ms = time_frames(app, count);
    double home_changes_ms = time_frames(app, count, FrameScope::Changes);

    std::printf("open frame, Music page with six lyric lines (render and present): %.3f ms\n", music_ms);
    std::printf("open frame, Music page, what changed since the last frame: %.3f ms\n", music_changes_ms);
    std::printf("open frame, Music page, a lyric line change's scroll: %.3f ms\n", scroll_ms);
    std::printf("open frame, Music page, nothing changed (recorded and compared): %.3f ms\n", unchanged_ms);
    std::printf("open frame, Home page (render and present): %.3f ms\n", home_ms);
    std::printf("open frame, Home page, what changed since the last frame: %.3f ms\n", home_changes_ms);
    drop_app(std::move(built.value()));
    DestroyWindow(hwnd);
    CoUninitialize();
    return 0;
}

// Times one frame of the settings window, rendered and presented as its WM_PAINT does: the
// General page, and a search across every page (the content rebuilt each frame, as always).
// Run under Wine: build/windows/programs/settings_winbench.exe [frames]
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "settings_window/settings_painter_win.h"
#include "settings_window/settings_state_win.h"
#include "settings_window/settings_window_open.h"
#include "winbench.h"

using namespace orlu;
using namespace orlu::bench;

namespace {

// Milliseconds per frame over `count` paints, with the search text given.
double time_frames(const char* search, int count) {
    double ms = -1;
    settings_state_cell().with([&](SettingsWindowState& state) {
        state.search = search;
        state.page_shown_at = MonoClock::now() - std::chrono::seconds(5); // the reveal is over
        (void)paint_settings_window(state); // warm up: the facts are read once a second
        ms = milliseconds_per_frame(count, [&](int) {
            (void)paint_settings_window(state);
            return true;
        });
    });
    return ms;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int count = frame_count(argc, argv, 100);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    load_asset_fonts();
    open_settings_window(0);
    if (!settings_state_cell().has_value()) {
        std::fprintf(stderr, "the settings window did not open\n");
        return 1;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    std::printf("settings frame, General page (render and present): %.3f ms\n", time_frames("", count));
    std::printf("settings frame, search \"sound\" over every page (render and present): %.3f ms\n",
                time_frames("sound", count));
    return 0;
}

// Times one frame of the settings window, rendered and presented as its WM_PAINT does: the
// General page, and a search across every page (the content rebuilt each frame, as always).
// Run under Wine: build/windows/programs/settings_winbench.exe [frames]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "render/draw_win.h"
#include "settings_window/settings_painter_win.h"
#include "settings_window/settings_state_win.h"
#include "settings_window/settings_window_open.h"

using namespace orlu;

namespace {

std::vector<std::vector<uint8_t>> load_fonts() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::filesystem::path dir = std::filesystem::path(exe).parent_path();
    while (!std::filesystem::exists(dir / "assets" / "fonts") && dir != dir.parent_path()) dir = dir.parent_path();
    std::vector<std::vector<uint8_t>> files;
    for (const char* name : {"PoppinsLatin-Regular", "PoppinsLatin-Medium", "PoppinsLatin-SemiBold", "PoppinsLatin-Bold",
                             "Vazir-Light", "Vazir-Medium", "Vazir-Bold"}) {
        std::ifstream in(dir / "assets" / "fonts" / (std::string(name) + ".ttf"), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// Milliseconds per frame over `count` paints, with the search text given.
double time_frames(const char* search, int count) {
    double ms = -1;
    settings_state_cell().with([&](SettingsWindowState& state) {
        state.search = search;
        state.page_shown_at = MonoClock::now() - std::chrono::seconds(5); // the reveal is over
        (void)paint_settings_window(state); // warm up: the facts are read once a second
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) (void)paint_settings_window(state);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / count;
    });
    return ms;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int count = argc > 1 ? _wtoi(argv[1]) : 100;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto fonts = load_fonts();
    std::vector<std::span<const uint8_t>> spans;
    for (const auto& f : fonts) spans.emplace_back(f.data(), f.size());
    use_font_files(std::move(spans));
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

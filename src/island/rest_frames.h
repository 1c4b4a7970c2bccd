#pragma once
// The open island at rest: a page that neither moves nor shows anything the clock drives
// draws the same pixels on every one-second tick, and a full frame of the open island is
// the costliest thing the island does (tens of milliseconds of software drawing under
// Wine). The tick's redraw is skipped while nothing that such a page shows changed since
// the last frame drawn: no message reached the island window but its idle timers, the
// shown minute, the page list and the few values the tick itself refreshes (the system
// load on Home, the volume on Music) are the same.
// UI thread only.
#include <cstdint>
#include <string>

#include <windows.h>

namespace orlu {

struct App;

// The window procedure's share: every message but the idle timers' may change what a
// page shows, so it counts as news.
void note_island_message(UINT message, WPARAM wparam);

// The island fully open, nothing moving, no HUD or banner over it: a frame now differs from
// the last only by what the page itself draws off the clock.
bool open_island_settled(const App& app);

// The collapsed island at rest with nothing on it that runs off the clock in every frame:
// nothing moving, no HUD, banner or blink, no agent's status (its glow pulses, its time
// counts), no focus ring counting down and no water reminder pulsing. What it still shows
// off the clock changes only where something says so: the equaliser with the level the
// frame timer reads, the blink by its timer, the wings' clock and loads on the one-second
// tick.
bool collapsed_island_settled(const App& app);

// What the current open page's frame depends on, or empty when it may change by itself
// (it moves, a caret blinks, a timer draws it, it shows a clock-driven count) or the
// island is not open at rest.
std::string open_rest_key(const App& app);

// After a frame was drawn: remembers what it showed.
void remember_rest_frame(App& app);
// The tick's test: true when the last frame drawn already shows what a redraw would.
bool open_page_unchanged(const App& app);

} // namespace orlu

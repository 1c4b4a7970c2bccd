#pragma once
// The island at rest: whether the open island is settled on its page, and whether the
// collapsed island shows nothing that runs off the clock in every frame. A frame drawn at
// rest that shows what the last one showed compares equal to its draw list and draws
// nothing (IslandCanvas::present).
// UI thread only.
namespace orlu {

struct App;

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

} // namespace orlu

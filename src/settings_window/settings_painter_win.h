#pragma once
// paint_settings_window draws the parts of the settings window's picture that are asked
// for (window DIPs; none asks for all of it, and so do a new picture and a new size) and
// rebuilds its click regions and content height. Inside a part the pixels are those of a
// whole paint. Answers whether another frame is needed (something still moves), or the
// paint's Direct2D failure. A lost device drops the picture, its target and its brushes;
// the next paint makes them again.
// UI thread only, with the state borrowed.
#include <optional>
#include <span>
#include <vector>

#include "core/result.h"
#include "settings_window/settings_state_win.h"

namespace orlu {

Result<bool> paint_settings_window(SettingsWindowState& state, std::span<const Rect> areas = {});

// The parts the next frame of a running animation draws (window DIPs): the elements whose
// springs still move and whatever else the last paint found moving (the mascot, a caret,
// the glow); nothing when all of the window moves (the scroll, the theme, a page's reveal).
std::optional<std::vector<Rect>> settings_frame_areas(const SettingsWindowState& state);

// The highlights (window DIPs) that the pointer entered or left since it was at (x, y), or
// inside the window at all: what a move of the pointer draws.
std::vector<Rect> settings_hover_areas(const SettingsWindowState& state, bool was_inside, float x, float y);

// Copies a part of the picture (device pixels) to the window's DC.
void show_settings_picture(const SettingsWindowState& state, HDC dc, const RECT& part);

// The same paint into any render target of W × H device-independent pixels (the window's,
// or a bitmap's in tests), showing the moment `now` (this one when none is given); the
// state's brush and glows must belong to that target.
Result<bool> paint_settings_frame(SettingsWindowState& state, ID2D1RenderTarget* target, float W, float H,
                                  std::span<const Rect> areas = {}, std::optional<Instant> now = std::nullopt);

// The one-second refresh: the parts of the window (DIPs) whose values changed since the last
// paint (rows whose texts or values differ, the header when its clock or status did), all
// of it when the page's rows are no longer the same, or nothing. The rows of this moment
// become the ones the next refresh compares with.
std::vector<Rect> settings_refresh_areas(SettingsWindowState& state, float W, float H);

} // namespace orlu

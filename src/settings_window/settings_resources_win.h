#pragma once
// The settings window's drawing resources: two sets of nineteen text formats (English and
// Persian) and the four radial glows, made when the window opens and kept in its state.
// UI thread only.
#include <d2d1.h>
#include <dwrite.h>

#include <array>

#include "core/result.h"
#include "platform/com_ptr.h"
#include "render/colour.h"

namespace orlu {

inline constexpr size_t SETTINGS_FORMAT_COUNT = 20;
// The descriptions given two lines: slot 5 wrapped at words.
inline constexpr size_t WRAPPED_DESCRIPTION_FORMAT = 18;
// An info value of two lines (InfoControl::lines): slot 6, wrapping at words, its lines
// centred in the box's height.
inline constexpr size_t WRAPPED_INFO_FORMAT = 19;
using SettingsFormats = std::array<ComPtr<IDWriteTextFormat>, SETTINGS_FORMAT_COUNT>;

// Slot order: 0 the page title, 1 its description, 2 section headings, 3 sidebar names,
// 4 row titles, 5 descriptions, 6 trailing values, 7 option labels, 8 button labels, 9 small
// bold labels, 10 and 11 icons, 12 field texts, 13 to 17 numbers in Poppins, 18
// descriptions that wrap.
Result<SettingsFormats> create_settings_text_formats(IDWriteFactory* factory, bool persian);

// Orange, amber, green and blue, in this order.
inline constexpr std::array<Colour, 4> SETTINGS_GLOW_COLOURS{{
    {1.0f, 0.52f, 0.3f, 1},
    {1.0f, 0.78f, 0.2f, 1},
    {0.3f, 0.9f, 0.5f, 1},
    {0.4f, 0.52f, 1.0f, 1},
}};
enum SettingsGlow : size_t { GLOW_ORANGE, GLOW_AMBER, GLOW_GREEN, GLOW_BLUE };

// Opaque at the centre, clear at radius 1 (the painter sizes it).
Result<ComPtr<ID2D1RadialGradientBrush>> create_settings_glow_brush(ID2D1RenderTarget* target, Colour colour);

} // namespace orlu

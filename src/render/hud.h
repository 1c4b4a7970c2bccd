#pragma once
// The HUD: the short pop-up inside the collapsed island for a system change (volume,
// brightness, Caps Lock, keyboard language, battery, a new audio device, an agent's usage
// limit, a peripheral's low battery). This file holds its record and the decisions that
// need no window: whether a request is shown, the springs it moves, when it hides, the
// keyboard poll's choices, and what each kind draws (icon, colours, texts).
// Pure; UI thread in the program (the App holds the HudSlot).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agents/agent_sessions.h" // AgentKind
#include "core/clock.h"
#include "core/i18n.h"
#include "core/jalali.h" // PersianDigits
#include "core/settings.h"
#include "core/springs.h"
#include "render/colour.h"
#include "render/geometry.h"

namespace orlu {

enum class HudKind : uint8_t { Volume, Brightness, Caps, Lang, Battery, Device, Limit, Peripheral };

// One HUD request. `level` is the bar's value (Volume: 0..1, 0 when muted; Brightness:
// 0..1); the other kinds pass a value that is not drawn. Fields a kind does not use stay
// at their defaults.
struct HudShow {
    HudShow() = default;
    HudShow(HudKind kind, float level) : kind(kind), level(level) {}

    HudKind kind = HudKind::Volume;
    float level = 0;
    bool muted = false;      // Volume
    bool caps_on = false;    // Caps
    uint8_t percent = 0;     // Battery, Limit (used), Peripheral (battery)
    bool charging = false;   // Battery
    std::string text;        // Lang: the language's name; Device, Peripheral: the device's name
    std::string code;        // Lang: the language's code ("FA")
    AgentKind agent = AgentKind::Claude; // Limit
};

// The shown HUD with its deadline (App.hud).
struct HudSlot {
    std::optional<HudShow> shown;
    Instant deadline{};
};

inline constexpr double HUD_SECONDS = 1.7;
inline constexpr uint32_t HUD_HIDE_TIMER_MS = 1730;

// The setting of the kind's row allows it ("claude_warn" not off for Limit).
bool hud_enabled(const Settings& settings, HudKind kind);

// "Volume { muted: false }", "Caps(true)", "Lang(\"فارسی\", \"FA\")",
// "Battery { percent: 76, charging: true }", "Limit(92, Claude)": the event line's form.
std::string hud_debug_text(const HudShow& hud);

// Where the island is when a request comes.
struct HudContext {
    bool tucked = false;
    bool suspended = false; // hidden behind a full-screen window
};
enum class HudOutcome : uint8_t { Dropped, Shown };

// The event line written for every request: "hud <debug>: allowed=… opened=… tucked=…
// hidden=…".
std::string hud_event_line(const HudShow& hud, bool allowed, const FixedSprings& springs, HudContext context);

// Drops a disabled request, or one that comes while the island is open or opening,
// tucked or hidden; otherwise sets the springs (the bar jumps to the new value unless the
// same kind is still mostly shown, then slides), replaces the shown HUD and restarts its
// deadline. The caller then arms the hide timer and starts frames.
HudOutcome request_hud(HudSlot& slot, FixedSprings& springs, const Settings& settings, HudContext context,
                       HudShow hud, Instant now);

// Past the deadline, or once the island opens, the HUD starts to hide; once it has faded
// it is cleared. True when frames must start.
bool advance_hud(HudSlot& slot, FixedSprings& springs, Instant now);

// ---- The keyboard poll ------------------------------------------------------------------

struct KeyboardSeen {
    std::optional<bool> caps;           // App.caps_state; nothing before the first poll
    std::optional<uintptr_t> window;    // App.last_layout: the foreground window…
    uint16_t language = 0;              // …and its layout's language identifier
};
struct KeyboardPoll {
    std::optional<bool> caps_hud; // show the Caps HUD with this state
    bool lang_hud = false;        // show the language HUD for the new identifier
};
// One poll: the Caps Lock toggle state and the foreground window's language identifier
// (0: none could be read). The first poll only stores; a change of foreground window
// alone never shows a HUD.
KeyboardPoll poll_keyboard(KeyboardSeen& seen, bool caps_on, uintptr_t foreground, uint16_t language);

// The language HUD's texts from the identifier's locale name ("fa-IR") and the locale's
// native language name ("فارسی"), either of which may be missing: code "FA" and the name
// with its first letter upper-cased (by `upper_first`, which the program gives the
// system's casing); without a locale name, the identifier in hex and the code "??".
struct LangTexts {
    std::string name;
    std::string code;
};
using UpperFirst = std::string (*)(std::string_view text);
LangTexts lang_texts(uint16_t language, std::optional<std::string> locale_name, std::optional<std::string> native_name,
                     UpperFirst upper_first);
// Upper-cases an ASCII first letter only.
std::string upper_first_ascii(std::string_view text);

// ---- What each kind draws ---------------------------------------------------------------

inline constexpr Colour HUD_MUTED{1, 105 / 255.0f, 97 / 255.0f, 1};
inline constexpr Colour HUD_BRIGHTNESS{1, 214 / 255.0f, 92 / 255.0f, 1};
inline constexpr Colour HUD_DEVICE{140 / 255.0f, 190 / 255.0f, 1, 1};
inline constexpr Colour HUD_GREEN{0.3f, 0.9f, 0.5f, 1};
inline constexpr Colour HUD_RED{1, 0.36f, 0.33f, 1};
inline constexpr Colour HUD_AMBER{1, 0.72f, 0.2f, 1};
inline constexpr Colour HUD_CAPS_OFF{0.75f, 0.75f, 0.78f, 1};
inline constexpr Colour HUD_LANG_CHIP{0.45f, 0.7f, 1, 1};
inline constexpr Colour HUD_BURST_CLAUDE{1, 0.6f, 0.3f, 1};
inline constexpr Colour HUD_BURST_CODEX{0.55f, 0.65f, 1, 1};
inline constexpr Colour HUD_BOLT{10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 1};

inline constexpr TextPair HUD_CHARGING{"Charging", "در حال شارژ"};
inline constexpr TextPair HUD_BATTERY_LOW{"Battery low", "باتری کم است"};
inline constexpr TextPair HUD_ON_BATTERY{"On battery", "روی باتری"};
inline constexpr TextPair HUD_CLAUDE_LIMIT{"Claude 5-hour limit", "سقف ۵ ساعتهٔ Claude"};
inline constexpr TextPair HUD_CODEX_LIMIT{"Codex 5-hour limit", "سقف ۵ ساعتهٔ Codex"};

// Icon x, centre line and right edge in the frame's outline.
struct HudLayout {
    float x0 = 0;
    float cy = 0;
    float xr = 0;
};
HudLayout hud_layout(const IslandGeometry& g);

struct HudIcon {
    std::string_view key;
    Colour colour;
};
// The volume glyph for the bar's level L: mute glyph (red when muted, white at 0), else
// low, middle or high.
HudIcon volume_icon(bool muted, float level);
struct BarColours {
    Colour from;
    Colour to;
};
BarColours volume_bar_colours(bool muted);
inline constexpr BarColours BRIGHTNESS_BAR{{1, 0.72f, 0.25f, 1}, {1, 0.88f, 0.45f, 1}};

// Green while charging, red below 21 % on battery, else white.
Colour battery_colour(uint8_t percent, bool charging);
std::string_view battery_label(uint8_t percent, bool charging, UiLanguage language);
// The drawn fill's share of its length: percent / 100 within 0.05..1.
float battery_fill_fraction(uint8_t percent);
// Amber below 90 %, red from 90 %.
Colour limit_chip_colour(uint8_t percent);
std::string_view limit_label(AgentKind agent, UiLanguage language);
// 100·value rounded half away from zero, digits localised.
std::string hud_number(float value, UiLanguage language, PersianDigits digits);
// The percent and "%", digits localised.
std::string hud_percent_chip(uint8_t percent, UiLanguage language, PersianDigits digits);

// The settings window's HUD previews (ids 0 to 9); nothing for other ids.
std::optional<HudShow> preview_hud_request(uint32_t id);

} // namespace orlu

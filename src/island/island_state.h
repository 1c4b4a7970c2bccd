#pragma once
// The island's states (collapsed, open, tucked away, hidden) and their transitions, the
// deadlines that open and close it without a click, and the visible page list. This is
// the portable part of the App: the App record extends IslandState, so these functions
// run on the App itself and, in tests, on a plain IslandState.
// A transition never calls Windows: it changes the state and says, in IslandEffects, what
// the caller has to do (a sound, timers, frames).
// UI thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/clock.h"
#include "island/pages.h"
#include "core/settings.h"
#include "core/springs.h"

namespace orlu {

struct PointerState {
    bool inside = false;
    float x = 0; // island units
    float y = 0;
};

struct IslandState {
    Settings settings;
    FixedSprings springs{};
    SpringMap spring_map;

    bool tucked = false;
    bool untuck_armed = false;
    bool suspended = false; // hidden behind a full-screen window
    PointerState pointer;
    bool leave_tracking = false;
    bool capture_drag = false; // the volume slider is held

    std::optional<Instant> hover_open_at;
    std::optional<Instant> auto_collapse_at;
    // An auto-collapse came due while something held the island open; the collapse timer
    // is armed again when the hold ends.
    bool collapse_held = false;

    bool ask_focused = false;
    bool collapse_after_ask = false;
    bool typing_reply = false;
    bool typing_note = false;
    bool drag_hovering = false;

    std::vector<PageKind> pages{PageKind::Home}; // never empty
    size_t page = 0;    // index into pages; readers clamp it
    int page_slide = 1; // direction of the last page change
};

// Delays of the collapse timer.
inline constexpr uint32_t COLLAPSE_AFTER_TOGGLE_MS = 4000;
inline constexpr uint32_t COLLAPSE_AFTER_LEAVE_MS = 90;
inline constexpr uint32_t COLLAPSE_AFTER_DRAG_LEAVE_MS = 700;
inline constexpr uint32_t COLLAPSE_AFTER_DROP_MS = 1800;
inline constexpr uint32_t COLLAPSE_AFTER_ASK_GIVE_BACK_MS = 180;
inline constexpr uint32_t COLLAPSE_AFTER_ASK_LOST_MS = 1200;
inline constexpr uint32_t HOVER_INTENT_MS = 70;
inline constexpr uint32_t UNTUCK_HOVER_MS = 450;

enum class IslandSound : uint8_t { None, Open, Close };

// What a transition asks of its caller, in this order: play the sound, kill and set the
// timers, start frames, redraw.
struct IslandEffects {
    IslandSound sound = IslandSound::None;
    std::optional<uint32_t> collapse_timer_ms; // set TIMER_COLLAPSE
    std::optional<uint32_t> hover_timer_ms;    // set TIMER_HOVER_INTENT
    std::optional<uint32_t> untuck_timer_ms;   // set TIMER_UNTUCK_HOVER
    bool kill_collapse_timer = false;
    bool kill_hover_timer = false;
    bool kill_untuck_timer = false;
    bool start_frames = false;
    bool redraw = false;
    bool restore_foreground = false; // give the focus back to the window the island took it from
    bool calendar_requests = false;  // ask the calendar worker for the shown month and the next
    bool closed = false;             // the open island collapsed or tucked away: its cards are no longer in front

    // Later effects add to earlier ones; a later sound or timer replaces an earlier one.
    IslandEffects& operator+=(const IslandEffects& later);
};

// The expand spring's target decides whether the island counts as open.
bool island_open(const IslandState& state);

IslandEffects open_island(IslandState& state);
IslandEffects collapse_island(IslandState& state);
IslandEffects toggle_expanded(IslandState& state, Instant now);
IslandEffects set_tucked(IslandState& state, bool tucked);

// What keeps an auto-collapse from happening: an open text input, a file drag over the
// island, or an agent prompt waiting for an answer. The to-do input and the prompts live
// outside IslandState, so the caller says whether they hold.
enum class OuterHold : uint8_t { None, Held };
bool collapse_held(const IslandState& state, OuterHold outer);

// Whether ORLU_EXPANDED keeps the island open when the auto-collapse comes due.
enum class StayExpanded : uint8_t { No, Yes };

// Serves the hover-open and the auto-collapse deadlines at `now`.
IslandEffects check_deadlines(IslandState& state, Instant now, OuterHold outer, StayExpanded stay);
// Run after every handled message: when an auto-collapse came due under a hold that has
// now ended, the collapse timer is armed again so an idle island still collapses.
IslandEffects rearm_released_collapse(IslandState& state, Instant now, OuterHold outer);

// The ask box's keyboard focus. Taking it needs the window calls of the caller (styles,
// foreground) besides these flags.
IslandEffects focus_ask_state(IslandState& state);
enum class GiveBackFocus : uint8_t { No, Yes };
IslandEffects leave_ask_state(IslandState& state, Instant now, GiveBackFocus give_back);

// The visible page list. `codex` allows the Codex page (a hook of ours found, or a Codex
// session); `forced` lists the pages that must show (waiting prompts' agents). The focused
// ask box forces Ask on its own. Answers whether the list changed.
struct PageInputs {
    CodexPage codex = CodexPage::OnlyWhenForced;
    std::vector<PageKind> forced;
};
bool rebuild_pages(IslandState& state, const PageInputs& inputs);
IslandEffects go_to_page(IslandState& state, size_t index, Instant now);
PageKind current_page_kind(const IslandState& state);
uint8_t agent_of_current_page(const IslandState& state);
// The first index of a page of `kind`, or nothing.
std::optional<size_t> find_page(const IslandState& state, PageKind kind);

// Turns a pointer position in client pixels into island units.
struct SurfaceMapping {
    float offset_x = 0; // the window's part of the surface starts here (pixels)
    float offset_y = 0;
    float scale = 1; // App.dpi_scale
};
PointerState to_island_units(const SurfaceMapping& mapping, int client_x, int client_y);

// The event log's line for the page strip's target as the pointer moves over the open
// island: "nav target 1 (my=160.0)", whether the pointer is near the strip and its y.
std::string nav_target_log_line(bool near, float y);

} // namespace orlu

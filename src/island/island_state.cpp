#include "island/island_state.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace orlu {
namespace {

// 2^-23: "already there" for a spring target.
constexpr float TARGET_EPSILON = 1.0f / 8388608.0f;

void aim(Spring& spring, float target, float stiffness, float damping) {
    spring.target = target;
    spring.stiffness = stiffness;
    spring.damping = damping;
}

void rest_on_zero(Spring& spring, float stiffness, float damping) {
    spring = Spring{0, 0, 0, stiffness, damping};
}

Instant after_ms(Instant now, uint32_t ms) { return now + std::chrono::milliseconds(ms); }

IslandEffects arm_collapse(IslandState& state, Instant now, uint32_t ms) {
    state.auto_collapse_at = after_ms(now, ms);
    IslandEffects effects;
    effects.collapse_timer_ms = ms;
    return effects;
}

} // namespace

IslandEffects& IslandEffects::operator+=(const IslandEffects& later) {
    if (later.sound != IslandSound::None) sound = later.sound;
    if (later.collapse_timer_ms) collapse_timer_ms = later.collapse_timer_ms;
    if (later.hover_timer_ms) hover_timer_ms = later.hover_timer_ms;
    if (later.untuck_timer_ms) untuck_timer_ms = later.untuck_timer_ms;
    kill_collapse_timer |= later.kill_collapse_timer;
    kill_hover_timer |= later.kill_hover_timer;
    kill_untuck_timer |= later.kill_untuck_timer;
    start_frames |= later.start_frames;
    redraw |= later.redraw;
    restore_foreground |= later.restore_foreground;
    calendar_requests |= later.calendar_requests;
    closed |= later.closed;
    return *this;
}

bool island_open(const IslandState& state) { return state.springs[SPRING_EXPAND].target > 0.5f; }

IslandEffects open_island(IslandState& state) {
    IslandEffects effects;
    Spring& expand = state.springs[SPRING_EXPAND];
    if (std::fabs(expand.target - 1.0f) <= TARGET_EPSILON) return effects;
    if (expand.target <= 0.5f) effects.sound = IslandSound::Open;
    aim(state.springs[SPRING_OPEN], 1, 390, 0.78f);
    aim(expand, 1, 300, 0.75f);
    state.springs[SPRING_HOVER_BOUNCE].target = 0;
    effects.start_frames = true;
    return effects;
}

IslandEffects collapse_island(IslandState& state) {
    IslandEffects effects;
    Spring& expand = state.springs[SPRING_EXPAND];
    if (std::fabs(expand.target) <= TARGET_EPSILON) return effects;
    if (expand.target > 0.5f) {
        effects.sound = IslandSound::Close;
        effects.closed = true;
    }
    state.springs[SPRING_PAGE_DOTS].target = 0;
    aim(state.springs[SPRING_OPEN], 0, 900, 0.9f);
    aim(expand, 0, 1000, 0.9f);
    state.springs[SPRING_HOVER_BOUNCE].target = 0;
    effects.start_frames = true;
    return effects;
}

IslandEffects toggle_expanded(IslandState& state, Instant now) {
    IslandEffects effects;
    if (state.tucked) effects += set_tucked(state, false);
    if (island_open(state)) {
        effects += collapse_island(state);
        return effects;
    }
    effects += open_island(state);
    if (!state.pointer.inside) effects += arm_collapse(state, now, COLLAPSE_AFTER_TOGGLE_MS);
    return effects;
}

IslandEffects set_tucked(IslandState& state, bool tucked) {
    bool was_open = island_open(state);
    state.tucked = tucked;
    state.untuck_armed = false;
    // A jump, not an animation: the tucked pill replaces the island at once.
    rest_on_zero(state.springs[SPRING_OPEN], 900, 0.9f);
    rest_on_zero(state.springs[SPRING_EXPAND], 1000, 0.9f);
    rest_on_zero(state.springs[SPRING_PAGE_DOTS], 720, 0.88f);
    IslandEffects effects;
    effects.kill_untuck_timer = true;
    effects.redraw = true;
    effects.closed = was_open;
    return effects;
}

bool collapse_held(const IslandState& state, OuterHold outer) {
    return outer == OuterHold::Held || state.typing_reply || state.typing_note || state.drag_hovering ||
           state.ask_focused;
}

IslandEffects check_deadlines(IslandState& state, Instant now, OuterHold outer, StayExpanded stay) {
    IslandEffects effects;
    if (state.hover_open_at && now >= *state.hover_open_at) {
        state.hover_open_at.reset();
        if (state.pointer.inside && !state.tucked) effects += open_island(state);
    }
    if (!state.auto_collapse_at || now < *state.auto_collapse_at) return effects;
    if (collapse_held(state, outer)) {
        state.collapse_held = true;
        return effects;
    }
    state.auto_collapse_at.reset();
    state.collapse_held = false;
    if (stay == StayExpanded::No) effects += collapse_island(state);
    return effects;
}

IslandEffects rearm_released_collapse(IslandState& state, Instant now, OuterHold outer) {
    IslandEffects effects;
    if (!state.collapse_held) return effects;
    if (!state.auto_collapse_at) {
        state.collapse_held = false;
        return effects;
    }
    if (collapse_held(state, outer)) return effects;
    state.collapse_held = false;
    // The deadline has passed already; the timer only has to come round once more.
    auto remaining = std::chrono::ceil<std::chrono::milliseconds>(*state.auto_collapse_at - now).count();
    effects.collapse_timer_ms = static_cast<uint32_t>(std::clamp<int64_t>(remaining, 1, COLLAPSE_AFTER_TOGGLE_MS));
    return effects;
}

IslandEffects focus_ask_state(IslandState& state) {
    IslandEffects effects;
    if (state.ask_focused) return effects;
    state.ask_focused = true;
    effects.redraw = true;
    return effects;
}

IslandEffects leave_ask_state(IslandState& state, Instant now, GiveBackFocus give_back) {
    IslandEffects effects;
    if (!state.ask_focused) return effects;
    state.ask_focused = false;
    effects.restore_foreground = give_back == GiveBackFocus::Yes;
    if (state.collapse_after_ask) {
        state.collapse_after_ask = false;
        effects += arm_collapse(state, now,
                                give_back == GiveBackFocus::Yes ? COLLAPSE_AFTER_ASK_GIVE_BACK_MS
                                                                : COLLAPSE_AFTER_ASK_LOST_MS);
    }
    effects.redraw = true;
    return effects;
}

bool rebuild_pages(IslandState& state, const PageInputs& inputs) {
    std::vector<PageKind> forced = inputs.forced;
    if (state.ask_focused) forced.push_back(PageKind::Ask);
    std::vector<PageKind> fresh = visible_pages(state.settings.pages_off, inputs.codex, forced);
    if (fresh == state.pages) return false;

    PageKind current = current_page_kind(state);
    state.pages = std::move(fresh);
    auto found = std::find(state.pages.begin(), state.pages.end(), current);
    state.page = found == state.pages.end() ? 0 : static_cast<size_t>(found - state.pages.begin());

    // The visible page does not slide when the list changes under it.
    float index = static_cast<float>(state.page);
    state.springs[SPRING_PAGE_SLIDE] = Spring{index, 0, index, 520, 0.82f};
    state.spring_map.clear();
    return true;
}

IslandEffects go_to_page(IslandState& state, size_t index, Instant now) {
    IslandEffects effects;
    size_t count = state.pages.size();
    if (count == 0) return effects;
    index %= count;
    if (state.ask_focused && state.pages[index] != PageKind::Ask)
        effects += leave_ask_state(state, now, GiveBackFocus::Yes);
    if (index == state.page) return effects;

    state.page_slide = page_slide_direction(state.page, index, count);
    state.page = index;
    if (state.pages[index] == PageKind::Calendar && state.settings.cal_events) effects.calendar_requests = true;

    Spring& enter = state.springs[SPRING_PAGE_ENTER];
    enter.position = 0;
    enter.velocity = 0;
    enter.target = 1;
    state.springs[SPRING_PAGE_SLIDE].target = static_cast<float>(index);
    effects.start_frames = true;
    return effects;
}

PageKind current_page_kind(const IslandState& state) { return page_kind_at(state.pages, state.page); }

uint8_t agent_of_current_page(const IslandState& state) {
    return state.pages.empty() ? 2 : agent_of_page(current_page_kind(state));
}

std::optional<size_t> find_page(const IslandState& state, PageKind kind) {
    auto found = std::find(state.pages.begin(), state.pages.end(), kind);
    if (found == state.pages.end()) return std::nullopt;
    return static_cast<size_t>(found - state.pages.begin());
}

PointerState to_island_units(const SurfaceMapping& mapping, int client_x, int client_y) {
    float scale = mapping.scale > 0 ? mapping.scale : 1;
    return PointerState{true, (static_cast<float>(client_x) + mapping.offset_x) / scale,
                        (static_cast<float>(client_y) + mapping.offset_y) / scale};
}

std::string nav_target_log_line(bool near, float y) {
    char line[64];
    std::snprintf(line, sizeof line, "nav target %d (my=%.1f)", near ? 1 : 0, static_cast<double>(y));
    return line;
}

} // namespace orlu

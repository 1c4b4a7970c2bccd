#include "island/island_state.h"

#include <gtest/gtest.h>

#include <chrono>

namespace orlu {
namespace {

using namespace std::chrono_literals;
using K = PageKind;

const Instant T0 = Instant{} + 1000s;

IslandState collapsed() {
    IslandState state;
    state.springs = initial_fixed_springs(LyricsView::Hidden);
    state.pages = {K::Music, K::Home, K::Calendar, K::Ask};
    return state;
}

IslandState opened() {
    IslandState state = collapsed();
    (void)open_island(state);
    state.springs[SPRING_EXPAND].position = 1;
    state.springs[SPRING_OPEN].position = 1;
    return state;
}

IslandState tucked() {
    IslandState state = collapsed();
    (void)set_tucked(state, true);
    return state;
}

enum class Shown { Collapsed, Open, Tucked };

Shown shown(const IslandState& state) {
    if (state.tucked) return Shown::Tucked;
    return island_open(state) ? Shown::Open : Shown::Collapsed;
}

TEST(IslandStates, EveryTransitionLandsInItsStateWithItsSound) {
    struct Case {
        const char* event;
        IslandState (*from)();
        IslandEffects (*act)(IslandState&);
        Shown to;
        IslandSound sound;
        bool closed = false; // the open island's cards left the screen
    };
    const Case cases[] = {
        {"toggle on collapsed", collapsed, [](IslandState& s) { return toggle_expanded(s, T0); }, Shown::Open,
         IslandSound::Open},
        {"toggle on open", opened, [](IslandState& s) { return toggle_expanded(s, T0); }, Shown::Collapsed,
         IslandSound::Close, true},
        {"toggle on tucked", tucked, [](IslandState& s) { return toggle_expanded(s, T0); }, Shown::Open,
         IslandSound::Open},
        {"tuck an open island", opened, [](IslandState& s) { return set_tucked(s, true); }, Shown::Tucked,
         IslandSound::None, true},
        {"bring back", tucked, [](IslandState& s) { return set_tucked(s, false); }, Shown::Collapsed,
         IslandSound::None},
        {"click on collapsed", collapsed, [](IslandState& s) { return open_island(s); }, Shown::Open,
         IslandSound::Open},
        {"click on tucked",
         tucked,
         [](IslandState& s) {
             IslandEffects e = set_tucked(s, false);
             e += open_island(s);
             return e;
         },
         Shown::Open, IslandSound::Open},
        {"hover rest",
         collapsed,
         [](IslandState& s) {
             s.pointer.inside = true;
             s.hover_open_at = T0;
             return check_deadlines(s, T0, OuterHold::None, StayExpanded::No);
         },
         Shown::Open, IslandSound::Open},
        {"auto-collapse due",
         opened,
         [](IslandState& s) {
             s.auto_collapse_at = T0;
             return check_deadlines(s, T0, OuterHold::None, StayExpanded::No);
         },
         Shown::Collapsed, IslandSound::Close, true},
        {"auto-collapse with ORLU_EXPANDED",
         opened,
         [](IslandState& s) {
             s.auto_collapse_at = T0;
             return check_deadlines(s, T0, OuterHold::None, StayExpanded::Yes);
         },
         Shown::Open, IslandSound::None},
        {"recognition result collapses", opened, [](IslandState& s) { return collapse_island(s); }, Shown::Collapsed,
         IslandSound::Close, true},
        {"collapse when collapsed", collapsed, [](IslandState& s) { return collapse_island(s); }, Shown::Collapsed,
         IslandSound::None},
        {"open when open", opened, [](IslandState& s) { return open_island(s); }, Shown::Open, IslandSound::None},
    };
    for (const Case& c : cases) {
        IslandState state = c.from();
        IslandEffects effects = c.act(state);
        EXPECT_EQ(shown(state), c.to) << c.event;
        EXPECT_EQ(effects.sound, c.sound) << c.event;
        EXPECT_EQ(effects.closed, c.closed) << c.event;
    }
}

TEST(IslandStates, TuckingSnapsTheShapeSpringsToRestWithoutAnimating) {
    IslandState state = opened();
    state.untuck_armed = true;
    IslandEffects effects = set_tucked(state, false);
    for (size_t slot : {SPRING_OPEN, SPRING_EXPAND, SPRING_PAGE_DOTS}) {
        EXPECT_EQ(state.springs[slot].position, 0) << slot;
        EXPECT_EQ(state.springs[slot].velocity, 0) << slot;
        EXPECT_EQ(state.springs[slot].target, 0) << slot;
    }
    EXPECT_FALSE(state.untuck_armed);
    EXPECT_TRUE(effects.kill_untuck_timer);
    EXPECT_FALSE(effects.start_frames);
}

TEST(IslandStates, ToggleArmsTheLongCollapseOnlyWhenThePointerIsAway) {
    IslandState away = collapsed();
    EXPECT_EQ(toggle_expanded(away, T0).collapse_timer_ms, COLLAPSE_AFTER_TOGGLE_MS);
    EXPECT_EQ(away.auto_collapse_at, T0 + 4s);

    IslandState over = collapsed();
    over.pointer.inside = true;
    EXPECT_EQ(toggle_expanded(over, T0).collapse_timer_ms, std::nullopt);
    EXPECT_EQ(over.auto_collapse_at, std::nullopt);
}

TEST(Deadlines, HoverOpenWaitsForItsInstantAndForThePointer) {
    IslandState state = collapsed();
    state.pointer.inside = true;
    state.hover_open_at = T0 + 70ms;
    EXPECT_EQ(check_deadlines(state, T0 + 69ms, OuterHold::None, StayExpanded::No).sound, IslandSound::None);
    EXPECT_TRUE(state.hover_open_at.has_value());

    state.pointer.inside = false; // left meanwhile
    (void)check_deadlines(state, T0 + 70ms, OuterHold::None, StayExpanded::No);
    EXPECT_FALSE(state.hover_open_at.has_value());
    EXPECT_EQ(shown(state), Shown::Collapsed);

    IslandState hidden = tucked();
    hidden.pointer.inside = true;
    hidden.hover_open_at = T0;
    (void)check_deadlines(hidden, T0, OuterHold::None, StayExpanded::No);
    EXPECT_EQ(shown(hidden), Shown::Tucked);
}

TEST(Deadlines, AHeldCollapseStaysDueAndHappensOnceTheHoldEnds) {
    struct Hold {
        const char* name;
        void (*set)(IslandState&, bool);
        OuterHold outer;
    };
    const Hold holds[] = {
        {"to-do input or prompt", [](IslandState&, bool) {}, OuterHold::Held},
        {"reply", [](IslandState& s, bool on) { s.typing_reply = on; }, OuterHold::None},
        {"note", [](IslandState& s, bool on) { s.typing_note = on; }, OuterHold::None},
        {"drag", [](IslandState& s, bool on) { s.drag_hovering = on; }, OuterHold::None},
        {"ask", [](IslandState& s, bool on) { s.ask_focused = on; }, OuterHold::None},
    };
    for (const Hold& hold : holds) {
        IslandState state = opened();
        state.auto_collapse_at = T0 + 90ms;
        hold.set(state, true);
        // The timer fires while held: nothing happens, the deadline stays.
        (void)check_deadlines(state, T0 + 100ms, hold.outer, StayExpanded::No);
        EXPECT_EQ(shown(state), Shown::Open) << hold.name;
        EXPECT_TRUE(state.auto_collapse_at.has_value()) << hold.name;
        EXPECT_EQ(rearm_released_collapse(state, T0 + 200ms, hold.outer).collapse_timer_ms, std::nullopt)
            << hold.name;

        // The hold ends on an idle island: no frame runs, so the timer is armed again.
        hold.set(state, false);
        IslandEffects rearm = rearm_released_collapse(state, T0 + 5s, OuterHold::None);
        EXPECT_EQ(rearm.collapse_timer_ms, 1u) << hold.name;
        EXPECT_EQ(rearm_released_collapse(state, T0 + 5s, OuterHold::None).collapse_timer_ms, std::nullopt)
            << "armed once";
        EXPECT_EQ(check_deadlines(state, T0 + 5s, OuterHold::None, StayExpanded::No).sound, IslandSound::Close)
            << hold.name;
        EXPECT_EQ(shown(state), Shown::Collapsed) << hold.name;
    }
}

TEST(Deadlines, APointerThatCameBackCancelsTheHeldCollapse) {
    IslandState state = opened();
    state.auto_collapse_at = T0;
    state.typing_note = true;
    (void)check_deadlines(state, T0, OuterHold::None, StayExpanded::No);
    state.auto_collapse_at.reset(); // a pointer move cancels pending collapses
    state.typing_note = false;
    EXPECT_EQ(rearm_released_collapse(state, T0 + 1s, OuterHold::None).collapse_timer_ms, std::nullopt);
    EXPECT_FALSE(state.collapse_held);
}

TEST(AskFocus, LeavingArmsTheCollapseTheHotkeyAskedForByHowFocusWasLost) {
    struct Case {
        GiveBackFocus give_back;
        uint32_t delay;
    };
    for (const Case c : {Case{GiveBackFocus::Yes, 180}, Case{GiveBackFocus::No, 1200}}) {
        IslandState state = opened();
        (void)focus_ask_state(state);
        state.collapse_after_ask = true;
        IslandEffects effects = leave_ask_state(state, T0, c.give_back);
        EXPECT_FALSE(state.ask_focused);
        EXPECT_FALSE(state.collapse_after_ask);
        EXPECT_EQ(effects.collapse_timer_ms, c.delay);
        EXPECT_EQ(effects.restore_foreground, c.give_back == GiveBackFocus::Yes);
    }
    IslandState unfocused = opened();
    unfocused.collapse_after_ask = true;
    IslandEffects none = leave_ask_state(unfocused, T0, GiveBackFocus::Yes);
    EXPECT_TRUE(unfocused.collapse_after_ask);
    EXPECT_FALSE(none.redraw);
}

TEST(EventLog, NavTargetLineCarriesNearAndTheYWithOneDecimal) {
    struct Case {
        bool near;
        float y;
        const char* line;
    };
    const Case cases[] = {
        {true, 158.0f, "nav target 1 (my=158.0)"},
        {false, 42.26f, "nav target 0 (my=42.3)"},
        {true, 165.96f, "nav target 1 (my=166.0)"},
        {false, -3.5f, "nav target 0 (my=-3.5)"},
    };
    for (const Case& c : cases) EXPECT_EQ(nav_target_log_line(c.near, c.y), c.line);
}

TEST(VisiblePages, PagesOffCodexAndForcedKinds) {
    struct Case {
        const char* pages_off;
        CodexPage codex;
        std::vector<K> forced;
        std::vector<K> expected;
    };
    const std::vector<K> all_but_codex = {K::Music, K::Home,  K::Calendar, K::Ask,  K::ClaudeCode,
                                          K::Focus, K::Water, K::Shelf,    K::Todo};
    const Case cases[] = {
        {"", CodexPage::OnlyWhenForced, {}, all_but_codex},
        {"", CodexPage::Allowed, {},
         {K::Music, K::Home, K::Calendar, K::Ask, K::ClaudeCode, K::Codex, K::Focus, K::Water, K::Shelf, K::Todo}},
        {"music,home,calendar,ask,claude,codex,focus,water,shelf,todo", CodexPage::Allowed, {}, {K::Home}},
        {"music,home,calendar,ask,claude,focus,water,shelf,todo", CodexPage::OnlyWhenForced, {}, {K::Home}},
        {"music,home,ask,claude,focus,water,shelf,todo", CodexPage::OnlyWhenForced, {K::Ask}, {K::Calendar, K::Ask}},
        // A Codex prompt lists Codex in its place, once, whatever "pages_off" says.
        {"codex", CodexPage::Allowed, {K::Codex, K::Codex},
         {K::Music, K::Home, K::Calendar, K::Ask, K::ClaudeCode, K::Codex, K::Focus, K::Water, K::Shelf, K::Todo}},
        {" shelf , todo ", CodexPage::OnlyWhenForced, {}, {K::Music, K::Home, K::Calendar, K::Ask, K::ClaudeCode, K::Focus, K::Water}},
    };
    for (const Case& c : cases) EXPECT_EQ(visible_pages(c.pages_off, c.codex, c.forced), c.expected) << c.pages_off;
}

TEST(Pages, GoToPageSlidesTheShorterWayAndWraps) {
    struct Case {
        size_t from;
        size_t to;
        size_t lands;
        int slide;
    };
    const Case cases[] = {
        {0, 1, 1, +1}, {0, 2, 2, +1}, {0, 3, 3, -1}, {3, 0, 0, +1}, {1, 0, 0, -1}, {0, 5, 1, +1}, {2, 7, 3, +1},
    };
    for (const Case& c : cases) {
        IslandState state = opened();
        state.page = c.from;
        state.springs[SPRING_PAGE_ENTER].position = 1;
        IslandEffects effects = go_to_page(state, c.to, T0);
        EXPECT_EQ(state.page, c.lands) << c.from << "->" << c.to;
        EXPECT_EQ(state.page_slide, c.slide) << c.from << "->" << c.to;
        EXPECT_EQ(state.springs[SPRING_PAGE_ENTER].position, 0);
        EXPECT_EQ(state.springs[SPRING_PAGE_SLIDE].target, static_cast<float>(c.lands));
        EXPECT_TRUE(effects.start_frames);
    }
}

TEST(Pages, GoingToTheCurrentPageOnlyLeavesTheAskBox) {
    IslandState state = opened();
    state.page = 1;
    state.springs[SPRING_PAGE_ENTER].position = 1;
    (void)focus_ask_state(state);
    IslandEffects effects = go_to_page(state, 1, T0);
    EXPECT_FALSE(state.ask_focused);
    EXPECT_TRUE(effects.restore_foreground);
    EXPECT_FALSE(effects.start_frames);
    EXPECT_EQ(state.springs[SPRING_PAGE_ENTER].position, 1);

    (void)focus_ask_state(state);
    (void)go_to_page(state, 3, T0); // Ask itself keeps the focus
    EXPECT_TRUE(state.ask_focused);
}

TEST(Pages, EnteringCalendarAsksForMonthsOnlyWithEventsOn) {
    IslandState state = opened();
    EXPECT_TRUE(go_to_page(state, 2, T0).calendar_requests);
    state.settings.cal_events = false;
    (void)go_to_page(state, 0, T0);
    EXPECT_FALSE(go_to_page(state, 2, T0).calendar_requests);
}

TEST(Pages, RebuildKeepsTheCurrentKindOrFallsToTheFirstWithoutSliding) {
    IslandState state = opened();
    state.pages = {K::Music, K::Home, K::Calendar, K::Ask, K::ClaudeCode, K::Focus, K::Water, K::Shelf, K::Todo};
    state.page = 3; // Ask
    state.spring_map[304] = Spring{1, 0, 1, 700, 1};
    state.settings.pages_off = "home";
    EXPECT_TRUE(rebuild_pages(state, {}));
    EXPECT_EQ(current_page_kind(state), K::Ask);
    EXPECT_EQ(state.page, 2u);
    EXPECT_EQ(state.springs[SPRING_PAGE_SLIDE].position, 2);
    EXPECT_EQ(state.springs[SPRING_PAGE_SLIDE].target, 2);
    EXPECT_TRUE(state.spring_map.empty());

    state.settings.pages_off = "home,ask";
    EXPECT_TRUE(rebuild_pages(state, {}));
    EXPECT_EQ(state.page, 0u);

    state.spring_map[304] = Spring{};
    EXPECT_FALSE(rebuild_pages(state, {})); // unchanged list: nothing touched
    EXPECT_FALSE(state.spring_map.empty());

    (void)focus_ask_state(state); // the focused ask box keeps Ask listed
    EXPECT_TRUE(rebuild_pages(state, {}));
    EXPECT_TRUE(find_page(state, K::Ask).has_value());
    EXPECT_TRUE(rebuild_pages(state, {CodexPage::OnlyWhenForced, {K::Codex}}));
    EXPECT_EQ(state.pages[4], K::Codex);
}

TEST(Pages, CurrentKindAndAgentClampThePageIndex) {
    IslandState state;
    state.pages = {K::Music, K::ClaudeCode, K::Codex};
    state.page = 9;
    EXPECT_EQ(current_page_kind(state), K::Codex);
    EXPECT_EQ(agent_of_current_page(state), 1);
    state.page = 1;
    EXPECT_EQ(agent_of_current_page(state), 0);
    state.page = 0;
    EXPECT_EQ(agent_of_current_page(state), 2);
    EXPECT_EQ(count_enabled_pages("music", 1, 0, 10), 7u); // neither Music, Home (skipped) nor Codex
}

} // namespace
} // namespace orlu

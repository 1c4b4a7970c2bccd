#include "island/hit_test.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tools/tool_pages.h"

namespace orlu {
namespace {

IslandState open_on(PageKind kind, IslandStyle style = IslandStyle::Attached) {
    IslandState state;
    state.springs = initial_fixed_springs(LyricsView::Hidden);
    state.settings.style = style;
    state.pages = {PageKind::Music, PageKind::Home, PageKind::Ask};
    state.page = static_cast<size_t>(std::find(state.pages.begin(), state.pages.end(), kind) - state.pages.begin());
    state.springs[SPRING_EXPAND] = Spring{1, 0, 1, 300, 0.75f};
    return state;
}

HitTarget at(HitTag tag, uint64_t index = 0) { return HitTarget{tag, index}; }

TEST(HitTest, MusicButtonsArePunchedByTheirCirclesEdgesIncluded) {
    struct Case {
        IslandStyle style;
        float x, y;
        HitTarget expected;
    };
    const Case cases[] = {
        {IslandStyle::Attached, 270, 140, at(HitTag::MediaPlayPause)},
        {IslandStyle::Attached, 270, 161, at(HitTag::MediaPlayPause)}, // distance 21: on the edge
        {IslandStyle::Attached, 270, 162, HitTarget::none()},
        {IslandStyle::Attached, 210, 157, at(HitTag::MediaPrevious)}, // radius 17
        {IslandStyle::Attached, 210, 158, HitTarget::none()},
        {IslandStyle::Attached, 108, 140, at(HitTag::LyricsButton)},
        {IslandStyle::Attached, 432, 140, at(HitTag::MuteButton)},
        {IslandStyle::Attached, 390, 140, HitTarget::none()}, // the slider is down
        {IslandStyle::Floating, 270, 169, at(HitTag::MediaPlayPause)},
        {IslandStyle::Floating, 270, 170, HitTarget::none()},
        {IslandStyle::Attached, 82, 57, at(HitTag::PreviousPage)},
        {IslandStyle::Attached, 470, 75, at(HitTag::NextPage)},
        {IslandStyle::Attached, 300, 108, at(HitTag::SeekBar)},
        {IslandStyle::Attached, 399, 108, HitTarget::none()},
    };
    HitContext context;
    context.media_duration = 200;
    for (const Case& c : cases) {
        HitTarget hit = hit_test(open_on(PageKind::Music, c.style), context, c.x, c.y);
        EXPECT_TRUE(hit_target_eq(hit, c.expected)) << c.x << "," << c.y << " got " << int(hit.tag);
    }
    EXPECT_TRUE(hit_test(open_on(PageKind::Music), HitContext{}, 300, 108).is_none()) << "no duration, no seek bar";
}

TEST(HitTest, OnlyAFullyOpenedIslandHasTargets) {
    struct Case {
        float position;
        float target;
        bool tucked;
        bool hit;
    };
    const Case cases[] = {
        {0.85f, 1, false, false}, {0.9f, 1, false, true}, {1, 0, false, false}, {1, 0.5f, false, false},
        {1, 1, true, false},
    };
    for (const Case& c : cases) {
        IslandState state = open_on(PageKind::Music);
        state.springs[SPRING_EXPAND].position = c.position;
        state.springs[SPRING_EXPAND].target = c.target;
        state.tucked = c.tucked;
        EXPECT_EQ(!hit_test(state, {}, 270, 140).is_none(), c.hit) << c.position << " " << c.target;
    }
}

TEST(HitTest, TheVolumeSliderAnswersWhileItsSpringIsUpOrItIsHeld) {
    IslandState state = open_on(PageKind::Music);
    EXPECT_TRUE(hit_test(state, {}, 390, 140).is_none());
    state.spring_map[anim_key(at(HitTag::VolumeSlider))] = Spring{0.6f, 0, 1, 700, 1};
    EXPECT_EQ(hit_test(state, {}, 390, 140).tag, HitTag::VolumeSlider);
    state.spring_map.clear();
    state.capture_drag = true;
    EXPECT_EQ(hit_test(state, {}, 356, 154).tag, HitTag::VolumeSlider);
}

TEST(HitTest, ThePageStripWinsOverThePageBelowIt) {
    IslandState state = open_on(PageKind::Home);
    state.springs[SPRING_PAGE_DOTS].position = 1;
    std::vector<HotArea> cells = page_dot_cells(IslandStyle::Attached, 3);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_FLOAT_EQ(cells[0].left, 210.5f);
    EXPECT_FLOAT_EQ(cells[2].right, 291.5f);
    EXPECT_FLOAT_EQ(cells[3].left, 302.5f);
    EXPECT_FLOAT_EQ(cells[3].top, 168);
    EXPECT_TRUE(hit_target_eq(hit_test(state, {}, 237.5f, 180), at(HitTag::PageDot, 0)));
    EXPECT_TRUE(hit_target_eq(hit_test(state, {}, 310, 192), at(HitTag::SettingsButton)));
    state.springs[SPRING_PAGE_DOTS].position = 0.4f;
    EXPECT_TRUE(hit_test(state, {}, 237.5f, 180).is_none());

    std::vector<HotArea> floating_one = page_dot_cells(IslandStyle::Floating, 1);
    EXPECT_FLOAT_EQ(floating_one[0].left, 237.5f);
    EXPECT_FLOAT_EQ(floating_one[1].left, 275.5f);
    EXPECT_FLOAT_EQ(floating_one[1].top, 176);
}

TEST(HitTest, AskAreasFollowTheText) {
    IslandState state = open_on(PageKind::Ask);
    const HotArea chips[] = {{100, 100, 160, 120, at(HitTag::AskExample, 3)}};
    HitContext empty{.areas_page = PageKind::Ask, .ask_examples = chips, .ask_text_empty = true};
    EXPECT_TRUE(hit_target_eq(hit_test(state, empty, 120, 110), at(HitTag::AskExample, 3)));
    EXPECT_EQ(hit_test(state, empty, 100, 50).tag, HitTag::AskInput);

    HitContext answered{.areas_page = PageKind::Ask, .ask_examples = chips, .ask_text_empty = false, .ask_has_answer = true};
    EXPECT_EQ(hit_test(state, answered, 120, 110).tag, HitTag::AskResult);
    HitContext unanswered{.areas_page = PageKind::Ask, .ask_examples = chips, .ask_text_empty = false, .ask_has_answer = false};
    EXPECT_TRUE(hit_test(state, unanswered, 120, 110).is_none());
}

TEST(HitTest, HomeTilesAndAgentPages) {
    IslandState home = open_on(PageKind::Home);
    EXPECT_EQ(hit_test(home, {}, 98, 40).tag, HitTag::WifiTile);
    EXPECT_EQ(hit_test(home, {}, 442, 86).tag, HitTag::BluetoothTile);
    EXPECT_EQ(hit_test(home, {}, 200, 150).tag, HitTag::WeatherTile);

    IslandState agent = open_on(PageKind::Home);
    agent.pages = {PageKind::ClaudeCode};
    agent.page = 0;
    const HotArea prompt[] = {{90, 60, 170, 80, at(HitTag::AgentAllow)}};
    const SessionDotArea dots[] = {{300, 20, 310, 30}, {320, 20, 330, 30}};
    HitContext context{.areas_page = PageKind::ClaudeCode, .page_areas = prompt, .session_dots = dots};
    EXPECT_EQ(hit_test(agent, context, 100, 70).tag, HitTag::AgentAllow);
    EXPECT_EQ(hit_test(agent, context, 100, 100).tag, HitTag::Buddy);
    EXPECT_TRUE(hit_target_eq(hit_test(agent, context, 325, 25), at(HitTag::SessionDot, 1)));
}

TEST(HitTest, AClickAfterAPageTurnFindsNothingOfThePageTurnedAway) {
    // A wheel turn changes the page at once; the new page's areas come with its first frame.
    // A click queued behind the turn meets the areas the old page drew.
    const std::vector<TodoItem> todos{{"milk"}, {"bread"}};
    const std::vector<HotArea> todo_areas =
        tool_page_hit_regions(ToolPage::Todo, IslandStyle::Attached, todos, false, 0);
    const std::vector<HotArea> home_areas{{98, 40, 265, 86, at(HitTag::WifiTile)}}; // as Home draws them
    struct Case {
        PageKind drawn;
        PageKind turned_to;
        const std::vector<HotArea>& areas;
        HitTag old_target;
    };
    const Case cases[] = {
        {PageKind::Todo, PageKind::Shelf, todo_areas, HitTag::TodoDelete},
        {PageKind::Todo, PageKind::Calendar, todo_areas, HitTag::TodoRow},
        {PageKind::Home, PageKind::Calendar, home_areas, HitTag::WifiTile},
        {PageKind::Todo, PageKind::Codex, todo_areas, HitTag::TodoCheck},
    };
    for (const Case& c : cases) {
        auto old = std::find_if(c.areas.begin(), c.areas.end(),
                                [&](const HotArea& a) { return a.target.tag == c.old_target; });
        ASSERT_NE(old, c.areas.end());
        float x = (old->left + old->right) / 2;
        float y = (old->top + old->bottom) / 2;
        IslandState state = open_on(PageKind::Home);
        state.pages = {c.drawn, c.turned_to};
        state.page = 0;
        HitContext drawn{.areas_page = c.drawn, .page_areas = c.areas};
        ASSERT_EQ(hit_test(state, drawn, x, y).tag, c.old_target) << "before the turn";

        go_to_page(state, 1, Instant{});
        EXPECT_TRUE(hit_test(state, drawn, x, y).is_none())
            << int(c.old_target) << " of the old page hit on page " << int(c.turned_to);
        EXPECT_TRUE(hit_test(state, HitContext{.page_areas = c.areas}, x, y).is_none()) << "areas of no page";
    }
}

TEST(HitTargets, AnimationKeysAndEquality) {
    struct Case {
        HitTarget target;
        uint64_t key;
    };
    const Case cases[] = {
        {at(HitTag::PageDot, 3), 103},       {at(HitTag::SettingsButton), 200}, {at(HitTag::MediaPrevious), 300},
        {at(HitTag::MuteButton), 304},       {at(HitTag::VolumeSlider), 304},   {at(HitTag::LyricsButton), 308},
        {at(HitTag::SessionDot, 2), 322},    {at(HitTag::FocusPreset, 1), 1011}, {at(HitTag::TodoRow, 5), 2005},
        {at(HitTag::TodoDelete, 5), 3005},   {at(HitTag::TodoCheck, 5), 4005},  {at(HitTag::TodoAdd), 1030},
        {at(HitTag::WaterReminder), 1022},   {at(HitTag::QuestionOption, 4), 354}, {at(HitTag::QuestionSend), 345},
        {at(HitTag::ShelfTab, 2), 5002},     {at(HitTag::ShelfClear), 5300},    {at(HitTag::NoteBox), 5301},
        {at(HitTag::ClipboardDelete, 9), 5509}, {at(HitTag::CalendarToday), 5652}, {at(HitTag::CalendarDay, 31), 5731},
        {at(HitTag::AskResult), 5801},       {at(HitTag::AskExample, 2), 5812},
    };
    for (const Case& c : cases) EXPECT_EQ(anim_key(c.target), c.key) << int(c.target.tag);

    EXPECT_FALSE(hit_target_eq(at(HitTag::CalendarDay, 3), at(HitTag::CalendarDay, 4)));
    EXPECT_TRUE(hit_target_eq(at(HitTag::MuteButton, 1), at(HitTag::MuteButton, 2))); // no payload
    EXPECT_FALSE(hit_target_eq(at(HitTag::MuteButton), at(HitTag::VolumeSlider)));
    const HotArea areas[] = {{0, 0, 10, 10, HitTarget::none()}, {0, 0, 10, 10, at(HitTag::ShelfClear)}};
    EXPECT_EQ(find_hot_area(areas, 10, 0).tag, HitTag::ShelfClear); // edges inside; none skipped
    EXPECT_TRUE(find_hot_area(areas, 10.01f, 0).is_none());
}

} // namespace
} // namespace orlu

#include "island/hit_test.h"

#include <array>
#include <cmath>

namespace orlu {
namespace {
constexpr HitTarget target(HitTag tag, uint64_t index = 0) { return HitTarget{tag, index}; }

struct RoundButton {
    HitTag tag;
    float centre_x;
    float radius;
};

constexpr std::array<RoundButton, 6> MUSIC_BUTTONS{{
    {HitTag::LyricsButton, 108, 17},
    {HitTag::MediaShuffle, 142, 17},
    {HitTag::MediaPrevious, 210, 17},
    {HitTag::MediaPlayPause, 270, 21},
    {HitTag::MediaNext, 330, 17},
    {HitTag::MuteButton, 432, 17},
}};

HitTarget hit_music(const IslandState& state, const HitContext& context, float x, float y, float d) {
    float row_y = 140 + d;
    bool slider_up = spring_value(state.spring_map, anim_key(target(HitTag::VolumeSlider))) > 0.5f;
    if ((slider_up || state.capture_drag) && 356 <= x && x <= 420 && std::fabs(y - row_y) <= 14)
        return target(HitTag::VolumeSlider);
    for (const RoundButton& button : MUSIC_BUTTONS) {
        float dx = x - button.centre_x;
        float dy = y - row_y;
        if (dx * dx + dy * dy <= button.radius * button.radius) return target(button.tag);
    }
    if (context.media_duration > 0 && 142 <= x && x <= 398 && std::fabs(y - (108 + d)) <= 10)
        return target(HitTag::SeekBar);
    return HitTarget::none();
}

HitTarget hit_ask(const HitContext& context, float x, float y, float d) {
    HotArea input{98, 38 + d, 442, 70 + d, target(HitTag::AskInput)};
    if (input.contains(x, y)) return input.target;
    if (!context.ask_text_empty && context.ask_has_answer) {
        HotArea result{98, 78 + d, 372, 148 + d, target(HitTag::AskResult)};
        if (result.contains(x, y)) return result.target;
    }
    if (context.ask_text_empty) return find_hot_area(context.ask_examples, x, y);
    return HitTarget::none();
}

HitTarget hit_home(float x, float y, float d) {
    const std::array<HotArea, 3> tiles{{
        {98, 40 + d, 265, 86 + d, target(HitTag::WifiTile)},
        {275, 40 + d, 442, 86 + d, target(HitTag::BluetoothTile)},
        {98, 96 + d, 265, 150 + d, target(HitTag::WeatherTile)},
    }};
    return find_hot_area(tiles, x, y);
}

HitTarget hit_agent(const HitContext& context, float x, float y, float d) {
    HitTarget prompt = find_hot_area(context.page_areas, x, y);
    if (!prompt.is_none()) return prompt;
    if (98 <= x && x <= 164 && 58 + d <= y && y <= 118 + d) return target(HitTag::Buddy);
    if (auto dot = find_session_dot(context.session_dots, x, y)) return target(HitTag::SessionDot, *dot);
    return HitTarget::none();
}

} // namespace

HitTarget hit_test(const IslandState& state, const HitContext& context, float x, float y) {
    // Only a fully opened island has targets.
    const Spring& expand = state.springs[SPRING_EXPAND];
    if (state.tucked || expand.position < 0.9f || expand.target <= 0.5f) return HitTarget::none();
    float d = state.settings.style == IslandStyle::Floating ? 8 : 0;

    if (state.springs[SPRING_PAGE_DOTS].position > 0.5f) {
        HitTarget cell = find_hot_area(page_dot_cells(state.settings.style, state.pages.size()), x, y);
        if (!cell.is_none()) return cell;
    }
    if (std::fabs(y - (57 + d)) <= 18) {
        if (std::fabs(x - 82) <= 12) return target(HitTag::PreviousPage);
        if (std::fabs(x - 458) <= 12) return target(HitTag::NextPage);
    }

    PageKind page = current_page_kind(state);
    HitContext drawn = context;
    if (context.areas_page != page) {
        drawn.page_areas = {};
        drawn.session_dots = {};
        drawn.ask_examples = {};
        drawn.ask_has_answer = false;
    }
    switch (page) {
    case PageKind::Calendar:
    case PageKind::Shelf:
    case PageKind::Focus:
    case PageKind::Water:
    case PageKind::Todo: return find_hot_area(drawn.page_areas, x, y);
    case PageKind::Ask: return hit_ask(drawn, x, y, d);
    case PageKind::Home: return hit_home(x, y, d);
    case PageKind::Music: return hit_music(state, drawn, x, y, d);
    case PageKind::ClaudeCode:
    case PageKind::Codex: return hit_agent(drawn, x, y, d);
    }
    return HitTarget::none();
}

} // namespace orlu

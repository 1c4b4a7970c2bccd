#pragma once
// What lies under the pointer on the open island: HitTarget names it, HotArea is a
// rectangle with the target it stands for, hit_test finds the target under a point and
// anim_key gives each target the key of its hover spring. Coordinates are island units.
// UI thread only (pure over its inputs).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/island_state.h"

namespace orlu {

enum class HitTag : uint8_t {
    PageDot,
    SettingsButton,
    MediaPrevious,
    MediaPlayPause,
    MediaNext,
    MediaShuffle,
    MuteButton,
    VolumeSlider,
    SeekBar,
    PreviousPage,
    NextPage,
    LyricsButton,
    SessionDot,
    FocusStartPause,
    FocusReset,
    FocusSwitch,
    FocusPreset,
    WaterAdd,
    WaterRemove,
    TodoRow,
    TodoDelete,
    TodoCheck,
    TodoAdd,
    WaterReminder,
    AgentAllow,
    AgentAlways,
    AgentDeny,
    PlanApprove,
    PlanKeepPlanning,
    QuestionOption,
    QuestionSend,
    ReplyBox,
    Buddy,
    ShelfTab,
    ShelfFile,
    ShelfRemove,
    ShelfClear,
    ClipboardCopy,
    ClipboardDelete,
    NoteBox,
    WifiTile,
    BluetoothTile,
    WeatherTile,
    CalendarLeft,
    CalendarRight,
    CalendarToday,
    CalendarDay,
    AskInput,
    AskResult,
    AskExample,
    None,
};

inline constexpr size_t HIT_TAG_COUNT = 50; // None excluded

// A tag and, for the tags that carry one, its index (CalendarDay: the day of the month).
struct HitTarget {
    HitTag tag = HitTag::None;
    uint64_t index = 0;

    static constexpr HitTarget none() { return {}; }
    constexpr bool is_none() const { return tag == HitTag::None; }
};

bool hit_tag_has_payload(HitTag tag);
// Equal tags, and equal payloads for the tags that carry one.
bool hit_target_eq(const HitTarget& a, const HitTarget& b);
// The key of the target's hover spring in the SpringMap. Defined for every tag but None.
uint64_t anim_key(const HitTarget& target);

struct HotArea {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    HitTarget target;

    // All four edges belong to the area.
    bool contains(float x, float y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

// The target of the first area that holds the point and stands for something.
HitTarget find_hot_area(std::span<const HotArea> areas, float x, float y);

// A session dot's rectangle (the session it stands for is the caller's business).
struct SessionDotArea {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};
// The position in the list of the first dot that holds the point.
std::optional<size_t> find_session_dot(std::span<const SessionDotArea> dots, float x, float y);

// The page strip's cells: one PageDot per visible page, then SettingsButton 11 units on.
std::vector<HotArea> page_dot_cells(IslandStyle style, size_t page_count);

// What hit_test needs beyond the island's own state: the areas the pages lay out for the
// current frame (their modules build them) and the Music page's live values.
struct HitContext {
    std::span<const HotArea> page_areas{};     // Calendar, Shelf, Focus, Water, To-do; agent prompts
    std::span<const SessionDotArea> session_dots{}; // agent pages
    std::span<const HotArea> ask_examples{};   // Ask with an empty text: the example chips
    bool ask_text_empty = true;
    bool ask_has_answer = false;
    float media_duration = 0; // seconds; the seek bar exists only above 0
};

HitTarget hit_test(const IslandState& state, const HitContext& context, float x, float y);

} // namespace orlu

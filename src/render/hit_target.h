#pragma once
// What lies under the pointer on the open island: HitTag names it, HitTarget carries it with
// its index, HotArea is a rectangle with the target it stands for, and anim_key gives each
// target the key of its hover spring. The page layouts produce these; the island's hit test
// reads them. Coordinates are island units. Pure; any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/setting_options.h"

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
// The targets whose click answers a coding agent (the card's buttons and chips, the reply
// box that sends typed text to one), changes a setting (lyrics, the water reminder) or a
// radio of the system, opens or launches a file, deletes, saves or copies something, or opens
// a text input (the note, the to-do entry, the Ask box), or changes the page (the page strip's
// cells and the arrows: a Codex prompt whose page is left goes back to Codex's terminal):
// the island acts on them only for the user's own press and release (core/user_clicks.h); a
// click that another program forges there does nothing. Moving about within a page (tabs,
// session dots, the calendar's days) is open to any click.
bool click_needs_user(HitTag tag);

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

} // namespace orlu

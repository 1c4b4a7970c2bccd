#include "render/hit_target.h"

#include <array>

namespace orlu {
namespace {

struct TagInfo {
    uint64_t key;
    bool payload;
};

// Indexed by HitTag: the hover spring's key (base + payload for the tags with one).
constexpr std::array<TagInfo, HIT_TAG_COUNT> TAG_TABLE{{
    {100, true},   // PageDot
    {200, false},  // SettingsButton
    {300, false},  // MediaPrevious
    {301, false},  // MediaPlayPause
    {302, false},  // MediaNext
    {303, false},  // MediaShuffle
    {304, false},  // MuteButton: shares the slider's key, so hovering it keeps the slider up
    {304, false},  // VolumeSlider
    {305, false},  // SeekBar
    {306, false},  // PreviousPage
    {307, false},  // NextPage
    {308, false},  // LyricsButton
    {320, true},   // SessionDot
    {1000, false}, // FocusStartPause
    {1001, false}, // FocusReset
    {1002, false}, // FocusSwitch
    {1010, true},  // FocusPreset
    {1020, false}, // WaterAdd
    {1021, false}, // WaterRemove
    {2000, true},  // TodoRow
    {3000, true},  // TodoDelete
    {4000, true},  // TodoCheck
    {1030, false}, // TodoAdd
    {1022, false}, // WaterReminder
    {340, false},  // AgentAllow
    {341, false},  // AgentAlways
    {342, false},  // AgentDeny
    {343, false},  // PlanApprove
    {344, false},  // PlanKeepPlanning
    {350, true},   // QuestionOption
    {345, false},  // QuestionSend
    {346, false},  // ReplyBox
    {347, false},  // Buddy
    {5000, true},  // ShelfTab
    {5100, true},  // ShelfFile
    {5200, true},  // ShelfRemove
    {5300, false}, // ShelfClear
    {5400, true},  // ClipboardCopy
    {5500, true},  // ClipboardDelete
    {5301, false}, // NoteBox
    {5600, false}, // WifiTile
    {5601, false}, // BluetoothTile
    {5602, false}, // WeatherTile
    {5650, false}, // CalendarLeft
    {5651, false}, // CalendarRight
    {5652, false}, // CalendarToday
    {5700, true},  // CalendarDay
    {5800, false}, // AskInput
    {5801, false}, // AskResult
    {5810, true},  // AskExample
}};

constexpr HitTarget target(HitTag tag, uint64_t index = 0) { return HitTarget{tag, index}; }

} // namespace

bool hit_tag_has_payload(HitTag tag) {
    auto row = static_cast<size_t>(tag);
    return row < HIT_TAG_COUNT && TAG_TABLE[row].payload;
}

bool hit_target_eq(const HitTarget& a, const HitTarget& b) {
    if (a.tag != b.tag) return false;
    return !hit_tag_has_payload(a.tag) || a.index == b.index;
}

bool click_needs_user(HitTag tag) {
    static constexpr HitTag USER_ONLY[] = {
        // What answers a coding agent.
        HitTag::AgentAllow, HitTag::AgentAlways, HitTag::AgentDeny, HitTag::PlanApprove, HitTag::PlanKeepPlanning,
        HitTag::QuestionOption, HitTag::QuestionSend, HitTag::ReplyBox,
        // What changes a setting or a radio of the system.
        HitTag::LyricsButton, HitTag::WaterReminder, HitTag::WifiTile, HitTag::BluetoothTile,
        // What opens or launches a file, deletes, saves or copies, or opens a text input.
        HitTag::ShelfFile, HitTag::ShelfRemove, HitTag::ShelfClear, HitTag::ClipboardCopy, HitTag::ClipboardDelete,
        HitTag::NoteBox, HitTag::TodoCheck, HitTag::TodoDelete, HitTag::TodoAdd, HitTag::TodoRow, HitTag::WaterAdd,
        HitTag::WaterRemove, HitTag::FocusStartPause, HitTag::FocusReset, HitTag::FocusSwitch, HitTag::FocusPreset,
        HitTag::AskInput, HitTag::AskResult,
        // What changes the page: leaving an agent page gives its Codex prompt back to Codex.
        HitTag::PageDot, HitTag::PreviousPage, HitTag::NextPage,
    };
    for (HitTag user_only : USER_ONLY)
        if (tag == user_only) return true;
    return false;
}

uint64_t anim_key(const HitTarget& hit) {
    auto row = static_cast<size_t>(hit.tag);
    if (row >= HIT_TAG_COUNT) return 0;
    const TagInfo& info = TAG_TABLE[row];
    uint64_t index = hit.tag == HitTag::CalendarDay ? static_cast<uint8_t>(hit.index) : hit.index;
    return info.payload ? info.key + index : info.key;
}

HitTarget find_hot_area(std::span<const HotArea> areas, float x, float y) {
    for (const HotArea& area : areas)
        if (!area.target.is_none() && area.contains(x, y)) return area.target;
    return HitTarget::none();
}

std::optional<size_t> find_session_dot(std::span<const SessionDotArea> dots, float x, float y) {
    for (size_t i = 0; i < dots.size(); ++i) {
        const SessionDotArea& dot = dots[i];
        if (dot.left <= x && x <= dot.right && dot.top <= y && y <= dot.bottom) return i;
    }
    return std::nullopt;
}

std::vector<HotArea> page_dot_cells(IslandStyle style, size_t page_count) {
    constexpr float CELL_WIDTH = 27;
    constexpr float CELL_HEIGHT = 24;
    float top = style == IslandStyle::Floating ? 176 : 168;
    float count = static_cast<float>(page_count);
    float x0 = 270 - ((count + 1) * CELL_WIDTH + 11) / 2;
    std::vector<HotArea> cells;
    cells.reserve(page_count + 1);
    for (size_t i = 0; i < page_count; ++i) {
        float left = x0 + CELL_WIDTH * static_cast<float>(i);
        cells.push_back({left, top, left + CELL_WIDTH, top + CELL_HEIGHT, target(HitTag::PageDot, i)});
    }
    float settings_left = x0 + CELL_WIDTH * count + 11;
    cells.push_back(
        {settings_left, top, settings_left + CELL_WIDTH, top + CELL_HEIGHT, target(HitTag::SettingsButton)});
    return cells;
}

} // namespace orlu

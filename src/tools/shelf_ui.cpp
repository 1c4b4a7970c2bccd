/*
 * Computes where the Shelf page's tiles, rows and active areas lie, how far its lists scroll, and
 * what the note's box shows and takes in. The hit test builds on the same row functions that give
 * the visible items, then narrows them to those that are almost wholly inside the strip. Nothing
 * is stored here: scroll positions, the note and a waiting surrogate belong to the caller and come
 * in with each call.
 */
#include "tools/shelf_ui.h"

#include <algorithm>

#include "core/text.h"
#include "tools/shelf.h"
#include "tools/text_input.h"

namespace orlu {
namespace {

HotArea area(float left, float top, float right, float bottom, HitTag tag, uint64_t index = 0) {
    return HotArea{left, top, right, bottom, HitTarget{tag, index}};
}

} // namespace

std::vector<ShelfRow> shelf_file_rows(size_t count, float scroll, IslandStyle style) {
    // The floating style shifts the page down by 8 units; the same offset is used for the rows and
    // the hit areas, so they have to change together.
    float b = style == IslandStyle::Floating ? 8.0f : 0.0f;
    std::vector<ShelfRow> rows;
    for (size_t i = 0; i < count; ++i) {
        float left = 98 + 70 * static_cast<float>(i) - scroll;
        float right = left + 60;
        // Keeps tiles that are only partly in view. Unscrolled, tile 4 spans 378 to 438 and is
        // kept; tile 5 would start at 448 and is not.
        if (left < 444 && right > 96) rows.push_back({left, 68 + b, right, 144 + b, i});
    }
    return rows;
}

std::vector<ShelfRow> clipboard_rows(size_t count, float scroll, IslandStyle style) {
    float b = style == IslandStyle::Floating ? 8.0f : 0.0f;
    float y0 = 70 + b;
    std::vector<ShelfRow> rows;
    for (size_t i = 0; i < count; ++i) {
        float top = y0 + 26 * static_cast<float>(i) - scroll;
        if (top < 149 + b && top + 26 > y0 - 1) rows.push_back({98, top, 442, top + 23, i});
    }
    return rows;
}

std::vector<HotArea> shelf_hit_regions(const ShelfLayoutInputs& in) {
    float b = in.style == IslandStyle::Floating ? 8.0f : 0.0f;
    float t = 40 + b;
    std::vector<HotArea> areas;
    for (uint64_t i = 0; i < 3; ++i) {
        // The index handed out with each tab equals its ShelfTab value, so this order has to
        // follow the enum.
        float left = 98 + 76 * static_cast<float>(i);
        areas.push_back(area(left, t, left + 76, t + 20, HitTag::ShelfTab, i));
    }
    switch (in.tab) {
    case ShelfTab::Note: areas.push_back(area(98, 68 + b, 442, 148 + b, HitTag::NoteBox)); break;
    case ShelfTab::Clipboard:
        if (in.clips > 0) areas.push_back(area(396, t, 442, t + 20, HitTag::ShelfClear));
        for (const ShelfRow& row : clipboard_rows(in.clips, in.clips_scroll, in.style)) {
            // A row cut by the strip's edge is drawn but takes no clicks; one unit of slack is
            // allowed. Unscrolled and attached, the fourth row spans 148 to 171 and is left out.
            if (row.top < 69 + b || row.bottom > 149 + b) continue;
            float middle = (row.top + row.bottom) / 2;
            // The delete square lies inside the row's copy area and is listed ahead of it, so a
            // search that stops at the first match finds the square.
            areas.push_back(area(row.right - 22, middle - 9, row.right - 4, middle + 9, HitTag::ClipboardDelete, row.index));
            areas.push_back(area(row.left, row.top, row.right, row.bottom, HitTag::ClipboardCopy, row.index));
        }
        break;
    case ShelfTab::Files:
        if (in.files > 0) areas.push_back(area(396, t, 442, t + 20, HitTag::ShelfClear));
        for (const ShelfRow& row : shelf_file_rows(in.files, in.files_scroll, in.style)) {
            if (row.left < 97 || row.right > 443) continue;
            areas.push_back(area(row.right - 15, row.top + 1, row.right - 1, row.top + 15, HitTag::ShelfRemove, row.index));
            areas.push_back(area(row.left, row.top, row.right, row.bottom, HitTag::ShelfFile, row.index));
        }
        break;
    }
    return areas;
}

// The last tile has no gap after it, hence the 10, and the strip is 344 wide. Six files give 420 -
// 10 - 344 = 66, which brings the last tile's right edge to 442.
float shelf_files_scroll_max(size_t count) { return std::max(0.0f, static_cast<float>(count) * 70 - 10 - 344); }
// Three rows fit. The count becomes a float before the subtraction, because an unsigned one would
// wrap below three.
float clipboard_scroll_max(size_t count) { return std::max(0.0f, (static_cast<float>(count) - 3) * 26); }

std::optional<float> shelf_wheel_target(ShelfTab tab, size_t count, float target, float delta) {
    // A notch is 120 and positive when turned up, so the sign is flipped: -120 over six files
    // moves a target of 0 by 70, clamped to 66.
    float notches = delta / -120.0f;
    switch (tab) {
    case ShelfTab::Clipboard: {
        float most = clipboard_scroll_max(count);
        if (most <= 0) return std::nullopt;
        return std::clamp(target + notches * 26, 0.0f, most);
    }
    case ShelfTab::Files: {
        float most = shelf_files_scroll_max(count);
        if (most <= 0) return std::nullopt;
        return std::clamp(target + notches * 70, 0.0f, most);
    }
    case ShelfTab::Note: return std::nullopt;
    }
    return std::nullopt;
}

std::string clip_age_text(int64_t seconds, UiLanguage language) {
    bool fa = language == UiLanguage::Persian;
    // A clip stamped later than the present clock gives a negative age, which reads as "now".
    seconds = std::max<int64_t>(seconds, 0);
    if (seconds < 60) return fa ? "الان" : "now";
    if (seconds < 3600) return std::to_string(seconds / 60) + (fa ? " د" : "m");
    if (seconds < 86400) return std::to_string(seconds / 3600) + (fa ? " س" : "h");
    return std::to_string(seconds / 86400) + (fa ? " روز" : "d");
}

namespace {

// The last `count` characters of UTF-8 text (all of it when it has fewer).
std::string_view utf8_suffix_chars(std::string_view text, size_t count) {
    size_t start = text.size();
    for (size_t taken = 0; start > 0 && taken < count; ++taken) {
        // Steps onto the character's last byte, then back over its continuation bytes: one
        // character from the end of "aé" starts at byte 1, not 2.
        --start;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    }
    return text.substr(start);
}

} // namespace

std::string note_shown_text(std::string_view note, NoteEnd end) {
    std::vector<std::string_view> lines;
    std::string_view rest = note;
    while (lines.size() < NOTE_SHOWN_LINES) {
        // From the end, lines are collected last first and reversed afterwards. A note ending in a
        // line break gives an empty last line, so the line being typed on is shown.
        size_t at = end == NoteEnd::Start ? rest.find('\n') : rest.rfind('\n');
        if (at == std::string_view::npos) {
            lines.push_back(rest);
            break;
        }
        if (end == NoteEnd::Start) {
            lines.push_back(rest.substr(0, at));
            rest.remove_prefix(at + 1);
        } else {
            lines.push_back(rest.substr(at + 1));
            rest = rest.substr(0, at);
        }
    }
    if (end == NoteEnd::End) std::reverse(lines.begin(), lines.end());
    std::string shown;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        line = end == NoteEnd::Start ? utf8_prefix_chars(line, NOTE_SHOWN_CHARS)
                                     : utf8_suffix_chars(line, NOTE_SHOWN_CHARS);
        if (i > 0) shown += '\n';
        shown += line;
    }
    return shown;
}

NoteTyping type_note_unit(std::string& note, char16_t unit, std::optional<char16_t>& pending,
                          const std::function<std::optional<std::string>()>& paste) {
    switch (classify_input_unit(unit)) {
    case InputKey::Backspace: remove_last_char(note); break;
    case InputKey::Enter: note += '\n'; break;
    case InputKey::Paste:
        if (auto pasted = paste ? paste() : std::nullopt) {
            std::string text = replace_all(std::move(*pasted), "\r\n", "\n");
            // A note written by hand may already exceed NOTE_LIMIT; the min keeps the unsigned
            // subtraction from wrapping. 39,990 characters leave room for 10, and 41,000 for none.
            size_t room = NOTE_LIMIT - std::min(NOTE_LIMIT, utf8_char_count(note));
            note += utf8_prefix_chars(text, room);
        }
        break;
    case InputKey::Escape: return NoteTyping::Finish;
    case InputKey::Ignored: break;
    case InputKey::Text: type_input_unit(note, unit, pending, NOTE_TYPING_LIMIT); break;
    }
    return NoteTyping::Redraw;
}

} // namespace orlu

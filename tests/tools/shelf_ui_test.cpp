#include "tools/shelf_ui.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "tools/shelf.h"

namespace orlu {
namespace {

TEST(ShelfLayout, FileTilesScrollSidewaysAndOnlyWholeOnesAreHit) {
    EXPECT_EQ(shelf_file_rows(5, 0, IslandStyle::Attached).size(), 5u);
    EXPECT_FLOAT_EQ(shelf_files_scroll_max(5), 0) << "five tiles fit: the wheel turns the page";
    EXPECT_FLOAT_EQ(shelf_files_scroll_max(6), 66);
    EXPECT_FALSE(shelf_wheel_target(ShelfTab::Files, 5, 0, -120));
    EXPECT_EQ(shelf_wheel_target(ShelfTab::Files, 6, 0, -120), 66.0f);
    EXPECT_EQ(shelf_wheel_target(ShelfTab::Files, 6, 66, 120), 0.0f);

    auto rows = shelf_file_rows(8, 40, IslandStyle::Floating);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_FLOAT_EQ(rows[0].left, 58);
    EXPECT_FLOAT_EQ(rows[0].top, 76);
    ShelfLayoutInputs in{ShelfTab::Files, IslandStyle::Floating, 8, 0, 40, 0};
    auto areas = shelf_hit_regions(in);
    // Three tabs, Clear, then two areas for each tile wholly inside x 97..443 (tiles 1..4).
    ASSERT_EQ(areas.size(), 3u + 1 + 2 * 4);
    EXPECT_EQ(areas[3].target.tag, HitTag::ShelfClear);
    EXPECT_EQ(areas[4].target.tag, HitTag::ShelfRemove);
    EXPECT_EQ(areas[4].target.index, 1u);
    EXPECT_EQ(find_hot_area(areas, 150, 120).tag, HitTag::ShelfFile);
    EXPECT_EQ(find_hot_area(areas, 200, 56).index, 1u) << "the tab row";
}

TEST(ShelfLayout, ClipboardRowsAndTheirButtons) {
    EXPECT_FLOAT_EQ(clipboard_scroll_max(3), 0);
    EXPECT_FLOAT_EQ(clipboard_scroll_max(5), 52);
    EXPECT_EQ(shelf_wheel_target(ShelfTab::Clipboard, 5, 40, -120), 52.0f);
    EXPECT_FALSE(shelf_wheel_target(ShelfTab::Note, 5, 0, -120));

    auto rows = clipboard_rows(6, 13, IslandStyle::Attached);
    ASSERT_EQ(rows.size(), 4u); // tops 57, 83, 109, 135
    EXPECT_FLOAT_EQ(rows[0].top, 57);
    ShelfLayoutInputs in{ShelfTab::Clipboard, IslandStyle::Attached, 0, 6, 0, 13};
    auto areas = shelf_hit_regions(in);
    // The half-scrolled rows (57 and 135) get no area.
    ASSERT_EQ(areas.size(), 3u + 1 + 2 * 2);
    EXPECT_EQ(areas[4].target.tag, HitTag::ClipboardDelete);
    EXPECT_EQ(areas[4].target.index, 1u);
    EXPECT_EQ(find_hot_area(areas, 430, 94.5f).tag, HitTag::ClipboardDelete);
    EXPECT_EQ(find_hot_area(areas, 200, 94.5f).tag, HitTag::ClipboardCopy);

    ShelfLayoutInputs empty{ShelfTab::Clipboard, IslandStyle::Attached, 0, 0, 0, 0};
    EXPECT_EQ(shelf_hit_regions(empty).size(), 3u) << "no Clear on an empty list";
    ShelfLayoutInputs note{ShelfTab::Note, IslandStyle::Attached, 4, 4, 0, 0};
    auto note_areas = shelf_hit_regions(note);
    ASSERT_EQ(note_areas.size(), 4u);
    EXPECT_EQ(note_areas[3].target.tag, HitTag::NoteBox);
}

TEST(ShelfLayout, ClipAges) {
    struct Case {
        int64_t seconds;
        const char* en;
        const char* fa;
    };
    const Case CASES[] = {{-5, "now", "الان"},   {59, "now", "الان"},      {60, "1m", "1 د"},
                          {3599, "59m", "59 د"}, {3600, "1h", "1 س"},      {86399, "23h", "23 س"},
                          {86400, "1d", "1 روز"}, {10 * 86400, "10d", "10 روز"}};
    for (const Case& c : CASES) {
        EXPECT_EQ(clip_age_text(c.seconds, UiLanguage::English), c.en) << c.seconds;
        EXPECT_EQ(clip_age_text(c.seconds, UiLanguage::Persian), c.fa) << c.seconds;
    }
}

TEST(NoteTyping, LimitPasteAndSurrogates) {
    std::string note(4000, 'n');
    std::optional<char16_t> pending;
    auto paste = [] { return std::optional<std::string>("a\r\nb"); };
    type_note_unit(note, u'x', pending, paste);
    EXPECT_EQ(note.size(), 4000u) << "a full note takes no typed character";
    type_note_unit(note, 22, pending, paste);
    EXPECT_EQ(note.substr(4000), "a\nb") << "but takes a paste";
    auto big = [] { return std::optional<std::string>(std::string(30000, 'p') + "\xD8\xB3"); };
    type_note_unit(note, 22, pending, big);
    type_note_unit(note, 22, pending, big);
    EXPECT_EQ(utf8_char_count(note), NOTE_LIMIT) << "pastes stop at the note's limit";

    note.clear();
    type_note_unit(note, 13, pending, paste);
    type_note_unit(note, 0xD83D, pending, paste);
    type_note_unit(note, 0xDE00, pending, paste);
    EXPECT_EQ(note, "\n\xF0\x9F\x98\x80");
    type_note_unit(note, 8, pending, paste);
    EXPECT_EQ(note, "\n");
    type_note_unit(note, 0xDE00, pending, paste);
    EXPECT_EQ(note, "\n") << "a lone low surrogate adds nothing";
    EXPECT_EQ(type_note_unit(note, 27, pending, paste), NoteTyping::Finish);
    auto none = [] { return std::optional<std::string>(); };
    type_note_unit(note, 22, pending, none);
    EXPECT_EQ(note, "\n") << "private or no clipboard text pastes nothing";
}

// What the note box lays out of a note: the whole of one that fits, else at most eight lines
// from the end shown (the start at rest, the end while typing), each held to what the box
// could ever wrap into view, cut between characters.
TEST(NoteBox, OnlyWhatTheBoxCanShowIsLaidOut) {
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + (i < 39 ? "\n" : "");
    std::string letter = "\xD8\xB3"; // two bytes
    std::string one_line;
    for (size_t i = 0; i < 20000; ++i) one_line += i == 0 ? "A" : i == 19999 ? "Z" : letter;
    auto repeated = [](const std::string& unit, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) text += unit;
        return text;
    };
    struct Case {
        const char* name;
        std::string note;
        NoteEnd end;
        std::string shown;
    };
    const Case cases[] = {
        {"empty", "", NoteEnd::Start, ""},
        {"a short note, at rest", "two\nlines", NoteEnd::Start, "two\nlines"},
        {"a short note, typed into", "two\nlines\n", NoteEnd::End, "two\nlines\n"},
        {"many lines, at rest", lines, NoteEnd::Start,
         "line 0\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7"},
        {"many lines, typed into", lines, NoteEnd::End,
         "line 32\nline 33\nline 34\nline 35\nline 36\nline 37\nline 38\nline 39"},
        {"a new last line being typed", lines + "\n", NoteEnd::End,
         "line 33\nline 34\nline 35\nline 36\nline 37\nline 38\nline 39\n"},
        {"one long line, at rest", one_line, NoteEnd::Start, "A" + repeated(letter, NOTE_SHOWN_CHARS - 1)},
        {"one long line, typed into", one_line, NoteEnd::End, repeated(letter, NOTE_SHOWN_CHARS - 1) + "Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(note_shown_text(c.note, c.end), c.shown) << c.name;
}

} // namespace
} // namespace orlu

/*
 * Checks how the shelf, the clipboard history and the note are stored, and the rules for what
 * enters the two lists. The storage tests point APPDATA at a temporary folder, then either write
 * raw bytes and load them or save and compare the bytes, so the file format is pinned from both
 * sides. The list tests work on plain vectors with times passed in and touch no files. The path
 * tests look only at the spelling of a path.
 */
#include "tools/shelf.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "core/text.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "tools/data_files.h"

namespace orlu {
namespace {

class ShelfFiles : public ::testing::Test {
protected:
    TempDir appdata;
    // Declared after `appdata` because its initializer needs that folder's path; members are built
    // in order of declaration.
    ScopedEnv env{"APPDATA", path_to_utf8(appdata.path())};
    std::filesystem::path file(std::string_view name) const { return appdata.path() / "Orlu" / name; }
    void put(std::string_view name, std::string_view bytes) { ASSERT_TRUE(write_file_atomic(file(name), bytes)); }
    // The marker keeps a deleted file apart from an empty one, a difference the saving tests rely
    // on.
    std::string read(std::string_view name) const { return read_file_bytes(file(name)).value_or("<missing>"); }
};

// Nine lines give six items. A line needs a string under `p` or it is skipped, but a bad or
// missing time only turns into 0. So 1.5, "9" and 2^64 - 1, which does not fit a signed 64-bit
// time, give 0, while -20 is kept and the unknown key `x` is ignored.
TEST_F(ShelfFiles, ShelfLinesReadLeniently) {
    put("shelf.txt", "{\"p\":\"C:\\\\a.txt\",\"t\":1700000000}\n"
                     "{\"p\":\"C:\\\\b.txt\",\"t\":1.5}\n"
                     "{\"p\":\"C:\\\\c.txt\"}\n"
                     "{\"t\":5}\n"
                     "{\"p\":7,\"t\":5}\n"
                     "[1]\n"
                     "{\"p\":\"C:\\\\d.txt\",\"t\":-20,\"x\":1}\n"
                     "{\"p\":\"C:\\\\e.txt\",\"t\":18446744073709551615}\n"
                     "{\"p\":\"C:\\\\f.txt\",\"t\":\"9\"}\n");
    std::vector<ShelfItem> items = load_shelf();
    struct Want {
        const char* path;
        int64_t t;
    };
    const Want WANT[] = {{"C:\\a.txt", 1700000000}, {"C:\\b.txt", 0}, {"C:\\c.txt", 0},
                         {"C:\\d.txt", -20},        {"C:\\e.txt", 0}, {"C:\\f.txt", 0}};
    // Stops the test on a wrong count, since the loop below uses the index of `items` to read
    // `WANT`.
    ASSERT_EQ(items.size(), std::size(WANT));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].path, WANT[i].path);
        EXPECT_EQ(items[i].t, WANT[i].t) << WANT[i].path;
    }
}

TEST_F(ShelfFiles, FilesAreWrittenByteForByte) {
    std::vector<ShelfItem> shelf{{"C:\\Users\\me\\\"q\".txt", 1700000001}, {"D:\\نقشه.pdf", 2}};
    save_shelf(shelf);
    // Backslashes and quotes are escaped, but Persian letters stay as plain UTF-8, and each entry
    // ends with a single LF.
    EXPECT_EQ(read("shelf.txt"), "{\"p\":\"C:\\\\Users\\\\me\\\\\\\"q\\\".txt\",\"t\":1700000001}\n"
                                 "{\"p\":\"D:\\\\نقشه.pdf\",\"t\":2}\n");
    EXPECT_EQ(load_shelf().size(), 2u);

    std::vector<ClipItem> history{{"line\none\ttab\x01", 9}};
    save_clipboard_history(history, true);
    EXPECT_EQ(read("clipboard.txt"), "{\"x\":\"line\\none\\ttab\\u0001\",\"t\":9}\n");
    ASSERT_EQ(load_clipboard_history().size(), 1u);
    EXPECT_EQ(load_clipboard_history()[0].text, history[0].text);

    save_clipboard_history(history, false);
    EXPECT_EQ(read("clipboard.txt"), "<missing>") << "not keeping the history deletes its file";
    save_clipboard_history(history, false); // a missing file is no error

    // An empty shelf leaves an empty file behind, unlike the history above, whose file is deleted
    // when it is not kept.
    save_shelf({});
    EXPECT_EQ(read("shelf.txt"), "");
}

// A missing file reads as an empty note. A byte order mark counts as part of the text and is
// neither stripped on reading nor added on saving.
TEST_F(ShelfFiles, TheNoteKeepsItsTextAsItIs) {
    EXPECT_EQ(load_note(), "");
    put("note.txt", "\xEF\xBB\xBFtwo\nlines");
    EXPECT_EQ(load_note(), "\xEF\xBB\xBFtwo\nlines");
    save_note("new\nnote");
    EXPECT_EQ(read("note.txt"), "new\nnote");
}

// Entries longer than the island ever writes (a file edited by hand or by another program)
// could not be drawn; they are held to the limits of the inputs when read.
TEST_F(ShelfFiles, LongEntriesAreHeldToTheInputsLimitsWhenRead) {
    auto path_line = [](const std::string& path) { return dump_compact(shelf_item_json({path, 1})) + "\n"; };
    // The prefix "C:\" is three units long, so this path has exactly `SHELF_PATH_LIMIT` units and
    // is still accepted.
    std::string longest = "C:\\" + std::string(SHELF_PATH_LIMIT - 3, 'd');
    std::string emoji = "\xF0\x9F\x98\x80"; // two UTF-16 units
    // 3 + (limit - 4) + 2 is one unit over the limit, although the path has only as many
    // characters as the limit allows. It would slip through if characters were counted instead of
    // UTF-16 units.
    std::string over_in_units = "C:\\" + std::string(SHELF_PATH_LIMIT - 4, 'd') + emoji;
    put("shelf.txt", path_line(longest) + path_line(longest + "d") + path_line(over_in_units) + path_line("C:\\a.txt"));
    std::vector<ShelfItem> shelf = load_shelf();
    ASSERT_EQ(shelf.size(), 2u) << "a path no file can have is passed over, not cut into another path";
    EXPECT_EQ(shelf[0].path, longest);
    EXPECT_EQ(shelf[1].path, "C:\\a.txt");

    std::string seen = "\xD8\xB3";
    std::string clip;
    for (int i = 0; i < 50000; ++i) clip += seen;
    put("clipboard.txt", dump_compact(clipboard_item_json({clip, 3})) + "\n" +
                             dump_compact(clipboard_item_json({"short", 4})) + "\n");
    std::vector<ClipItem> history = load_clipboard_history();
    ASSERT_EQ(history.size(), 2u);
    // The letter takes two bytes but one UTF-16 unit, so the limit in units is twice that in
    // bytes. Unlike a path, a clip that is too long is shortened and keeps its time.
    EXPECT_EQ(history[0].text, clip.substr(0, 2 * CLIP_TEXT_LIMIT)) << "cut between two characters";
    EXPECT_EQ(history[0].t, 3);
    EXPECT_EQ(history[1].text, "short");

}

// A note longer than a paste can make it (written by hand) is read whole and saved whole.
TEST_F(ShelfFiles, ALongNoteSurvivesBeingReadAndSaved) {
    std::string note = "\xD8\xB3 " + std::string(NOTE_LIMIT + 20000, 'n') + "\nend";
    put("note.txt", note);
    EXPECT_EQ(load_note(), note);
    // If loading cut the text, saving it again would destroy the rest of the user's file.
    save_note(load_note());
    EXPECT_EQ(read("note.txt"), note);
}

TEST(ClipHistory, CapturesFollowTheRules) {
    std::vector<ClipItem> history;
    EXPECT_TRUE(record_clip(history, "  first\r\n\r\n", 10, 10));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].text, "  first") << "trailing CR and LF go, leading blanks stay";

    // Text made only of blanks and line ends is not recorded.
    EXPECT_FALSE(record_clip(history, " \r\n\t ", 11, 10));
    // A capture over 20000 characters is refused whole, not cut to fit as happens when the file is
    // read.
    EXPECT_FALSE(record_clip(history, std::string(20001, 'a'), 11, 10));
    EXPECT_TRUE(record_clip(history, std::string(20000, 'a'), 11, 10));
    EXPECT_TRUE(record_clip(history, "first", 12, 10)) << "not equal: the blanks differ";
    EXPECT_TRUE(record_clip(history, "  first", 13, 10));
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].text, "  first");
    EXPECT_EQ(history[0].t, 13) << "the same text twice keeps one entry, at the top, with the newer time";

    // Three entries and ten captures make thirteen, so keeping ten pushes out all three older
    // ones.
    for (int i = 0; i < 10; ++i) record_clip(history, "clip " + std::to_string(i), 20 + i, 10);
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front().text, "clip 9");
    EXPECT_EQ(history.back().text, "clip 0") << "the eleventh capture drops the oldest";
}

TEST(ClipHistory, KeepCountsFollowTheSetting) {
    EXPECT_EQ(clip_keep_count(ClipKeep::Keep10), 10u);
    EXPECT_EQ(clip_keep_count(ClipKeep::Keep25), 25u);
    EXPECT_EQ(clip_keep_count(ClipKeep::Keep50), 50u);
}

TEST(ShelfDrops, NewPathsGoOnTopInDropOrderOncePerPathAnyCase) {
    std::vector<ShelfItem> shelf{{"C:\\Docs\\Report.PDF", 1}};
    std::vector<std::string> paths{"c:\\docs\\report.pdf", "C:\\a.txt", "C:\\b.txt", "C:\\A.TXT"};
    // Two are added: b.txt and one spelling of a.txt. The report is already on the shelf in
    // another case, so it is not counted and the shelf keeps its own spelling.
    EXPECT_EQ(add_dropped_paths(shelf, paths, 50), 2u);
    ASSERT_EQ(shelf.size(), 3u);
    // The drop is walked from its end: of two spellings in one drop the later one stays.
    EXPECT_EQ(shelf[0].path, "C:\\b.txt");
    EXPECT_EQ(shelf[1].path, "C:\\A.TXT");
    EXPECT_EQ(shelf[2].path, "C:\\Docs\\Report.PDF");
    EXPECT_EQ(shelf[0].t, 50);

    std::vector<std::string> again{"C:\\DOCS\\report.pdf"};
    EXPECT_EQ(add_dropped_paths(shelf, again, 60), 0u);

    std::vector<ShelfItem> empty;
    std::vector<std::string> seventy;
    for (int i = 0; i < 70; ++i) seventy.push_back("C:\\f" + std::to_string(i));
    // The return value counts the paths added before the list is trimmed, so it can exceed
    // `SHELF_LIMIT`. Walking from the end puts f0 on top last, and trimming the bottom then drops
    // f60 to f69.
    EXPECT_EQ(add_dropped_paths(empty, seventy, 1), 70u);
    ASSERT_EQ(empty.size(), SHELF_LIMIT);
    EXPECT_EQ(empty.front().path, "C:\\f0");
    EXPECT_EQ(empty.back().path, "C:\\f59") << "seventy dropped keep the first sixty";
}

TEST(ShelfPaths, NamesAndNetworkPaths) {
    struct Case {
        const char* path;
        const char* name;
        bool unc;
    };
    const Case CASES[] = {
        {"C:\\Users\\me\\a.txt", "a.txt", false},  {"C:\\Users\\me\\folder\\", "folder", false},
        {"C:\\", "C:\\", false},                    {"/home/x/b.md", "b.md", false},
        {"\\\\server\\share\\c.doc", "c.doc", true}, {"//server/share", "share", true},
        {"\\\\?\\C:\\long\\d.txt", "d.txt", false},  {"\\\\?\\UNC\\server\\share\\e", "e", true},
        {"plain", "plain", false},
    };
    for (const Case& c : CASES) {
        EXPECT_EQ(path_file_name(c.path), c.name) << c.path;
        EXPECT_EQ(is_unc_path(c.path), c.unc) << c.path;
    }
}

// Paths another program names for the shelf: device names are not files in any component,
// a network path is taken without a look (the look could hold the UI thread for seconds),
// and a local one when it exists.
TEST(ShelfPaths, OtherProgramsPathsAreChecked) {
    using enum ShelfPathCheck;
    struct Case {
        const char* path;
        ShelfPathCheck check;
    };
    const Case CASES[] = {
        {"CON", Refuse},
        {"NUL", Refuse},
        {"COM1", Refuse},
        {"LPT1", Refuse},
        {"CONIN$", Refuse},
        {"C:\\users\\me\\Desktop\\CON", Refuse},
        {"C:\\users\\me\\Desktop\\nul.txt", Refuse},
        {"C:\\a\\Com9.tar.gz", Refuse},
        {"C:\\a\\lpt1 \\b.txt", Refuse},
        {"C:\\a\\aux:stream", Refuse},
        {"C:\\a\\conout$", Refuse},
        {"C:\\a\\COM\u00B9", Refuse},
        {"C:/a/prn", Refuse},
        {"\\\\server\\share\\CON", Refuse},
        {"\\\\?\\UNC\\server\\share\\NUL", Refuse},
        {"\\\\.\\PhysicalDrive0", Refuse},
        {"\\\\.\\C:\\a.txt", Refuse},
        {"\\\\?\\GLOBALROOT\\Device\\Null", Refuse},
        {"relative\\a.txt", Refuse},
        {"C:a.txt", Refuse},
        {"", Refuse},
        {"\\\\server\\share\\c.doc", TakeAsItIs},
        {"//server/share/c.doc", TakeAsItIs},
        {"\\\\?\\UNC\\server\\share\\e", TakeAsItIs},
        {"C:\\Users\\me\\a.txt", TakeIfFound},
        {"c:/Users/me/a.txt", TakeIfFound},
        {"\\\\?\\C:\\long\\d.txt", TakeIfFound},
        {"C:\\a\\CONSOLE.txt", TakeIfFound},
        {"C:\\a\\COM10", TakeIfFound},
        {"C:\\a\\LPT", TakeIfFound},
        {"C:\\a\\con-notes.txt", TakeIfFound},
        {"C:\\a\\NULL", TakeIfFound},
        {"C:\\a\\icon.png", TakeIfFound},
        {"Z:\\tmp\\COMa", TakeIfFound},
    };
    // The test creates none of these files, so the verdict comes from the spelling alone;
    // `TakeIfFound` does not mean that the file exists.
    for (const Case& c : CASES) EXPECT_EQ(shelf_path_check(c.path), c.check) << c.path;
}

} // namespace
} // namespace orlu

#include "tools/data_files.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace orlu {
namespace {

// A data folder of its own: APPDATA points into a fresh folder.
class DataFiles : public ::testing::Test {
protected:
    TempDir appdata;
    ScopedEnv env{"APPDATA", path_to_utf8(appdata.path())};
    std::filesystem::path folder() const { return appdata.path() / "Orlu"; }
    void put(std::string_view name, std::string_view bytes) { ASSERT_TRUE(write_file_atomic(folder() / name, bytes)); }
};

TEST_F(DataFiles, JsonLinesKeepEveryLineThatParses) {
    put("shelf.txt", "{\"path\":\"C:\\\\a.txt\",\"t\":1700000000}\r\n"
                     "\n"
                     "plain words\n"
                     "  [5]  ");
    auto values = load_json_lines("shelf.txt");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(dump_compact(values[0]), R"json({"path":"C:\\a.txt","t":1700000000})json");
    EXPECT_EQ(dump_compact(values[1]), "[5]");

    // Keys keep the file's order; a first line behind a byte-order mark does not parse.
    put("clipboard.txt", "\xEF\xBB\xBF{\"text\":\"lost\",\"t\":1}\n{\"t\":2,\"text\":\"kept\"}\n");
    values = load_json_lines("clipboard.txt");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(dump_compact(values[0]), R"json({"t":2,"text":"kept"})json");

    EXPECT_TRUE(load_json_lines("missing.txt").empty());
}

TEST_F(DataFiles, ReadingSkipsLeadingByteOrderMarksOnly) {
    put("todo.txt", "\xEF\xBB\xBF\xEF\xBB\xBF" "a\xEF\xBB\xBF\nb\n");
    EXPECT_EQ(read_data_file("todo.txt"), "a\xEF\xBB\xBF\nb\n");
    EXPECT_EQ(read_data_file("missing.txt"), "");
}

TEST_F(DataFiles, OneBadByteDoesNotEmptyTheFile) {
    put("todo.txt", "[ ] milk\n[x] caf\xE9\n[ ] bread\n");
    EXPECT_EQ(read_data_file("todo.txt"), "[ ] milk\n[x] caf\xEF\xBF\xBD\n[ ] bread\n");
    put("shelf.txt", "{\"path\":\"a\xFF\",\"t\":1}\n{\"path\":\"b\",\"t\":2}\n");
    auto values = load_json_lines("shelf.txt");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(json_string(values[1], "path").value_or(""), "b");
}

TEST_F(DataFiles, WritingReplacesTheWholeFileAndCreatesTheFolder) {
    ASSERT_FALSE(std::filesystem::exists(folder()));
    ASSERT_TRUE(write_data_file("water.txt", "2025-03-07\n750\n"));
    ASSERT_TRUE(write_data_file("water.txt", "2025-03-08\n0\n"));
    EXPECT_EQ(read_file_bytes(folder() / "water.txt").value_or(""), "2025-03-08\n0\n");
    EXPECT_EQ(data_file_path("water.txt"), folder() / "water.txt");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder())) ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left beside it";
}

TEST(DataFilesWithoutAppData, UseOrluUnderTheWorkingFolder) {
    TempDir work;
    ScopedEnv env("APPDATA", std::nullopt);
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    EXPECT_EQ(data_file_path("todo.txt"), std::filesystem::path(".") / "Orlu" / "todo.txt");
    bool written = write_data_file("todo.txt", "[ ] call\n");
    std::string read = read_data_file("todo.txt");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(written);
    EXPECT_EQ(read, "[ ] call\n");
    EXPECT_EQ(read_file_bytes(work.path() / "Orlu" / "todo.txt").value_or(""), "[ ] call\n");
}

TEST(FindKeyValue, FirstMatchingLineWins) {
    struct Case {
        std::string_view text;
        std::string_view key;
        std::optional<std::string> value;
    } cases[] = {
        {"  date =  2025-03-07  \r\ndate=2025-03-08\n", "date", "2025-03-07"},
        {"ml=\n", "ml", ""},
        {"ml 250\nml=300", "ml", "300"},
        {"ml 250\n", "ml", std::nullopt},
        {"ML=1\nml2=2\n", "ml", std::nullopt},
        {"note=a=b\n", "note", "a=b"},
        {"", "date", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(find_key_value(c.text, c.key), c.value) << c.text;
}

TEST(LineCursor, SplitsAtLineFeeds) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"", {}},
        {"a\n", {"a"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\n\n", {"a\rb", ""}},
        {"x\r", {"x\r"}},
    };
    for (const Case& c : cases) {
        LineCursor cursor(c.text);
        std::vector<std::string_view> lines;
        while (auto line = cursor.next_line()) lines.push_back(*line);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(TodayIsoDate, ComesFromTheClockZeroPadded) {
    FakeClock clock;
    set_clock(&clock);
    clock.local = LocalTime{2025, 3, 7};
    EXPECT_EQ(today_iso_date(), "2025-03-07");
    clock.local = LocalTime{999, 1, 1};
    EXPECT_EQ(today_iso_date(), "0999-01-01");
    clock.local = LocalTime{12345, 12, 31};
    EXPECT_EQ(today_iso_date(), "12345-12-31");
    set_clock(nullptr);
}

} // namespace
} // namespace orlu

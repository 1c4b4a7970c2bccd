#include "tools/todo.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace orlu {
namespace {

TEST(TodoFile, MarkedLinesWithTextAreItemsInEveryHandWrittenForm) {
    struct Case {
        const char* line;
        bool item;
        const char* text;
        bool done;
    };
    const Case CASES[] = {
        {"[x] buy milk", true, "buy milk", true},
        {"[ ]   indented  \t", true, "  indented", false},
        {"[ ]    ", false, "", false},
        {"- [ ] dash first", false, "", false},
        {"[X] buy bread", true, "buy bread", true},
        {"[x]no blank", true, "no blank", true},
        {"[ ]no blank", true, "no blank", false},
        {" \t[X] mark indented", true, "mark indented", true},
        {"[v] other mark", false, "", false},
        {"[x] \xC2\xA0", false, "", false}, // only white space (a no-break space)
        {"[ ] سه‌شنبه خرید", true, "سه‌شنبه خرید", false},
    };
    for (const Case& c : CASES) {
        auto items = parse_todos(c.line);
        ASSERT_EQ(items.size(), c.item ? 1u : 0u) << c.line;
        if (!c.item) continue;
        EXPECT_EQ(items[0].text, c.text);
        EXPECT_EQ(items[0].done, c.done);
    }
    auto three = parse_todos("[x] done thing\r\n[ ]   \n-[ ] dash\n");
    ASSERT_EQ(three.size(), 1u);
    EXPECT_TRUE(three[0].done);
}

TEST(TodoFile, LinesRoundTripAndLineBreaksBecomeBlanks) {
    std::vector<TodoItem> items{{"two\nlines", false}, {"kept\r", true}};
    EXPECT_EQ(todos_file_text(items), "[ ] two lines\n[x] kept\r\n");
    EXPECT_EQ(todos_file_text({}), "");

    TempDir appdata;
    ScopedEnv env{"APPDATA", path_to_utf8(appdata.path())};
    EXPECT_TRUE(load_todos().empty());
    save_todos(items);
    EXPECT_EQ(read_file_bytes(appdata.path() / "Orlu" / "todo.txt").value_or(""), "[ ] two lines\n[x] kept\r\n");
    auto loaded = load_todos();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].text, "two lines");
    EXPECT_EQ(loaded[1].text, "kept") << "the CR before the line's end goes with it";
}

// A list written by hand: whatever is no item stays where it was through the saves, and
// the items in other forms are read as items and written back in the island's form.
TEST(TodoFile, HandWrittenLinesSurviveEverySave) {
    TempDir appdata;
    ScopedEnv env{"APPDATA", path_to_utf8(appdata.path())};
    auto file = appdata.path() / "Orlu" / "todo.txt";
    ASSERT_TRUE(write_file_atomic(file, "# groceries\r\n"
                                        "[X] buy bread\n"
                                        "[x]eggs\n"
                                        "- milk\n"
                                        "\n"
                                        "[ ] call home\n"
                                        "notes: ring after six"));
    std::vector<TodoItem> items = load_todos();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "buy bread");
    EXPECT_TRUE(items[0].done);
    EXPECT_EQ(items[1].text, "eggs");
    EXPECT_EQ(items[2].text, "call home");

    save_todos(items);
    EXPECT_EQ(read_file_bytes(file).value_or(""), "# groceries\n"
                                                  "[x] buy bread\n"
                                                  "[x] eggs\n"
                                                  "- milk\n"
                                                  "\n"
                                                  "[ ] call home\n"
                                                  "notes: ring after six\n");

    // One item deleted, one ticked, one added, as the page does it.
    items.erase(items.begin());
    items[1].done = true;
    items.push_back({"water plants", false});
    save_todos(items);
    EXPECT_EQ(read_file_bytes(file).value_or(""), "# groceries\n"
                                                  "[x] eggs\n"
                                                  "- milk\n"
                                                  "\n"
                                                  "[x] call home\n"
                                                  "notes: ring after six\n"
                                                  "[ ] water plants\n");

    // A line added by hand while the island runs is kept at the next save too.
    ASSERT_TRUE(write_file_atomic(file, read_file_bytes(file).value_or("") + "ask about the car\n"));
    items.pop_back();
    save_todos(items);
    EXPECT_EQ(read_file_bytes(file).value_or(""), "# groceries\n"
                                                  "[x] eggs\n"
                                                  "- milk\n"
                                                  "\n"
                                                  "[x] call home\n"
                                                  "notes: ring after six\n"
                                                  "ask about the car\n");
}

// Items far longer than any the island makes, written by hand, are read whole: ticking another
// item rewrites the file with every byte of them.
TEST(TodoFile, LongHandWrittenItemsSurviveTickingAnother) {
    TempDir appdata;
    ScopedEnv env{"APPDATA", path_to_utf8(appdata.path())};
    std::string seen = "\xD8\xB3"; // a two-byte letter
    std::string file;
    for (char mark : {' ', 'x', ' ', ' '}) {
        std::string long_text;
        for (size_t i = 0; i < TODO_TEXT_LIMIT; ++i) long_text += seen;
        long_text += "  ";
        long_text += std::string(90000, mark == 'x' ? 'x' : 'z');
        file += std::string("[") + mark + "] " + long_text + "\n";
    }
    file += "[ ] short\n";
    auto path = appdata.path() / "Orlu" / "todo.txt";
    ASSERT_TRUE(write_file_atomic(path, file));
    std::vector<TodoItem> items = load_todos();
    ASSERT_EQ(items.size(), 5u);
    items[4].done = true;
    save_todos(items);
    std::string expected = file;
    expected.replace(expected.size() - 10, 3, "[x]");
    EXPECT_EQ(read_file_bytes(path).value_or(""), expected);
}

TEST(TodoFile, ByteOrderMarksAreSkipped) {
    TempDir appdata;
    ScopedEnv env{"APPDATA", path_to_utf8(appdata.path())};
    ASSERT_TRUE(write_file_atomic(appdata.path() / "Orlu" / "todo.txt", "\xEF\xBB\xBF\xEF\xBB\xBF[x] first\n"));
    auto loaded = load_todos();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].text, "first");
}

} // namespace
} // namespace orlu

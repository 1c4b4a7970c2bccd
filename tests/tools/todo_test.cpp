#include "tools/todo.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace orlu {
namespace {

TEST(TodoFile, OnlyExactMarksWithTextAreItems) {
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
        {"[X] capital", false, "", false},
        {"[x]no blank", false, "", false},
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

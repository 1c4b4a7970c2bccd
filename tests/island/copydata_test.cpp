#include "island/copydata.h"

#include <gtest/gtest.h>

#include <string>

namespace orlu {
namespace {

TEST(CopyData, OnlyTheDocumentedTagsWithABoundedPayload) {
    const std::string big(65536, 'x');
    struct Case {
        uintptr_t tag;
        size_t size;
        bool data;
        CopyDataKind expected;
    };
    const Case cases[] = {
        {COPYDATA_EVENT, 65535, true, CopyDataKind::HookEvent},
        {COPYDATA_EVENT, 65536, true, CopyDataKind::Rejected},
        {COPYDATA_EVENT, 0, true, CopyDataKind::Rejected},
        {COPYDATA_EVENT, 10, false, CopyDataKind::Rejected},
        {COPYDATA_SHELF_PATHS, 1, true, CopyDataKind::ShelfPaths},
        {COPYDATA_SHELF_PATHS, 65536, true, CopyDataKind::Rejected},
        {0x4F524C52, 10, true, CopyDataKind::Rejected}, // the answer tag travels the other way
        {0, 10, true, CopyDataKind::Rejected},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify_copydata(c.tag, c.data ? big.data() : nullptr, c.size), c.expected) << c.tag << " " << c.size;
}

TEST(CopyData, ShelfPathsAreTrimmedLines) {
    EXPECT_EQ(split_shelf_paths("a\r\n\n b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split_shelf_paths("\n\n"), std::vector<std::string>{});
    EXPECT_EQ(split_shelf_paths("C:\\x\xff.txt"), (std::vector<std::string>{"C:\\x\xEF\xBF\xBD.txt"}));
}

TEST(CopyData, HookEventAnswers) {
    struct Case {
        const char* payload;
        bool taken;
        bool answer;
        bool offered;
    };
    const Case cases[] = {
        {"{not json", false, false, false}, // it may come from a child that waits: release it
        {R"json({"e":"Stop","ag":"claude"})json", false, true, true},
        {R"json({"e":"PermissionRequest","rh":1234})json", true, true, true},
        {R"json({"e":"PermissionRequest","rh":1234})json", false, false, true}, // busy or off: release it
        {R"json([1,2])json", false, true, true},
    };
    for (const Case& c : cases) {
        bool offered = false;
        bool answer = answer_hook_event(c.payload, [&](const Json&) {
            offered = true;
            return c.taken;
        });
        EXPECT_EQ(answer, c.answer) << c.payload;
        EXPECT_EQ(offered, c.offered) << c.payload;
    }
}

} // namespace
} // namespace orlu

#include "core/json.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(Json, StrictParseTakesExactlyOneValue) {
    struct Case {
        const char* text;
        bool parses;
    };
    const Case cases[] = {
        {R"({"a":1})", true},          {" [1,2] \n", true},         {"\xEF\xBB\xBF\xEF\xBB\xBF{}", true},
        {R"({"a":1} {"b":2})", false}, {"", false},                 {"{", false},
        {"nul", false},                {R"("text")", true},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_json(c.text).has_value(), c.parses) << c.text;
}

TEST(Json, NestingPastTheLimitIsRefused) {
    std::string ok(JSON_MAX_DEPTH, '[');
    ok += std::string(JSON_MAX_DEPTH, ']');
    EXPECT_TRUE(parse_json(ok).has_value());
    std::string deep(JSON_MAX_DEPTH + 1, '[');
    deep += std::string(JSON_MAX_DEPTH + 1, ']');
    EXPECT_FALSE(parse_json(deep).has_value());
    EXPECT_FALSE(parse_json(std::string(100000, '[')).has_value());
    // Brackets inside strings do not count.
    EXPECT_TRUE(parse_json("[\"" + std::string(500, '[') + "\"]").has_value());
}

TEST(Json, PrefixParseLeavesTheRest) {
    size_t consumed = 0;
    auto value = parse_json_prefix("\xEF\xBB\xBF{\"a\":[1]}  {\"b\":2}", &consumed);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(dump_compact(*value), R"({"a":[1]})");
    EXPECT_EQ(consumed, 12u);
    EXPECT_FALSE(parse_json_prefix("{oops").has_value());
}

TEST(Json, KeysKeepTheirOrderAndSwapRemoveMovesTheLastKey) {
    auto value = parse_json(R"({"z":1,"a":2,"m":3,"b":4})");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(dump_compact(*value), R"({"z":1,"a":2,"m":3,"b":4})");
    EXPECT_TRUE(remove_key_swap(*value, "a"));
    EXPECT_EQ(dump_compact(*value), R"({"z":1,"b":4,"m":3})");
    EXPECT_TRUE(remove_key_swap(*value, "m"));
    EXPECT_EQ(dump_compact(*value), R"({"z":1,"b":4})");
    EXPECT_FALSE(remove_key_swap(*value, "nope"));
    EXPECT_EQ(dump_pretty(*value), "{\n  \"z\": 1,\n  \"b\": 4\n}");
}

TEST(Json, InvalidUtf8IsReplacedWhenWritten) {
    Json value = Json::object();
    value["t"] = std::string("a\xFF" "b");
    EXPECT_EQ(dump_compact(value), "{\"t\":\"a\xEF\xBF\xBD" "b\"}");
}

} // namespace
} // namespace orlu

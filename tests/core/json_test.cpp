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

TEST(Json, NulByteIsNeverTheEndOfTheInput) {
    using namespace std::string_literals;
    const std::string cases[] = {
        "{\"a\":1}\0{\"keep\":\"this\"}"s, // the tail would be lost on a rewrite
        "{\"a\":1}\0"s,
        "\0"s,
        "[1,\0 2]"s,
        "\xEF\xBB\xBF{}\0"s,
    };
    for (const auto& text : cases) EXPECT_FALSE(parse_json(text).has_value()) << text.size();
    // An escaped NUL inside a string is fine.
    EXPECT_EQ(parse_json(R"({"a":"x\u0000y"})").value()["a"], "x"s + '\0' + "y");
}

TEST(Json, LargeObjectsKeepOrderAndRepeatedKeysTheirFirstPlace) {
    // Past the size at which keys are indexed, order and the repeated-key rule still hold.
    for (int keys : {3, 15, 16, 17, 1000}) {
        std::string text = "{";
        for (int i = keys - 1; i >= 0; --i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        text += "\"k0\":\"again\",\"k" + std::to_string(keys - 1) + "\":{\"inner\":[1,{\"k0\":0,\"k0\":1}]}}";
        auto value = parse_json(text);
        ASSERT_TRUE(value.has_value()) << keys;
        ASSERT_EQ(value->size(), static_cast<size_t>(keys));
        const auto& members = value->get_ref<const Json::object_t&>();
        EXPECT_EQ(members.front().first, "k" + std::to_string(keys - 1));
        EXPECT_EQ(members.back().first, "k0");
        EXPECT_EQ((*value)["k0"], "again");
        EXPECT_EQ(dump_compact((*value)["k" + std::to_string(keys - 1)]), R"({"inner":[1,{"k0":1}]})");
    }
    auto small = parse_json(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(dump_compact(*small), R"({"a":3,"b":2})");
}

TEST(Json, InvalidUtf8IsReplacedWhenWritten) {
    Json value = Json::object();
    value["t"] = std::string("a\xFF" "b");
    EXPECT_EQ(dump_compact(value), "{\"t\":\"a\xEF\xBF\xBD" "b\"}");
}

} // namespace
} // namespace orlu

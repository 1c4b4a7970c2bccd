#include "tools/quick_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"

namespace orlu {
namespace {

struct Box {
    explicit Box(std::string initial = {}) : text(std::move(initial)) {}
    std::string text;
    std::optional<uint16_t> pending;
    std::vector<AskKey> keys;
    void type(std::initializer_list<uint16_t> units) {
        for (uint16_t unit : units) keys.push_back(ask_box_key(text, pending, unit));
    }
};

std::string repeat(std::string_view piece, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += piece;
    return out;
}

TEST(AskBox, UnitsEditTheTextByScalarValue) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<uint16_t> units;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"plain letters", "", {'1', '2', '*', '('}, "12*("},
        {"a surrogate pair joins into one emoji", "a", {0xD83D, 0xDE00}, "a\xF0\x9F\x98\x80"},
        {"a low surrogate alone is dropped", "a", {0xDE00}, "a"},
        {"Backspace removes an emoji whole", "a\xF0\x9F\x98\x80", {8}, "a"},
        {"Backspace removes a Persian letter whole", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", {8}, "\xD8\xB3\xD9\x84\xD8\xA7"},
        {"Backspace on an empty box", "", {8}, ""},
        {"Ctrl+U empties the box", "5 km in mi", {21}, ""},
        {"Tab and other control units are ignored", "x", {9, 1, 31}, "x"},
        {"Persian letters append", "", {0x0633}, "\xD8\xB3"},
    };
    for (const Case& c : cases) {
        Box box{c.before};
        for (uint16_t unit : c.units) box.type({unit});
        EXPECT_EQ(box.text, c.after) << c.name;
    }
}

TEST(AskBox, EnterEscapeAndPasteAreLeftToTheCaller) {
    Box box{"20% of 150"};
    box.type({13, 27, 22});
    EXPECT_EQ(box.keys, (std::vector<AskKey>{AskKey::Enter, AskKey::Escape, AskKey::Paste}));
    EXPECT_EQ(box.text, "20% of 150");
}

TEST(AskBox, HoldsAtMostThreeHundredCharacters) {
    Box full{repeat("\xD8\xB3", 300)};
    full.type({'x', 0xD83D, 0xDE00});
    EXPECT_EQ(utf8_char_count(full.text), 300u);
    EXPECT_EQ(full.text, repeat("\xD8\xB3", 300));
    EXPECT_FALSE(full.pending.has_value());

    Box almost{repeat("a", 299)};
    almost.type({0xD83D, 0xDE00, 'b'});
    EXPECT_EQ(utf8_char_count(almost.text), 300u);
    EXPECT_EQ(almost.text.substr(299), "\xF0\x9F\x98\x80");
}

TEST(AskBox, PasteAppendsTheFirstLineTrimmedAndCutsToTheLimit) {
    std::string text = "x ";
    paste_into_ask_box(text, "  12*7 \r\nsecond line\nthird");
    EXPECT_EQ(text, "x 12*7");

    std::string long_box = repeat("a", 290);
    paste_into_ask_box(long_box, "0123456789ABCDEF");
    EXPECT_EQ(long_box, repeat("a", 290) + "0123456789");

    std::string persian = repeat("a", 299);
    paste_into_ask_box(persian, "\xD8\xB3\xD9\x84");
    EXPECT_EQ(utf8_char_count(persian), 300u);
    EXPECT_TRUE(is_valid_utf8(persian));
}

TEST(AskEnter, ActsByTheKindOfAnswer) {
    struct Case {
        AskAnswer answer;
        AskEnterAction action;
    };
    const std::vector<Case> cases = {
        {{AskAnswer::Answer{"30", "20% of 150", "30", AskKind::Calculator}}, AskEnterAction::Copy},
        {{AskAnswer::NeedRates{}}, AskEnterAction::RequestRates},
        {{AskAnswer::Translate{"hello", true}}, AskEnterAction::Translate},
        {{AskAnswer::Message{{"a", "b"}}}, AskEnterAction::Nothing},
        {{AskAnswer::Unknown{}}, AskEnterAction::Nothing},
        {{AskAnswer::Empty{}}, AskEnterAction::Nothing},
    };
    for (const Case& c : cases) EXPECT_EQ(ask_enter_action(AskReply{c.answer, std::nullopt}), c.action);
}

// Each text is as wide as 6 units per byte: "12 × (3 + 4)" (13 bytes) is 78 wide.
class ByteMeasurer final : public TextMeasurer {
public:
    float text_width(std::string_view text, TextStyle style) const override {
        EXPECT_EQ(style, TextStyle::Tiny);
        return 6.0f * static_cast<float>(text.size()) - 0.5f;
    }
};

TEST(AskExamples, ChipsWrapAtTheRightLimit) {
    ByteMeasurer measurer;
    auto chips = layout_ask_examples(measurer, false);
    ASSERT_EQ(chips.size(), 6u);
    // Widths: ceil(6 × bytes − 0.5) + 18 → 96, 78, 78, 102, 66, 66.
    const float expected[6][4] = {
        {98, 84, 194, 106},  {200, 84, 278, 106},  {284, 84, 362, 106},
        {98, 110, 200, 132}, {206, 110, 272, 132}, {278, 110, 344, 132},
    };
    for (size_t i = 0; i < chips.size(); ++i) {
        EXPECT_FLOAT_EQ(chips[i].left, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(chips[i].top, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(chips[i].right, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(chips[i].bottom, expected[i][3]) << i;
        EXPECT_EQ(chips[i].target.tag, HitTag::AskExample);
        EXPECT_EQ(chips[i].target.index, i);
    }
    auto floating = layout_ask_examples(measurer, true);
    EXPECT_FLOAT_EQ(floating[0].top, 92);
    EXPECT_FLOAT_EQ(floating[3].top, 118);
}

// The page's Persian texts with the zero-width non-joiners of standard orthography put back.
TEST(AskPageTexts, PersianTextsKeepTheirNonJoiners) {
    EXPECT_EQ(ASK_GETTING_RATES.fa, "در حال گرفتن نرخ\u200Cهای امروز…");
    EXPECT_EQ(ASK_RATES_UNREACHABLE.fa, "به سرویس نرخ\u200Cها وصل نشد. اتصال را بررسی کنید.");
    EXPECT_EQ(ASK_NOT_SURE.fa, "این را نمی\u200Cدانم. یک عبارت، تبدیل واحد یا tr سلام امتحان کنید.");
    EXPECT_EQ(ASK_KIND_LABELS[0].fa, "ماشین\u200Cحساب");
}

TEST(AskStatusLine, ChosenInOrder) {
    auto line = [](AskAnswer answer, bool busy, bool failed, std::optional<std::string> note = std::nullopt) {
        return ask_status_line(AskReply{std::move(answer), std::move(note)}, busy, failed, UiLanguage::English);
    };
    EXPECT_EQ(line({AskAnswer::Translate{"hi", true}}, false, false, "No connection"), "No connection");
    EXPECT_EQ(line({AskAnswer::NeedRates{}}, false, false), "Getting today's rates…");
    EXPECT_EQ(line({AskAnswer::NeedRates{}}, true, true), "Getting today's rates…");
    EXPECT_EQ(line({AskAnswer::NeedRates{}}, false, true), "Can't reach the rates service. Check your connection.");
    EXPECT_EQ(line({AskAnswer::Translate{"hi", true}}, true, false), "Translating…");
    EXPECT_EQ(line({AskAnswer::Translate{"hi", true}}, false, false), "Press Enter to translate");
    EXPECT_EQ(line({AskAnswer::Message{{"Not a number", "x"}}}, false, false), "Not a number");
    EXPECT_EQ(line({AskAnswer::Unknown{}}, false, false), "Not sure about that. Try a sum, 5 km in mi or tr hello.");
}

} // namespace
} // namespace orlu

#include "tools/ocr.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orlu {
namespace {

TEST(OcrSelection, ClampedToTheOverlayEitherWayRound) {
    struct Case {
        int32_t ax, ay, x, y;
        ScreenSelection want;
    };
    const Case CASES[] = {
        {10, 20, 110, 70, {10, 20, 110, 70}},
        {110, 70, 10, 20, {10, 20, 110, 70}}, // from the bottom right to the top left
        {-50, -5, 30, 40, {0, 0, 30, 40}},
        {1900, 1000, 2500, 1300, {1900, 1000, 1920, 1080}},
        {5, 5, 5, 5, {5, 5, 5, 5}},
    };
    for (const Case& c : CASES) {
        ScreenSelection r = clamp_selection(c.ax, c.ay, c.x, c.y, 1920, 1080);
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
    }
}

TEST(OcrSelection, SizeLabelAboveOrBelow) {
    struct Case {
        ScreenSelection selection;
        int32_t top;
    };
    const Case CASES[] = {
        {{400, 300, 600, 400}, 270},
        {{10, 35, 60, 80}, 5},
        {{10, 34, 60, 80}, 86}, // too near the top: below the selection
        {{10, 0, 60, 20}, 26},
    };
    for (const Case& c : CASES) EXPECT_EQ(size_label_top(c.selection), c.top) << c.selection.top;
}

TEST(OcrPixels, TheDimmedCopyKeepsFortyPercent) {
    const std::vector<uint8_t> shot{200, 205, 215, 0, 255, 1, 3, 77};
    std::vector<uint8_t> dimmed(shot.size());
    dim_pixels(shot, dimmed);
    EXPECT_EQ(dimmed, (std::vector<uint8_t>{80, 82, 86, 255, 102, 0, 1, 255}));
}

TEST(OcrSelection, ScaleRule) {
    struct Case {
        int32_t w, h;
        uint32_t limit;
        int32_t scale;
    };
    const Case CASES[] = {
        {8, 8, 9800, 3},       {100, 79, 9800, 3},    {100, 80, 9800, 2},   {100, 100, 9800, 2},
        {100, 249, 9800, 2},   {100, 250, 9800, 1},   {100, 300, 9800, 1},  {4000, 70, 9800, 2},
        {5000, 70, 9800, 1},   {5000, 100, 9800, 1},  {20000, 300, 9800, 1}, {3266, 70, 9800, 3},
    };
    for (const Case& c : CASES) EXPECT_EQ(ocr_scale(c.w, c.h, c.limit), c.scale) << c.w << "x" << c.h;
}

std::vector<uint8_t> filled(size_t pixels, uint8_t b, uint8_t g, uint8_t r) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < pixels; ++i) out.insert(out.end(), {b, g, r, 0});
    return out;
}

TEST(OcrPixels, LightOnDarkIsInvertedAndEveryPixelMadeOpaque) {
    std::vector<uint8_t> dark = filled(20, 10, 20, 30);
    dark[0 * 4 + 1] = 255; // a light pixel among those sampled does not tip the mean
    EXPECT_TRUE(is_light_on_dark(dark));
    prepare_ocr_pixels(dark);
    EXPECT_EQ(dark[4 * 5 + 0], 245);
    EXPECT_EQ(dark[4 * 5 + 1], 235);
    EXPECT_EQ(dark[4 * 5 + 2], 225);
    EXPECT_EQ(dark[4 * 5 + 3], 255);

    std::vector<uint8_t> light = filled(20, 250, 250, 250);
    EXPECT_FALSE(is_light_on_dark(light));
    prepare_ocr_pixels(light);
    EXPECT_EQ(light[0], 250);
    EXPECT_EQ(light[3], 255);

    // Only every seventh pixel counts: dark pixels elsewhere change nothing.
    std::vector<uint8_t> sampled = filled(15, 0, 0, 0);
    for (size_t i : {0u, 7u, 14u}) sampled[i * 4] = sampled[i * 4 + 1] = sampled[i * 4 + 2] = 200;
    EXPECT_FALSE(is_light_on_dark(sampled));
    // Level 110 is not below 110.
    std::vector<uint8_t> edge = filled(1, 110, 110, 110);
    EXPECT_FALSE(is_light_on_dark(edge));
    std::vector<uint8_t> under = filled(1, 109, 110, 110);
    EXPECT_TRUE(is_light_on_dark(under));
}

TEST(OcrEngines, TheMostLettersAndDigitsWinTheEarlierOnATie) {
    std::vector<std::string> ten_twelve{"abcdefghij", "  abcdefghijkl \n"};
    OcrResult best = best_ocr_result(ten_twelve);
    EXPECT_EQ(best.kind, OcrResult::Kind::Text);
    EXPECT_EQ(best.text, "abcdefghijkl");
    std::vector<std::string> tie{"first engine", "secnd engine"};
    EXPECT_EQ(best_ocr_result(tie).text, "first engine");
    std::vector<std::string> symbols{"-- ** ..", "!!"};
    EXPECT_EQ(best_ocr_result(symbols).kind, OcrResult::Kind::Empty);
    EXPECT_EQ(best_ocr_result({}).kind, OcrResult::Kind::Empty);
    EXPECT_EQ(ocr_score("سلام 12 ok!"), 8u);
    std::vector<std::string> lines{"line one\nline two"};
    EXPECT_EQ(best_ocr_result(lines).text, "line one\nline two");
}

// Engines that read given texts, or fail; counts what the worker asked of them.
struct FakeReader : OcrReader {
    std::vector<std::optional<std::string>> readings;
    bool image_loads = true;
    int loads = 0;
    size_t list_engines() override { return readings.size(); }
    bool load_image(std::span<const uint8_t>, int32_t, int32_t) override {
        ++loads;
        return image_loads;
    }
    std::optional<std::string> recognise(size_t engine) override { return readings.at(engine); }
};

TEST(OcrWorker, TheEnginesAreCheckedBeforeTheImage) {
    const std::vector<uint8_t> pixels(8 * 8 * 4, 255);
    // No engine and an image that could not be handed over either: the user is told that no
    // recognition language is installed, not that the image failed.
    FakeReader none;
    none.image_loads = false;
    EXPECT_EQ(read_image(none, pixels, 8, 8).kind, OcrResult::Kind::NoEngine);
    EXPECT_EQ(none.loads, 0);

    FakeReader unloadable;
    unloadable.readings = {"text"};
    unloadable.image_loads = false;
    EXPECT_EQ(read_image(unloadable, pixels, 8, 8).kind, OcrResult::Kind::Failed);

    struct Case {
        std::vector<std::optional<std::string>> readings;
        OcrResult::Kind kind;
        std::string text;
    };
    const Case CASES[] = {
        {{"abcdefghij", "abcdefghijkl"}, OcrResult::Kind::Text, "abcdefghijkl"},
        {{"abcdefghijkl", "ABCDEFGHIJKL"}, OcrResult::Kind::Text, "abcdefghijkl"}, // a tie: the first engine
        {{std::nullopt, " read by the second \n"}, OcrResult::Kind::Text, "read by the second"},
        {{std::nullopt, std::nullopt}, OcrResult::Kind::Empty, ""},
        {{"?? !!", "--"}, OcrResult::Kind::Empty, ""},
    };
    for (const Case& c : CASES) {
        FakeReader reader;
        reader.readings = c.readings;
        OcrResult result = read_image(reader, pixels, 8, 8);
        EXPECT_EQ(result.kind, c.kind) << c.text;
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(reader.loads, 1);
    }
}

TEST(OcrNotice, TextsInBothLanguages) {
    OcrResult text{OcrResult::Kind::Text, "\n  \n  hello world  \nsecond"};
    OcrNotice en = ocr_notice(text, UiLanguage::English, PersianDigits::Off);
    EXPECT_EQ(en.app_name, "OCR");
    EXPECT_EQ(en.title, "hello world");
    EXPECT_EQ(en.body, "16 characters copied");
    OcrNotice fa = ocr_notice(text, UiLanguage::Persian, PersianDigits::Off);
    EXPECT_EQ(fa.app_name, "متن صفحه");
    EXPECT_EQ(fa.body, "۱۶ نویسه کپی شد");
    OcrResult long_line{OcrResult::Kind::Text, std::string(80, 'x')};
    EXPECT_EQ(ocr_notice(long_line, UiLanguage::English, PersianDigits::Off).title, std::string(60, 'x'));

    struct Case {
        OcrResult::Kind kind;
        const char* code;
        const char* en_title;
        const char* en_body;
        const char* fa_title;
        const char* fa_body;
    };
    // One Persian text has its zero-width non-joiners put back: "ناحیهٔ بزرگ\u200Cتر یا
    // شفاف\u200Cتری را انتخاب کنید" (the comparative ending stands apart).
    const Case CASES[] = {
        {OcrResult::Kind::Empty, "empty", "No text found", "Try a bigger or clearer area", "متنی پیدا نشد",
         "ناحیهٔ بزرگ\u200Cتر یا شفاف\u200Cتری را انتخاب کنید"},
        {OcrResult::Kind::NoEngine, "no-engine", "No OCR language installed",
         "Windows Settings › Time & language › Language", "زبان OCR نصب نیست", "تنظیمات ویندوز › زمان و زبان › زبان"},
        {OcrResult::Kind::Failed, "failed", "Couldn't read that", "Try again", "خواندن متن شکست خورد",
         "دوباره امتحان کنید"},
    };
    for (const Case& c : CASES) {
        OcrResult result{c.kind, {}};
        EXPECT_EQ(result.code(), c.code);
        OcrNotice e = ocr_notice(result, UiLanguage::English, PersianDigits::Off);
        EXPECT_EQ(e.title, c.en_title);
        EXPECT_EQ(e.body, c.en_body);
        OcrNotice f = ocr_notice(result, UiLanguage::Persian, PersianDigits::Off);
        EXPECT_EQ(f.title, c.fa_title);
        EXPECT_EQ(f.body, c.fa_body);
    }
    EXPECT_EQ(selection_label(120, 36), "120 \u00D7 36");
}

} // namespace
} // namespace orlu

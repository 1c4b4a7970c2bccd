// The Home page's weather tile without a report, as the page paints it: the note under the
// title ("Set your city in Settings") starts where the title does, at their left edge, in
// both languages. The pictures go next to the test report (home-weather-hint*.png).
#include <gtest/gtest.h>

#include "island/app.h"
#include "island/page_bodies.h"
#include "render/wic_canvas.h"

namespace orlu {
namespace {

// The first and the last column with ink in the rows, across the weather tile (x 98 to 265,
// right of its icon), or {-1, -1}.
std::pair<int, int> ink_columns(const WicCanvas& canvas, uint32_t top, uint32_t bottom) {
    int first = -1, last = -1;
    for (uint32_t y = top; y < bottom; ++y)
        for (uint32_t x = 136; x < 265; ++x)
            if (canvas.at(x, y).a > 40) {
                if (first < 0 || static_cast<int>(x) < first) first = static_cast<int>(x);
                last = std::max(last, static_cast<int>(x));
            }
    return {first, last};
}

TEST(HomeWeatherTile, NoteStartsWhereTheTitleDoes) {
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Persian}) {
        bool fa = language == UiLanguage::Persian;
        WicCanvas canvas(540, 200, 1);
        App app;
        app.settings.lang = language;
        app.settings.city = ""; // the note asks for a city
        DrawContext ctx = canvas.begin();
        paint_home_page(ctx, app, PageBodyFrame{language, 0, 1});
        canvas.end(fa ? "home-weather-hint-fa" : "home-weather-hint");
        // The tile's middle is y 123: the title above it, the note below.
        auto title = ink_columns(canvas, 109, 123);
        auto note = ink_columns(canvas, 125, 138);
        ASSERT_GE(title.first, 0) << "no title";
        ASSERT_GE(note.first, 0) << "no note";
        EXPECT_NEAR(note.first, title.first, 1) << (fa ? "Persian" : "English");
    }
}

} // namespace
} // namespace orlu

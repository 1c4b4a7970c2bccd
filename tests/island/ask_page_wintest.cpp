// The Ask page's Persian lines as the page paints them: a right-to-left line starts at its
// box's right edge, and that edge stands where the English lines end, clear of the mascot's
// glow (from x 372).
#include <gtest/gtest.h>

#include "island/app.h"
#include "island/page_bodies.h"
#include "render/wic_canvas.h"

namespace orlu {
namespace {

// The rightmost column with ink in the rows, left of the mascot (x 372 on), or -1.
int rightmost_ink(const WicCanvas& canvas, uint32_t top, uint32_t bottom) {
    int rightmost = -1;
    for (uint32_t y = top; y < bottom; ++y)
        for (uint32_t x = 100; x < 372; ++x)
            if (canvas.at(x, y).a > 40) rightmost = std::max(rightmost, static_cast<int>(x));
    return rightmost;
}

TEST(AskPage, PersianStatusLineEndsClearOfTheMascot) {
    struct Case {
        const char* typed;
        const char* picture;
    } cases[] = {
        {"+++", "ask-status-fa"},                     // "این را نمی‌دانم…" and the like
        {"\u0633\u0644\u0627\u0645", "ask-typed-fa"}, // a Persian word: what the page says of it
    };
    for (const Case& c : cases) {
        WicCanvas canvas(540, 200, 1);
        App app;
        app.settings.lang = UiLanguage::Persian;
        app.ask_input = c.typed;
        app.started_at = app.ask_answer_changed_at = MonoClock::now() - std::chrono::seconds(100);
        DrawContext ctx = canvas.begin();
        paint_ask_page(ctx, app, PageBodyFrame{UiLanguage::Persian, 0, 1});
        canvas.end(c.picture);
        ASSERT_FALSE(app.ask_answer_drawn) << c.typed; // the status line, not an answer card
        int rightmost = rightmost_ink(canvas, 88, 142);
        EXPECT_GT(rightmost, 200) << c.typed << ": no line drawn";
        EXPECT_LE(rightmost, 366) << c.typed;
    }
}

} // namespace
} // namespace orlu

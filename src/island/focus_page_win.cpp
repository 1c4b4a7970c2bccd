// The Focus page: the round's mode, time, progress, its buttons and the day's chips.
// UI thread only, between BeginDraw and EndDraw.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "island/tool_paint_win.h"
#include "tools/tool_pages.h"

namespace orlu {
namespace {

namespace t = tool_texts;

constexpr float COLOUR_A[3][3] = {{1.0f, 0.5f, 0.36f}, {0.3f, 0.88f, 0.55f}, {0.38f, 0.55f, 1.0f}};
constexpr float COLOUR_B[3][3] = {{1.0f, 0.3f, 0.55f}, {0.2f, 0.74f, 0.85f}, {0.66f, 0.38f, 1.0f}};
constexpr float COLOUR_C[3][3] = {{1.0f, 0.42f, 0.38f}, {0.25f, 0.85f, 0.55f}, {0.42f, 0.55f, 1.0f}};
constexpr int FOCUS_MINUTES[3] = {25, 5, 15};
constexpr float CHIPS[5][2] = {{282, 308.5f}, {313.5f, 340}, {345, 371.5f}, {376.5f, 403}, {408, 442}};

Colour mode_colour(const float (&table)[3][3], size_t mode, float alpha) {
    return {table[mode][0], table[mode][1], table[mode][2], alpha};
}

GradientPair gradient(const float (&a)[3], const float (&b)[3]) { return {a[0], a[1], a[2], b[0], b[1], b[2]}; }

} // namespace

void paint_focus_page(DrawContext& ctx, App& app, const PageBodyFrame& frame) {
    float f = frame.floating_offset;
    float a = frame.alpha;
    UiLanguage lang = frame.language;
    bool fa = lang == UiLanguage::Persian;
    append_areas(app, tool_page_hit_regions(ToolPage::Focus, app.settings.style, app.tools.todos,
                                            app.tools.todo_input.has_value(), 0));
    HitTarget hovered = pointer_target(app);

    const FocusTimer& focus = app.focus;
    auto mode = static_cast<size_t>(focus.mode);
    double length = focus_mode_seconds(focus.mode);
    Instant now = MonoClock::now();
    bool running = focus.deadline.has_value();
    double remaining = focus_remaining_seconds(focus, now);
    enum class State { Running, Paused, Ready };
    State state = running ? State::Running : std::floor(remaining) < length ? State::Paused : State::Ready;
    float p = std::clamp(static_cast<float>(1 - remaining / length), 0.0f, 1.0f);
    uint32_t k = focus.mode == FocusMode::LongBreak ? 4 : focus.rounds_done % 4;
    float seconds = static_cast<float>(seconds_between(app.started_at, now));
    float pulse = std::sin(2.4f * seconds);

    draw_page_header(ctx, lang, f, t::FOCUS_TITLE.pick(lang), t::FOCUS_SUBTITLE.pick(lang),
                     mode_colour(COLOUR_C, 0, 1), a);

    std::string mode_line = focus.mode == FocusMode::Focus
                                ? fill_text(t::FOCUS_ROUND.pick(lang), {std::to_string(focus.rounds_done % 4 + 1)})
                            : focus.mode == FocusMode::ShortBreak ? std::string(t::SHORT_BREAK.pick(lang))
                                                                  : std::string(t::LONG_BREAK.pick(lang));
    draw_island_text(ctx, localized(app, mode_line), pair_style(TextStyle::Caption, lang), {98, f + 38, 258, f + 54},
                     WHITE.with_alpha(0.5f * a));

    auto whole = static_cast<long long>(std::ceil(remaining));
    char time[32];
    std::snprintf(time, sizeof time, "%02lld:%02lld", whole / 60, whole % 60);
    draw_island_text(ctx, localized(app, time), TextStyle::Big, {97, f + 52, 297, f + 92}, WHITE.with_alpha(a));

    std::string minutes = std::to_string(FOCUS_MINUTES[mode]);
    std::string length_label = fa ? fill_text(t::MINUTES.fa, {persian_digits(minutes)})
                                  : localized(app, fill_text(t::MINUTES.en, {minutes}));
    draw_island_text(ctx, length_label, TextStyle::Strong, {98, f + 96, 258, f + 116}, WHITE.with_alpha(a));
    float w = measure_text_width(*ctx.res, length_label, TextStyle::Strong);
    TextPair word = state == State::Running ? t::RUNNING : state == State::Paused ? t::PAUSED : t::READY;
    float word_alpha = state == State::Running ? 0.75f + 0.25f * pulse : 1.0f;
    draw_island_text(ctx, word.pick(lang), pair_style(TextStyle::Strong, lang), {106 + w, f + 96, 258, f + 116},
                     mode_colour(COLOUR_B, mode, word_alpha * a));

    fill_round(ctx, {98, f + 125.5f, 248, f + 130.5f}, 2.5f, WHITE.with_alpha(0.1f * a));
    if (p > 0.001f) {
        if (auto brush = create_linear_gradient_brush(ctx, 98, 248, gradient(COLOUR_A[mode], COLOUR_B[mode]), a))
            ctx.target->FillRoundedRectangle(
                {{98, f + 125.5f, 98 + 150 * std::max(p, 0.03f), f + 130.5f}, 2.5f, 2.5f}, brush.get());
    }
    fill_rect(ctx, {266, f + 40, 267, f + 150}, WHITE.with_alpha(0.08f * a));

    HitTarget start{HitTag::FocusStartPause, 0};
    TextPair label = state == State::Running ? t::PAUSE : state == State::Paused ? t::RESUME : t::START;
    draw_button(ctx, {282, f + 39, 364, f + 61}, state == State::Running ? "\uE769" : "\uE768", label.pick(lang),
                gradient(COLOUR_A[mode], COLOUR_B[mode]), hover_amount(app, start, hovered), a);
    HitTarget reset{HitTag::FocusReset, 0};
    draw_icon_button(ctx, 429, f + 50, "\uE72C", hover_amount(app, reset, hovered), a);
    draw_island_text(ctx, t::THIS_ROUND.pick(lang), pair_style(TextStyle::Caption, lang), {282, f + 66, 442, f + 82},
                     WHITE.with_alpha(0.5f * a));

    float cy = 92 + f;
    for (uint32_t i = 0; i < 5; ++i) {
        Rect chip{CHIPS[i][0], cy - 3.5f, CHIPS[i][1], cy + 3.5f};
        float h = hover_amount(app, 1010 + i, hit_target_eq(hovered, HitTarget{HitTag::FocusPreset, i}));
        fill_round(ctx, chip, 3.5f, WHITE.with_alpha((0.12f + 0.08f * h) * a));
        float level = i == 4 ? (focus.mode == FocusMode::LongBreak ? p : 0)
                             : (i < k ? 1 : (focus.mode == FocusMode::Focus && i == k ? p : 0));
        bool current = (i == 4 && focus.mode == FocusMode::LongBreak) || (focus.mode == FocusMode::Focus && i == k);
        if (current && running)
            fill_round(ctx, {chip.left - 2, chip.top - 2, chip.right + 2, chip.bottom + 2}, 5.5f,
                       mode_colour(COLOUR_C, mode, 0.18f * (0.5f + 0.5f * pulse) * a));
        if (level > 0.001f) {
            GradientPair fill = i == 4 ? GradientPair{0.38f, 0.55f, 1.0f, 0.66f, 0.38f, 1.0f}
                                       : GradientPair{1.0f, 0.5f, 0.36f, 1.0f, 0.3f, 0.55f};
            float width = chip.right - chip.left;
            if (auto brush = create_linear_gradient_brush(ctx, chip.left, chip.right, fill, a))
                ctx.target->FillRoundedRectangle(
                    {{chip.left, chip.top, chip.left + width * std::max(level, 0.06f), chip.bottom}, 3.5f, 3.5f},
                    brush.get());
        }
        std::string chip_label = i == 4 ? std::string(t::LONG_CHIP.pick(lang)) : localized(app, std::to_string(i + 1));
        draw_island_text(ctx, chip_label, fa ? TextStyle::CenterNoteFa : TextStyle::Tiny,
                         {chip.left - 4, chip.bottom + 2, chip.right + 4, chip.bottom + 21},
                         WHITE.with_alpha((current ? 1.0f : 0.45f + 0.3f * h) * a));
    }

    uint32_t total = focus.rounds_done * 25;
    std::string today = fill_text(t::FOCUS_TODAY.pick(lang), {std::to_string(total / 60), std::to_string(total % 60),
                                                             std::to_string(focus.rounds_done)});
    draw_island_text(ctx, localized(app, today), pair_style(TextStyle::Caption, lang), {282, f + 120, 412, f + 136},
                     WHITE.with_alpha(0.42f * a));
    HitTarget swap{HitTag::FocusSwitch, 0};
    draw_icon_button(ctx, 429, f + 128, "\uE893", hover_amount(app, swap, hovered), a);
    // The one-second tick redraws the open island, so the clock counts without frames.
}

} // namespace orlu

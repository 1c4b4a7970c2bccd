// The To-do page: today's tally on the left; the list on the right, open items first, with
// check circles, strike-throughs and the entry row while a new item is typed.
// UI thread only, between BeginDraw and EndDraw.
#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "island/tool_paint_win.h"
#include "render/clip_win.h"
#include "tools/tool_pages.h"

namespace orlu {
namespace {

namespace t = tool_texts;

constexpr GradientPair TODO_GRADIENT{0.35f, 0.9f, 0.5f, 0.2f, 0.75f, 0.7f};
constexpr Colour ACCENT{0.3f, 0.86f, 0.5f, 1};
constexpr Colour TALLY{0.44f, 0.888f, 0.6f, 1};

bool row_hovered(const HitTarget& hovered, size_t index) {
    bool tag = hovered.tag == HitTag::TodoRow || hovered.tag == HitTag::TodoDelete || hovered.tag == HitTag::TodoCheck;
    return tag && hovered.index == index;
}

void draw_item(DrawContext& ctx, App& app, const TodoItem& item, size_t index, float top, float E,
               const HitTarget& hovered) {
    float bottom = top + 24;
    float cy = top + 12;
    float h = hover_amount(app, 1600 + index, row_hovered(hovered, index));
    if (h > 0.01f) fill_round(ctx, {252, top + 1, 438, bottom - 1}, 8, WHITE.with_alpha(0.05f * h * E));
    float d = spring_target(app.spring_map, 1700 + index, item.done ? 1.0f : 0.0f, 520, 0.62f);
    float dc = std::min(d, 1.0f);
    ctx.target->DrawEllipse({{264, cy}, 6.5f, 6.5f},
                            ctx.solid(WHITE.with_alpha((0.35f + 0.3f * h) * (1 - dc) * E)), 1.5f);
    if (d > 0.01f) {
        float dp = std::max(d, 0.0f);
        if (auto brush = create_linear_gradient_brush(ctx, 257, 271, TODO_GRADIENT, dc * E))
            ctx.target->FillEllipse({{264, cy}, 7 * dp, 7 * dp}, brush.get());
        ID2D1SolidColorBrush* tick = ctx.solid(WHITE.with_alpha(dc * E));
        ID2D1StrokeStyle* round = ctx.res->stroke_style.get();
        D2D1_POINT_2F p0{264 - 3 * dp, cy + 0.1f}, p1{264 - 0.8f * dp, cy + 2.2f * dp}, p2{264 + 3.2f * dp, cy - 2.2f * dp};
        ctx.target->DrawLine(p0, p1, tick, 1.6f, round);
        ctx.target->DrawLine(p1, p2, tick, 1.6f, round);
    }
    // A line written by hand may be any length; the row shows its start.
    std::string_view text = utf8_prefix_chars(item.text, TODO_DRAWN_LIMIT);
    bool rtl = has_rtl_script(text);
    TextStyle style = rtl ? TextStyle::BodyFa : TextStyle::Body;
    float clamped = std::clamp(d, 0.0f, 1.0f);
    draw_island_text(ctx, text, style, {276, top, 418, bottom}, WHITE.with_alpha((0.92f - 0.54f * clamped) * E));
    if (d > 0.01f) {
        float w = std::min(measure_text_width(*ctx.res, text, style), 142.0f);
        float s = dc;
        Rect bar = rtl ? Rect{276 + w - s * w, cy - 0.5f, 276 + w, cy + 0.6f} : Rect{276, cy - 0.5f, 276 + s * w, cy + 0.6f};
        fill_rect(ctx, bar, WHITE.with_alpha(0.45f * E));
    }
    if (h > 0.01f) {
        bool on_delete = hit_target_eq(hovered, HitTarget{HitTag::TodoDelete, index});
        draw_island_text(ctx, "\uE711", TextStyle::Icon11, {418, top, 434, bottom},
                         WHITE.with_alpha((on_delete ? h : 0.55f * h) * E));
    }
}

void draw_input_row(DrawContext& ctx, App& app, UiLanguage lang, const std::string& text, float top, float E) {
    float bottom = top + 24;
    float cy = top + 12;
    fill_round(ctx, {252, top + 1, 438, bottom - 1}, 8, WHITE.with_alpha(0.08f * E));
    draw_island_text(ctx, "\uE710", TextStyle::Icon11, {258, top, 270, bottom}, ACCENT.with_alpha(E));
    bool rtl = has_rtl_script(text);
    TextStyle style = rtl ? TextStyle::BodyFa : TextStyle::Body;
    if (text.empty())
        draw_island_text(ctx, t::TYPE_THEN_ENTER.pick(lang), pair_style(TextStyle::Body, lang), {276, top, 416, bottom},
                         WHITE.with_alpha(0.3f * E));
    else
        draw_island_text(ctx, text, style, {276, top, 416, bottom}, WHITE.with_alpha(E));
    // The caret blinks on the frame timer, which runs while the entry is open: its tick at the
    // caret's next change draws the blink. A run of frames started here would record one more
    // frame after each blink, to find nothing changed.
    Instant now = MonoClock::now();
    double seconds = seconds_between(app.started_at, now);
    app.next_change.after(now, caret_change_in(seconds));
    if (caret_shown(seconds)) {
        float x = rtl ? 274 : 277 + std::min(text.empty() ? 0.0f : measure_text_width(*ctx.res, text, style), 140.0f);
        fill_rect(ctx, {x, cy - 7, x + 1.5f, cy + 7}, ACCENT.with_alpha(E));
    }
    draw_island_text(ctx, "\uE751", TextStyle::Icon11, {418, top, 434, bottom}, WHITE.with_alpha(0.35f * E));
}

} // namespace

void paint_todo_page(DrawContext& ctx, App& app, const PageBodyFrame& frame) {
    float f = frame.floating_offset;
    float a = frame.alpha;
    UiLanguage lang = frame.language;
    const ToolsState& tools = app.tools;
    float scroll = app.springs[SPRING_TODO_SCROLL].position;
    append_areas(app, tool_page_hit_regions(ToolPage::Todo, app.settings.style, tools.todos,
                                            tools.todo_input.has_value(), scroll));
    HitTarget hovered = pointer_target(app);

    size_t done = static_cast<size_t>(std::count_if(tools.todos.begin(), tools.todos.end(),
                                                    [](const TodoItem& item) { return item.done; }));
    size_t open = tools.todos.size() - done;
    draw_page_header(ctx, lang, f, t::TODO_TITLE.pick(lang), t::TODO_SUBTITLE.pick(lang), ACCENT, a);
    draw_island_text(ctx, t::DONE_TODAY.pick(lang), pair_style(TextStyle::Caption, lang), {98, f + 38, 238, f + 54},
                     WHITE.with_alpha(0.5f * a));
    draw_island_text(ctx, localized(app, std::to_string(done) + "/" + std::to_string(tools.todos.size())),
                     TextStyle::Big, {97, f + 52, 297, f + 92}, WHITE.with_alpha(a));
    std::string remaining = !tools.todos.empty() && open == 0
                                ? std::string(t::ALL_DONE.pick(lang))
                                : fill_text(t::TO_GO.pick(lang), {std::to_string(open)});
    draw_island_text(ctx, localized(app, remaining), pair_style(TextStyle::Strong, lang), {98, f + 96, 238, f + 114},
                     TALLY.with_alpha(a));
    HitTarget add{HitTag::TodoAdd, 0};
    draw_button(ctx, {98, f + 126, 194, f + 148}, "\uE710", t::ADD_TASK.pick(lang), TODO_GRADIENT,
                hover_amount(app, add, hovered), a);

    fill_round(ctx, {248, f + 38, 442, f + 150}, 14, WHITE.with_alpha(0.055f * a));
    if (tools.todos.empty() && !tools.todo_input) {
        fill_round(ctx, {327, f + 62, 363, f + 98}, 9, WHITE.with_alpha(0.08f * a));
        draw_island_text(ctx, "\uE9D5", TextStyle::Icon16, {327, f + 62, 363, f + 98}, WHITE.with_alpha(0.55f * a));
        draw_island_text(ctx, t::NO_TASKS.pick(lang), pair_style(TextStyle::CenterNote, lang),
                         {248, f + 104, 442, f + 122}, WHITE.with_alpha(0.45f * a));
        return;
    }
    push_clip(ctx.target, {248, f + 40, 442, f + 148}, D2D1_ANTIALIAS_MODE_ALIASED);
    float base = f + 42;
    for (const TodoRowView& row : todo_visible_rows(tools.todos, tools.todo_input.has_value(), scroll)) {
        float top = base + 24 * row.offset;
        float bottom = top + 24;
        float r = std::clamp(std::min(1 - std::max(0.0f, base - top) / 24, 1 - std::max(0.0f, bottom - (base + 96)) / 24),
                             0.0f, 1.0f);
        float E = a * r;
        if (row.input)
            draw_input_row(ctx, app, lang, *tools.todo_input, top, E);
        else
            draw_item(ctx, app, tools.todos[row.index], row.index, top, E, hovered);
    }
    ctx.target->PopAxisAlignedClip();
}

} // namespace orlu

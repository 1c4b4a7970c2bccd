// The Ask page: the box with its placeholder, typed text and caret, the answer card, the
// example chips of the empty page, the status line and the buddy.
// UI thread only, between BeginDraw and EndDraw.
#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "island/hit_test_win.h"
#include "island/page_bodies.h"
#include "island/tool_pages.h"
#include "platform/win_strings.h"
#include "render/clip_win.h"
#include "render/painter_win.h"
#include "tools/quick_ui.h"

namespace orlu {
namespace {

constexpr Colour AMBER{1.0f, 0.74f, 0.32f, 1};
constexpr Colour COPIED_GREEN{0.35f, 0.9f, 0.55f, 1};
constexpr Colour KIND_COLOURS[5] = {
    {1.0f, 0.74f, 0.32f, 1}, {0.4f, 0.7f, 1.0f, 1}, {0.35f, 0.85f, 0.55f, 1}, {0.62f, 0.55f, 1.0f, 1},
    {1.0f, 0.45f, 0.65f, 1},
};
constexpr float HOVER_STIFFNESS = 700;

void fill_round(DrawContext& ctx, const Rect& r, float radius, Colour colour) {
    ctx.target->FillRoundedRectangle({to_d2d(r), radius, radius}, ctx.solid(colour));
}

float hover(App& app, const HitTarget& target, const HitTarget& hovered, bool extra = false) {
    bool on = extra || (!hovered.is_none() && hit_target_eq(target, hovered));
    return spring_target(app.spring_map, anim_key(target), on ? 1.0f : 0.0f, HOVER_STIFFNESS, 1);
}

float seconds_since(Instant earlier) { return static_cast<float>(seconds_between(earlier, MonoClock::now())); }

// The typed text's width and the caret's x (the trailing edge of its last UTF-16 unit).
struct TextExtent {
    float width = 0;
    float caret = 0;
};
TextExtent measure_typed(DrawContext& ctx, std::string_view text, TextStyle style, float max_width) {
    TextExtent extent;
    IDWriteTextFormat* format = ctx.res->text_styles[static_cast<size_t>(style)].get();
    if (!format || text.empty()) return extent;
    std::wstring wide = layout_text(text);
    ComPtr<IDWriteTextLayout> layout;
    if (FAILED(ctx.res->dwrite_factory->CreateTextLayout(wide.c_str(), static_cast<UINT32>(wide.size()), format,
                                                         max_width, 30, layout.put())) ||
        !layout)
        return extent;
    DWRITE_TEXT_METRICS metrics{};
    if (SUCCEEDED(layout->GetMetrics(&metrics))) extent.width = metrics.widthIncludingTrailingWhitespace;
    FLOAT x = 0, y = 0;
    DWRITE_HIT_TEST_METRICS hit{};
    // Wine's DirectWrite has no caret hit test: a left-to-right line then ends at its width.
    if (SUCCEEDED(layout->HitTestTextPosition(static_cast<UINT32>(wide.size() - 1), TRUE, &x, &y, &hit)) && x > 0)
        extent.caret = x;
    else
        extent.caret = metrics.left + extent.width;
    return extent;
}

// The answer column ends at x 372, where the mascot's glow begins. An English line, left
// aligned and wrapped at words, stops short of it; a right-to-left line starts at its box's
// right edge, so its box ends where the English lines end, clear of the glow.
constexpr float ANSWER_COLUMN_END = 372;
constexpr float RIGHT_TO_LEFT_LINE_END = 366;
float line_end(std::string_view text, TextStyle style) {
    return runs_right_to_left(text, style) ? RIGHT_TO_LEFT_LINE_END : ANSWER_COLUMN_END;
}

void draw_input(DrawContext& ctx, App& app, float f, float a, const HitTarget& hovered) {
    UiLanguage lang = app.settings.lang;
    float hi = hover(app, {HitTag::AskInput, 0}, hovered, app.ask_focused);
    Rect box{98, 38 + f, 442, 70 + f};
    fill_round(ctx, box, 14, WHITE.with_alpha((0.07f + 0.03f * hi) * a));
    if (app.ask_focused)
        ctx.target->DrawRoundedRectangle({to_d2d(box), 14, 14}, ctx.solid(AMBER.with_alpha(0.55f * a)), 1.2f);
    draw_island_text(ctx, "\uE721", TextStyle::Icon13, {106, 38 + f, 130, 70 + f},
                     AMBER.with_alpha((0.6f + 0.4f * hi) * a));

    Rect area{136, 38 + f, 428, 70 + f};
    float caret = 0;
    float scroll = 0;
    if (app.ask_input.empty()) {
        const TextPair& placeholder = app.ask_focused ? ASK_PLACEHOLDER_FOCUSED : ASK_PLACEHOLDER;
        draw_island_text(ctx, placeholder.pick(lang), pair_style(TextStyle::Caption, lang), area,
                         WHITE.with_alpha(0.34f * a));
    } else {
        bool rtl = has_rtl_script(app.ask_input);
        TextStyle style = rtl ? TextStyle::StrongFa : TextStyle::Strong;
        TextExtent extent = measure_typed(ctx, app.ask_input, style, rtl ? 292.0f : 2000.0f);
        caret = extent.caret;
        if (!rtl && app.ask_focused) scroll = std::max(0.0f, extent.width + 2 - 292);
        push_clip(ctx.target, to_d2d(area), D2D1_ANTIALIAS_MODE_ALIASED);
        Rect text_box = rtl ? area : Rect{136 - scroll, 38 + f, 136 - scroll + 2000, 70 + f};
        draw_island_text(ctx, app.ask_input, style, text_box, WHITE.with_alpha(0.95f * a));
        ctx.target->PopAxisAlignedClip();
    }
    if (app.ask_focused) {
        // The caret blinks on the frame timer, whose tick at its next change draws the blink.
        Instant now = MonoClock::now();
        double seconds = seconds_between(app.started_at, now);
        app.next_change.after(now, caret_change_in(seconds));
        if (caret_shown(seconds)) {
            float x = 136 - scroll + caret;
            ctx.target->FillRectangle({x + 1, 46 + f, x + 2.5f, 62 + f}, ctx.solid(AMBER.with_alpha(a)));
        }
    }
}

void draw_answer(DrawContext& ctx, App& app, const AskAnswer::Answer& answer, float f, float a,
                 const HitTarget& hovered, bool copied_recently) {
    UiLanguage lang = app.settings.lang;
    fill_round(ctx, {98, 78 + f, 442, 148 + f}, 14, WHITE.with_alpha(0.05f * a));
    float hr = hover(app, {HitTag::AskResult, 0}, hovered);
    if (hr > 0.01f) fill_round(ctx, {98, 78 + f, 442, 148 + f}, 14, WHITE.with_alpha(0.04f * hr * a));

    auto kind = static_cast<size_t>(answer.kind);
    Colour k = KIND_COLOURS[std::min<size_t>(kind, 4)];
    ctx.target->FillEllipse({{115, 91 + f}, 3, 3}, ctx.solid(k.with_alpha(a)));
    std::string_view label = ASK_KIND_LABELS[std::min<size_t>(kind, 4)].pick(lang);
    TextStyle label_style = lang == UiLanguage::Persian ? TextStyle::CaptionFa : TextStyle::Small;
    float wl = std::ceil(measure_text_width(*ctx.res, label, label_style)) + 2;
    draw_island_text(ctx, label, label_style, {123, 84 + f, 123 + wl, 98 + f}, k.with_alpha(0.95f * a));

    std::string_view hint = (copied_recently ? ASK_COPIED : ASK_COPY).pick(lang);
    TextStyle hint_style = pair_style(TextStyle::Caption, lang);
    float wh = std::ceil(measure_text_width(*ctx.res, hint, hint_style)) + 4;
    Colour hint_colour = copied_recently ? COPIED_GREEN.with_alpha(a) : WHITE.with_alpha((0.3f + 0.3f * hr) * a);
    draw_island_text(ctx, hint, hint_style, {372 - wh, 84 + f, 372, 98 + f}, hint_colour);

    PersianDigits digits = app.settings.fa_digits ? PersianDigits::On : PersianDigits::Off;
    std::string title = localize_digits(answer.title, lang, digits);
    std::string subtitle = localize_digits(answer.subtitle, lang, digits);
    if (answer.kind == AskKind::Translation) {
        TextStyle style = has_rtl_script(title) ? TextStyle::ParagraphFa : TextStyle::Paragraph;
        draw_island_text(ctx, title, style, {112, 102 + f, line_end(title, style), 138 + f}, WHITE.with_alpha(0.95f * a));
        if (measure_text_width(*ctx.res, title, style) <= 260) {
            TextStyle sub = has_rtl_script(subtitle) ? TextStyle::ParagraphFa : TextStyle::Paragraph;
            draw_island_text(ctx, subtitle, sub, {112, 122 + f, line_end(subtitle, sub), 142 + f}, WHITE.with_alpha(0.4f * a));
        }
        return;
    }
    TextStyle style = has_rtl_script(title) ? TextStyle::BigFa : TextStyle::Big;
    if (measure_text_width(*ctx.res, title, style) > 260) style = TextStyle::Value;
    if (measure_text_width(*ctx.res, title, style) > 260) style = TextStyle::Strong;
    draw_island_text(ctx, title, style, {112, 95 + f, line_end(title, style), 125 + f}, WHITE.with_alpha(a));
    TextStyle sub = has_rtl_script(subtitle) ? TextStyle::CaptionFa : TextStyle::Caption;
    draw_island_text(ctx, subtitle, sub, {112, 127 + f, line_end(subtitle, sub), 143 + f}, WHITE.with_alpha(0.45f * a));
}

void draw_examples(DrawContext& ctx, App& app, float a, const HitTarget& hovered) {
    for (const HotArea& chip : app.ask_examples) {
        float hx = hover(app, chip.target, hovered);
        Rect box{chip.left, chip.top, chip.right, chip.bottom};
        fill_round(ctx, box, 11, WHITE.with_alpha((0.07f + 0.07f * hx) * a));
        draw_island_text(ctx, EXAMPLE_QUERIES[static_cast<size_t>(chip.target.index)], TextStyle::Tiny, box,
                         WHITE.with_alpha((0.62f + 0.3f * hx) * a));
    }
}

void draw_buddy_mascot(DrawContext& ctx, App& app, BuddyPose pose, float copy_progress, float f, float a) {
    BuddyCanvas canvas{ctx.target,
                       ctx.res->d2d_factory.get(),
                       ctx.res->brush.get(),
                       ctx.res->stroke_style.get(),
                       ctx.res->warm_glow_brush.get(),
                       ctx.res->text_styles[static_cast<size_t>(TextStyle::Tiny)].get(),
                       ctx.res};
    BuddyInput input;
    input.pose = pose;
    input.t = seconds_since(app.started_at);
    input.state_seconds = seconds_since(app.ask_answer_changed_at); // a new answer bounces
    input.appear = 1;
    input.hop = copy_progress;
    // The mascot's glow stays right of the answer's column (x 372), where Persian lines would start:
    // where radial glows are drawn flat (Wine), the glow would cover their first letters.
    push_clip(ctx.target, {ANSWER_COLUMN_END, 0, 540, 400}, D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    draw_buddy(canvas, 412, 114 + f, input, a, 0);
    ctx.target->PopAxisAlignedClip();
}

} // namespace

void paint_ask_page(DrawContext& ctx, App& app, const PageBodyFrame& frame) {
    float f = frame.floating_offset;
    float a = frame.alpha;
    UiLanguage lang = app.settings.lang;
    // The chips' areas first, so that this frame's hover sees them.
    if (app.ask_input.empty()) {
        DirectWriteMeasurer measurer(*ctx.res);
        app.ask_examples = layout_ask_examples(measurer, app.settings.style == IslandStyle::Floating);
    }
    HitTarget hovered = app.pointer.inside ? island_hit_test(app, app.pointer.x, app.pointer.y) : HitTarget::none();

    draw_page_header(ctx, lang, f, ASK_TITLE.pick(lang), "", AMBER, a);
    draw_input(ctx, app, f, a, hovered);

    AskReply reply = app_ask_reply(app);
    bool busy = false;
    bool rates_failed = false;
    {
        std::lock_guard lock(app.ask_web->lock);
        busy = app.ask_web->rates_in_flight || app.ask_web->translation_in_flight;
        rates_failed = app.ask_web->rates_failed_at.has_value();
    }
    const auto* answer = reply.answer.get_if<AskAnswer::Answer>();
    std::string key = answer ? answer->title : std::string();
    if (key != app.ask_shown_answer) {
        app.ask_shown_answer = key;
        app.ask_answer_changed_at = MonoClock::now();
    }
    float copy_progress = 1;
    bool copied_recently = false;
    if (app.ask_copied_at) {
        float since = seconds_since(*app.ask_copied_at);
        copy_progress = std::min(1.0f, since / 0.55f);
        copied_recently = since < 1.6f;
        if (copied_recently) start_frames(app);
    }

    BuddyPose pose = busy ? BuddyPose::Working : answer ? BuddyPose::Happy : BuddyPose::Asleep;
    draw_buddy_mascot(ctx, app, pose, copy_progress, f, a);

    app.ask_answer_drawn = answer != nullptr && !app.ask_input.empty();
    if (answer) {
        draw_answer(ctx, app, *answer, f, a, hovered, copied_recently);
    } else if (app.ask_input.empty()) {
        draw_examples(ctx, app, a, hovered);
    } else {
        std::string line = ask_status_line(reply, busy, rates_failed, lang);
        TextStyle style = has_rtl_script(line) ? TextStyle::ParagraphFa : TextStyle::Paragraph;
        draw_island_text(ctx, line, style, {102, 88 + f, line_end(line, style), 142 + f}, WHITE.with_alpha(0.5f * a));
        if (busy) start_frames(app);
    }
}

} // namespace orlu

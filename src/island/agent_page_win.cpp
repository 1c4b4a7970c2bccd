// The Claude Code and Codex pages: header, mascot, state pill, session dots, title, the
// activity body or the prompt card, the reply box and the five-hour usage ring. The
// rectangles come from claude_ui, which the hit test reads too.
// UI thread only, between BeginDraw and EndDraw.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "agents/claude_ui.h"
#include "core/jalali.h"
#include "core/text.h"
#include "island/agent_island.h"
#include "island/hit_test.h"
#include "island/page_bodies.h"

namespace orlu {
namespace {

constexpr float HOVER_STIFFNESS = 700;
constexpr Colour AMBER{1.0f, 0.78f, 0.18f, 1};
constexpr Colour GREEN{0.2f, 0.84f, 0.42f, 1};
constexpr Colour RED{1.0f, 0.33f, 0.3f, 1};
// Indexed by the numeric value of SessionState in paint_pill and paint_dots, so the entries must
// stay in the enum's order. A new state needs an entry here, or the lookup reads past the end.
constexpr Colour STATE_COLOURS[] = {
    {1.0f, 0.78f, 0.18f, 1}, {1.0f, 0.58f, 0.24f, 1}, {0.2f, 0.84f, 0.42f, 1}, {0.6f, 0.6f, 0.62f, 1}};
constexpr GradientPair CLAUDE_BUTTON{1.0f, 0.62f, 0.3f, 1.0f, 0.42f, 0.26f};
constexpr GradientPair CODEX_BUTTON{0.5f, 0.62f, 1.0f, 0.36f, 0.42f, 0.98f};

// Eases 0..1 with a flat start and end, and clamps first so out-of-range progress is harmless:
// -0.3 gives 0, 0.25 gives about 0.16, 0.5 gives 0.5 and 1.4 gives 1.
float smoothstep(float x) {
    float c = std::clamp(x, 0.0f, 1.0f);
    return c * c * (3 - 2 * c);
}

Colour accent_of(AgentKind agent) {
    return agent == AgentKind::Codex ? Colour{0.55f, 0.65f, 1.0f, 1} : Colour{1.0f, 0.58f, 0.24f, 1};
}

// Picks the font by the text itself and not by the interface language, since prompts and tool
// output can be in either script. The +1 relies on TextStyle placing the right-to-left variant
// directly after the style passed in, so reordering that enum changes fonts here without a compile
// error.
TextStyle by_script(std::string_view text, TextStyle english) {
    return has_rtl_script(text) ? static_cast<TextStyle>(static_cast<uint8_t>(english) + 1) : english;
}

D2D1_ROUNDED_RECT rounded(float l, float t, float r, float b, float radius) { return {{l, t, r, b}, radius, radius}; }

// One frame of the page: what every step reads.
struct PageDraw {
    DrawContext& ctx;
    App& app;
    // A copy, so page_agent and now must be set on the view before PageDraw is built.
    AgentView view;
    DirectWriteMeasurer measure;
    // Vertical offset of the page, taken from the frame's floating_offset. Nearly all y
    // coordinates below are written as T plus a constant.
    float T;
    // Alpha of the whole page. E uses it both as a multiplier and as progress, so a page fade is
    // staggered in the same way as a session pick.
    float A;
    float P; // the pick progress of the entrance fade
    UiLanguage lang;
    AgentKind agent; // the page's
    Instant now;
    HitTarget hovered;
    float K = 1; // the card's buttons, chips and reply box: dimmed until they take clicks

    // Staggered fade: a larger delay makes an element appear later. With A = 1 and P = 0.5, delay
    // 0.09 gives (0.5 - 0.09) / 0.55 = 0.75, eased to about 0.84, while delay 0.45 gives only
    // about 0.02. With A and P both at 1, delays up to 0.45 reach full alpha.
    float E(float delay) const { return A * smoothstep((A * P - delay) / 0.55f); }
    float seconds_since_start() const { return static_cast<float>(seconds_between(app.started_at, now)); }
    AgeDigits digits() const {
        return lang == UiLanguage::Persian || app.settings.fa_digits ? AgeDigits::Persian : AgeDigits::Ascii;
    }
    // Moves the target's spring towards 1 when hovered and 0 otherwise, and returns its current
    // value for blending. The spring lives in app.spring_map under the target's key, so it carries
    // over between frames. Needs hovered to be set first, which paint_agent_page does before it
    // paints anything.
    float hover(const HitTarget& target) {
        float goal = hit_target_eq(target, hovered) ? 1.0f : 0.0f;
        return spring_target(app.spring_map, anim_key(target), goal, HOVER_STIFFNESS, 1);
    }
    void text(std::string_view s, TextStyle style, const Rect& r, Colour c) { draw_island_text(ctx, s, style, r, c); }
    // A glyph that is not in icon_map draws nothing and reports nothing. Callers that reserve room
    // for an icon should ask has_icon first, as paint_activity_body does.
    void icon(std::string_view key, float x, float y, float size, Colour c) {
        auto it = ctx.res->icon_map.find(std::string(key));
        if (it != ctx.res->icon_map.end()) draw_vector_icon(ctx, it->second, x, y, size, c);
    }
    bool has_icon(std::string_view key) const { return ctx.res->icon_map.contains(std::string(key)); }
};

// Draws the mascot under a temporary transform. It fades in with no delay, ahead of the other
// session elements, and it is drawn with or without a session, because agent_buddy_input takes the
// optional as it is.
void paint_buddy(PageDraw& d, const std::optional<AgentSession>& shown) {
    BuddyInput input = agent_buddy_input(shown, {d.now, d.app.started_at, d.app.buddy_pokes, d.app.buddy_dizzy_at});
    input.appear = d.A * smoothstep(d.A * d.P / 0.55f);
    float y = d.T + 92;
    // Scales everything drawn from here to 84% around the mascot's centre. The restore_transform
    // call at the end must stay paired with it, or the rest of the page would be drawn scaled as
    // well.
    d.ctx.apply_local(Affine::scale_about(0.84f, 130, y));
    ID2D1RadialGradientBrush* glow =
        d.agent == AgentKind::Codex ? d.ctx.res->cool_glow_brush.get() : d.ctx.res->warm_glow_brush.get();
    // The canvas only borrows these pointers; the resources in ctx.res keep ownership and must
    // outlive the draw call.
    BuddyCanvas canvas{d.ctx.target,       d.ctx.res->d2d_factory.get(),
                       d.ctx.res->brush.get(), d.ctx.res->stroke_style.get(),
                       glow,               d.ctx.res->text_styles[static_cast<size_t>(TextStyle::Tiny)].get(),
                       d.ctx.res};
    draw_buddy(canvas, 130, y, input, d.A, d.agent == AgentKind::Codex ? 1 : 0);
    d.ctx.restore_transform();
}

void paint_usage_ring(PageDraw& d, const std::optional<AgentSession>& shown, float alpha) {
    // The shown session's agent; without one, the page's own (never the other agent's).
    AgentKind agent = usage_ring_agent(shown, d.agent);
    const auto& window = d.app.usage_limits[static_cast<size_t>(agent)].five;
    // With no five-hour figure for this agent the ring and its label are left out entirely, so an
    // unknown value doesn't look like 0%.
    if (!window) return;
    // Uses wall-clock seconds and not d.now, which comes from the monotonic clock and can't be
    // compared with calendar time.
    float u = ring_used(*window, current_clock().unix_seconds());
    Colour colour = ring_band(u) == RingBand::Red     ? Colour{1.0f, 0.36f, 0.33f, 1}
                    : ring_band(u) == RingBand::Amber ? Colour{1.0f, 0.78f, 0.18f, 1}
                                                      : Colour{0.3f, 0.86f, 0.5f, 1};
    float cx = 108, cy = d.T + 142;
    d.ctx.target->DrawEllipse({{cx, cy}, 6.5f, 6.5f}, d.ctx.solid(WHITE.with_alpha(0.14f * alpha)), 1.8f);
    // The arc is capped at one full turn, while the label is given the uncapped figure. A value of
    // 25 gives a quarter turn, pi/2, and 130 still gives 2 pi.
    float sweep = std::clamp(u / 100.0f, 0.0f, 1.0f) * 2 * std::numbers::pi_v<float>;
    // The arc goes over the faint track drawn above and starts at -pi/2, which is twelve o'clock
    // because y grows downwards. At zero use only the track shows.
    if (sweep > 0) draw_arc(d.ctx, cx, cy, 6.5f, -std::numbers::pi_v<float> / 2, sweep, 1.8f, colour.with_alpha(alpha));
    std::string percent = localize_digits(ring_percent(u), d.lang, d.app.settings.fa_digits ? PersianDigits::On : PersianDigits::Off);
    bool fa = d.lang == UiLanguage::Persian;
    std::string label = percent + (fa ? "، ۵ ساعت" : " · 5h");
    d.text(label, fa ? TextStyle::CenterNoteFa : TextStyle::CenterNote, {120.5f, d.T + 134, 176, d.T + 150},
           WHITE.with_alpha(0.5f * alpha));
}

void paint_empty_state(PageDraw& d) {
    bool fa = d.lang == UiLanguage::Persian;
    std::string_view title = d.agent == AgentKind::Codex ? "Codex" : "Claude Code";
    d.text(title, fa ? TextStyle::TitleFa : TextStyle::Title, {180, d.T + 70, 442, d.T + 88}, WHITE.with_alpha(d.E(0.09f)));
    // The order matters: the switched-off setting wins over the other reasons, for both agents.
    // NotConnected is possible only on the Claude page, and only until claude_hooks_seen is set;
    // the Codex page falls back to NoSessions.
    EmptyReason reason = !d.app.settings.claude ? EmptyReason::TurnedOff
                         : d.agent == AgentKind::Codex || d.app.claude_hooks_seen ? EmptyReason::NoSessions
                                                                                  : EmptyReason::NotConnected;
    d.text(empty_state_line(reason, d.lang), fa ? TextStyle::CaptionFa : TextStyle::Caption,
           {180, d.T + 90, 442, d.T + 106}, WHITE.with_alpha(0.45f * d.E(0.18f)));
}

// Draws the state label in a pill anchored to the right edge at x = 442 and growing leftwards with
// the text. Returns the pill's left edge, which limits the title when there are no dots: a 40-wide
// label gives 442 - 58 = 384.
float paint_pill(PageDraw& d, const AgentSession& shown) {
    bool fa = d.lang == UiLanguage::Persian;
    TextStyle style = fa ? TextStyle::CenterNoteFa : TextStyle::Tiny;
    std::string_view label = state_label(shown.state, d.lang);
    float w = d.measure.text_width(label, style);
    // The centre depends on view.floating directly and not on T, so a change to the header's
    // height has to be made here too.
    float c = d.view.floating ? 56.0f : 48.0f;
    Colour colour = STATE_COLOURS[static_cast<size_t>(shown.state)];
    float left = 442 - (w + 18);
    d.ctx.target->FillRoundedRectangle(rounded(left, c - 8.5f, 442, c + 8.5f, 8.5f),
                                       d.ctx.solid(colour.with_alpha(0.15f * d.E(0.09f))));
    d.text(label, style, {left, c - 8.5f, 442, c + 8.5f}, colour.with_alpha(d.E(0.09f)));
    return left;
}

// Returns the left edge of the first dot, or none.
std::optional<float> paint_dots(PageDraw& d, const AgentSession& shown, const std::vector<SessionDotRegion>& dots) {
    if (dots.empty()) return std::nullopt;
    for (size_t i = 0; i < dots.size(); ++i) {
        const SessionDotRegion& dot = dots[i];
        auto session = std::find_if(d.app.sessions.begin(), d.app.sessions.end(),
                                    [&](const AgentSession& s) { return s.id == dot.session_id; });
        // A region whose session is not in app.sessions is skipped, since there is no state to
        // take a colour from.
        if (session == d.app.sessions.end()) continue;
        float v = d.hover(dot.rect.target);
        Colour colour = STATE_COLOURS[static_cast<size_t>(session->state)];
        float cx = (dot.rect.left + dot.rect.right) / 2, cy = (dot.rect.top + dot.rect.bottom) / 2;
        bool is_shown = dot.session_id == shown.id;
        // The shown session's dot stays at full strength and gets a ring below; the others go from
        // 0.55 to 0.9 of it as the hover spring rises.
        float alpha = is_shown ? d.E(0.09f) : d.E(0.09f) * (0.55f + 0.35f * v);
        d.ctx.target->FillEllipse({{cx, cy}, 2.6f, 2.6f}, d.ctx.solid(colour.with_alpha(alpha)));
        if (is_shown)
            d.ctx.target->DrawEllipse({{cx, cy}, 5, 5}, d.ctx.solid(colour.with_alpha(0.35f * d.E(0.09f))), 1.2f);
    }
    // The title ends before this edge, which relies on session_dot_regions listing the leftmost
    // dot first. It is returned even if that dot was skipped above.
    return dots.front().rect.left;
}

// Draws the field, its text or placeholder, the caret and the send glyph. The top comes from
// reply_box_area, but the left and right edges are fixed here at 180 and 442, so a change of width
// must be made in both places. K dims the whole box through F.
void paint_reply_box(PageDraw& d) {
    float F = d.E(0.45f) * d.K;
    HotArea box = reply_box_area(d.view.floating);
    float y0 = box.top, m = y0 + 11;
    // The spring is driven directly and not through d.hover because typing must keep the box lit
    // after the pointer leaves it.
    float goal = d.app.typing_reply || hit_target_eq(d.hovered, box.target) ? 1.0f : 0.0f;
    float v = spring_target(d.app.spring_map, anim_key(box.target), goal, HOVER_STIFFNESS, 1);
    d.ctx.target->FillRoundedRectangle(rounded(180, y0, 442, y0 + 22, 11), d.ctx.solid(WHITE.with_alpha(F * (0.07f + 0.05f * v))));
    Colour caret{0.3f, 0.9f, 0.5f, 1};
    if (d.app.typing_reply)
        d.ctx.target->DrawRoundedRectangle(rounded(180, y0, 442, y0 + 22, 11), d.ctx.solid(caret.with_alpha(0.55f * F)), 1);
    d.icon("\uE90A", 193, m, 11, WHITE.with_alpha(0.5f * F));
    Rect text_box{204, y0, 416, y0 + 22};
    float shown_width = 0;
    if (d.app.reply_text.empty()) {
        bool fa = d.lang == UiLanguage::Persian;
        d.text(reply_placeholder(d.lang), fa ? TextStyle::CaptionFa : TextStyle::Caption, text_box, WHITE.with_alpha(0.42f * F));
    } else {
        TextStyle style = by_script(d.app.reply_text, TextStyle::Caption);
        // Both the drawing and the caret use this shortened string and not the full reply, so the
        // caret follows what is visible.
        std::string shown = reply_shown_text(d.app.reply_text, style, d.measure);
        shown_width = d.measure.text_width(shown, style);
        d.text(shown, style, text_box, WHITE.with_alpha(F));
    }
    // Doubling the time and wrapping at 2 gives a one-second blink: the caret is on for 0.65 s and
    // off for 0.35 s.
    if (d.app.typing_reply && std::fmod(2 * d.seconds_since_start(), 2.0f) < 1.3f) {
        // Left-to-right text puts the caret just after the visible text, so a width of 60 gives x
        // = 265. The cap of 212 is the width of text_box and stops the caret at 417, before the
        // send glyph. Right-to-left text keeps it fixed at the left edge. An empty reply has width
        // 0 and gives 205.
        float x = has_rtl_script(d.app.reply_text) ? 202 : 205 + std::min(shown_width, 212.0f);
        d.ctx.target->FillRectangle({x, m - 6.5f, x + 1.5f, m + 6.5f}, d.ctx.solid(caret.with_alpha(F)));
    }
    d.text("\uE751", TextStyle::Icon11, {418, y0, 436, y0 + 22}, WHITE.with_alpha(F * (0.3f + 0.4f * v)));
}

void paint_activity_body(PageDraw& d, const AgentSession& s) {
    float T = d.T;
    Colour accent = accent_of(d.agent);
    if (!s.prompt.empty()) {
        std::string quoted = "“" + s.prompt + "”";
        d.text(quoted, by_script(quoted, TextStyle::Caption), {180, T + 58, 442, T + 72}, WHITE.with_alpha(0.42f * d.E(0.18f)));
    }
    std::string line = activity_line(s, d.lang);
    float x = 180;
    std::string_view glyph = ACTIVITY_GLYPHS[static_cast<size_t>(s.activity.kind)];
    // The line is indented only when an icon will really be drawn, so a missing glyph leaves no
    // gap.
    if (s.activity.kind != ActivityKind::Idle && d.has_icon(glyph)) {
        d.icon(glyph, 186, T + 89, 12, accent.with_alpha(d.E(0.27f)));
        x = 198;
    }
    Colour colour = s.state == SessionState::NeedsYou ? AMBER.with_alpha(d.E(0.27f))
                    : s.state == SessionState::Done   ? GREEN.with_alpha(d.E(0.27f))
                                                      : WHITE.with_alpha(0.95f * d.E(0.27f));
    d.text(line, by_script(line, TextStyle::Strong), {x, T + 80, 422, T + 98}, colour);
    if (s.state == SessionState::Working) {
        float tau = 2.6f * d.seconds_since_start();
        for (int k = 0; k < 3; ++k) {
            // Each dot runs 0.22 of a cycle behind the one before it. Only the positive half of
            // the sine is kept, so a dot hops up by at most 2 units and then rests for half the
            // cycle. Subtracting the floor also wraps the negative phases of the first moments
            // into 0..1.
            float phase = tau - 0.22f * static_cast<float>(k);
            phase -= std::floor(phase);
            float sv = std::max(std::sin(2 * std::numbers::pi_v<float> * phase), 0.0f);
            d.ctx.target->FillEllipse({{431.0f + 5.0f * static_cast<float>(k), T + 90 - 2 * sv}, 1.5f, 1.5f},
                                      d.ctx.solid(accent.with_alpha(d.E(0.27f) * (0.35f + 0.65f * sv))));
        }
    }
    float y0 = T + 109, D = d.E(0.36f);
    bool reply_waits = s.state == SessionState::Done && s.reply_window;
    if (s.todo) {
        d.ctx.target->FillRoundedRectangle(rounded(180, y0 - 1.5f, 408, y0 + 1.5f, 1.5f), d.ctx.solid(WHITE.with_alpha(0.1f * D)));
        // The inner max avoids dividing by zero for an empty list, and the outer one keeps a 2%
        // sliver visible when nothing is done. 3 of 12 gives 0.25, so the fill is 57 of the 228
        // units.
        float share = std::max(static_cast<float>(s.todo->done) / static_cast<float>(std::max<uint32_t>(s.todo->total, 1)), 0.02f);
        d.ctx.target->FillRoundedRectangle(rounded(180, y0 - 1.5f, 180 + 228 * share, y0 + 1.5f, 1.5f), d.ctx.solid(accent.with_alpha(D)));
        std::string count = localize_digits(std::to_string(s.todo->done) + "/" + std::to_string(s.todo->total), d.lang,
                                            d.app.settings.fa_digits ? PersianDigits::On : PersianDigits::Off);
        d.text(count, TextStyle::SmallEnd, {410, y0 - 8, 442, y0 + 8}, WHITE.with_alpha(0.5f * D));
        if (!s.todo->now.empty() && !reply_waits)
            d.text(s.todo->now, by_script(s.todo->now, TextStyle::Caption), {180, y0 + 6, 442, y0 + 20}, WHITE.with_alpha(0.45f * D));
    } else {
        std::string summary = localize_digits(turn_summary(s, d.lang, d.digits(), d.now), d.lang,
                                              d.app.settings.fa_digits ? PersianDigits::On : PersianDigits::Off);
        bool fa = d.lang == UiLanguage::Persian;
        if (!summary.empty())
            d.text(summary, fa ? TextStyle::CaptionFa : TextStyle::Caption, {180, y0 - 7, 442, y0 + 7}, WHITE.with_alpha(0.4f * D));
    }
    if (reply_waits) {
        paint_reply_box(d);
        return;
    }
    if (s.todo) return;
    auto history = history_line(s, d.lang);
    if (!history) return;
    float H = d.E(0.45f);
    // Any outcome other than Succeeded gets the red icon.
    bool ok = history->outcome == ToolOutcome::Succeeded;
    d.icon(ok ? "\uE73E" : "\uE711", 185, T + 131, 10, (ok ? GREEN : RED).with_alpha(0.85f * H));
    std::string text = history->phrase + std::string(WIDE_PART_SEPARATOR.pick(d.lang)) +
                       format_time_ago(seconds_between(history->at, d.now), d.digits());
    d.text(text, by_script(text, TextStyle::Caption), {196, T + 124, 442, T + 138}, WHITE.with_alpha(0.38f * H));
}

// Draws the pending prompt as a question with option chips, or as a plan or permission request
// with buttons. The caller must have checked that s.pending is set, because it is dereferenced at
// once. Controls are multiplied by K while the explanatory text is not, so the card stays readable
// before its buttons take clicks.
void paint_card(PageDraw& d, const AgentSession& s) {
    const PendingPrompt& prompt = *s.pending;
    float T = d.T;
    bool fa = d.lang == UiLanguage::Persian;
    if (prompt.kind == PromptKind::Questions) {
        size_t count = prompt.questions.size();
        if (count == 0) return;
        // The number of answers given so far is the index of the next question: with three
        // questions and one answer this is 1. Once all are answered it stays on the last one and
        // not past the end.
        size_t i = std::min(prompt.answers.size(), count - 1);
        d.text(with_sub_agent(question_header(prompt, d.lang), prompt, d.lang), fa ? TextStyle::CaptionFa : TextStyle::Caption, {180, T + 59, 442, T + 73},
               AMBER.with_alpha(d.E(0.18f)));
        const std::string& q = prompt.questions[i].q;
        d.text(q, by_script(q, TextStyle::Strong), {180, T + 75, 442, T + 92}, WHITE.with_alpha(d.E(0.27f)));
        float D = d.E(0.36f) * d.K;
        // Chips come from the layout function with the same measurer that paint_agent_page passes
        // to the hit regions, so text widths agree between the two.
        for (const OptionChip& chip : question_option_layout(prompt, d.lang, d.view.floating, d.measure)) {
            float v = d.hover(chip.target);
            const HotArea& r = chip.rect;
            bool send = chip.target.tag == HitTag::QuestionSend;
            // The send chip is excluded first, so its index is never compared with the chosen
            // option numbers.
            bool chosen = !send && std::find(prompt.chosen.begin(), prompt.chosen.end(), chip.target.index) != prompt.chosen.end();
            if (send) {
                // If the brush can't be created, only the background is lost; the label below is
                // still drawn.
                if (auto brush = create_linear_gradient_brush(d.ctx, r.left, r.right, CLAUDE_BUTTON, D))
                    d.ctx.target->FillRoundedRectangle(rounded(r.left, r.top, r.right, r.bottom, 10), brush.get());
            } else {
                // A chosen chip keeps a fixed orange fill, and hover brightens only its label. For
                // the others hover doubles the fill from 0.08 to 0.16.
                Colour fill = chosen ? Colour{1.0f, 0.55f, 0.25f, 0.35f * D} : WHITE.with_alpha(D * 0.08f * (1 + v));
                d.ctx.target->FillRoundedRectangle(rounded(r.left, r.top, r.right, r.bottom, 10), d.ctx.solid(fill));
            }
            TextStyle style = !send && has_rtl_script(chip.label) ? TextStyle::CenterNoteFa : TextStyle::Tiny;
            d.text(chip.label, style, {r.left, r.top, r.right, r.bottom},
                   WHITE.with_alpha(send ? D : D * (0.82f + 0.18f * v)));
        }
        return;
    }
    std::string header = with_sub_agent(
        prompt.kind == PromptKind::Plan ? std::string(plan_header(d.lang)) : permission_header(prompt.tool, d.lang), prompt, d.lang);
    d.text(header, fa ? TextStyle::StrongFa : TextStyle::Strong, {180, T + 61, 442, T + 77}, AMBER.with_alpha(d.E(0.18f)));
    // A note takes the place of both the plan lines and the detail box, so it has to be tested
    // first.
    if (std::optional<std::string> note = plan_note(prompt, d.lang)) {
        d.text(*note, by_script(*note, TextStyle::Caption), {180, T + 83, 442, T + 98}, WHITE.with_alpha(0.7f * d.E(0.27f)));
    } else if (prompt.kind == PromptKind::Plan) {
        // There is room for two lines of 15 units each above the buttons; further plan lines are
        // not shown.
        for (size_t k = 0; k < std::min<size_t>(prompt.plan.size(), 2); ++k) {
            float top = T + 83 + 15 * static_cast<float>(k);
            d.ctx.target->FillEllipse({{182.5f, top + 7.5f}, 1.6f, 1.6f}, d.ctx.solid(WHITE.with_alpha(0.35f * d.E(0.27f))));
            const std::string& line = prompt.plan[k];
            d.text(line, by_script(line, TextStyle::Caption), {190, top, 442, top + 15}, WHITE.with_alpha(0.7f * d.E(0.27f)));
        }
    } else {
        // A slow pulse between 0 and 1, with a period of about two seconds, that moves the box's
        // alpha only between 0.06 and 0.08.
        float p = 0.5f + 0.5f * std::sin(3.2f * d.seconds_since_start());
        d.ctx.target->FillRoundedRectangle(rounded(180, T + 83, 442, T + 105, 8),
                                           d.ctx.solid(WHITE.with_alpha(d.E(0.27f) * (0.06f + 0.02f * p))));
        d.ctx.target->FillRoundedRectangle(rounded(180, T + 89, 182.5f, T + 99, 1.2f), d.ctx.solid(AMBER.with_alpha(0.75f * d.E(0.27f))));
        // A request without detail shows the tool's name, so the box is not left blank.
        const std::string& detail = prompt.detail.empty() ? prompt.tool : prompt.detail;
        d.text(detail, by_script(detail, TextStyle::Caption), {191, T + 83, 442, T + 105}, WHITE.with_alpha(0.82f * d.E(0.27f)));
    }
    float D = d.E(0.36f) * d.K;
    // Follows the session's own agent, whereas the page's accent follows page_agent.
    const GradientPair& gradient = s.agent == AgentKind::Codex ? CODEX_BUTTON : CLAUDE_BUTTON;
    // allow_more_of decides with the prompt kind which buttons exist, so neither their number nor
    // their positions may be assumed here.
    for (const PromptButton& button : prompt_buttons(prompt.kind, allow_more_of(prompt), d.lang, d.view.floating)) {
        float v = d.hover(button.target);
        const HotArea& r = button.rect;
        Rect rect{r.left, r.top, r.right, r.bottom};
        if (button.primary) {
            draw_button(d.ctx, rect, "", button.label, gradient, v, D);
            continue;
        }
        float radius = (r.bottom - r.top) / 2;
        d.ctx.target->FillRoundedRectangle(rounded(r.left, r.top, r.right, r.bottom, radius),
                                           d.ctx.solid(WHITE.with_alpha(D * (0.08f + 0.07f * v))));
        Colour label = button.target.tag == HitTag::AgentDeny ? Colour{1.0f, 0.45f, 0.42f, 1} : WHITE;
        d.text(button.label, has_rtl_script(button.label) ? TextStyle::ButtonFa : TextStyle::CenterLabel, rect,
               label.with_alpha(D * (0.85f + 0.15f * v)));
    }
    // The prompt's age fades in with the buttons but is not multiplied by K, since it takes no
    // clicks.
    d.text(format_time_ago(seconds_between(prompt.arrived_at, d.now), d.digits()), fa ? TextStyle::CaptionFa : TextStyle::Caption,
           {180, T + 120, 240, T + 142}, WHITE.with_alpha(0.32f * d.E(0.36f)));
}

} // namespace

// Paints one frame and publishes its clickable areas on the way. The order is fixed: build the
// view, compute the regions, store them in app, find the hovered target, then paint, because the
// painters read d.hovered. The pill and dots come before the title, which needs their left edge,
// and K is set before the card or reply box uses it.
void paint_agent_page(DrawContext& ctx, App& app, const PageBodyFrame& frame, AgentKind page_agent) {
    Instant now = MonoClock::now();
    AgentView view = agent_view(app);
    view.page_agent = page_agent;
    view.now = now;
    PageDraw d{ctx, app, view, DirectWriteMeasurer(*ctx.res), frame.floating_offset, frame.alpha, 1,
               frame.language, page_agent, now, HitTarget::none()};
    // Replaces the placeholder 1 given above. The progress restarts whenever session_picked_at
    // changes and lasts 0.35 s, so halfway, at 0.175 s, P is 0.5.
    d.P = smoothstep(static_cast<float>(seconds_between(app.session_picked_at, now)) / 0.35f);

    // Switching the setting off hides sessions on both agents' pages and leads to the empty state
    // below.
    std::optional<AgentSession> shown = app.settings.claude ? shown_session(view) : std::nullopt;
    std::vector<HotArea> areas = prompt_hit_regions(view, d.measure);
    std::vector<SessionDotRegion> dots = session_dot_regions(view, d.measure);
    // What the hit test will find in this frame's areas decides the hover highlights.
    app.session_dot_ids.clear();
    // page_areas and session_dots are only appended to here, while session_dot_ids is cleared.
    // session_dots must therefore be empty on entry, so that a dot's index also finds its id.
    for (const HotArea& area : areas) app.page_areas.push_back(area);
    for (const SessionDotRegion& dot : dots) {
        app.session_dots.push_back({dot.rect.left, dot.rect.top, dot.rect.right, dot.rect.bottom});
        app.session_dot_ids.push_back(dot.session_id);
    }
    // Runs after the areas are stored, so the highlight matches this frame's layout and not the
    // last one's. With the pointer outside, hovered stays none and the springs relax to 0.
    if (app.pointer.inside) {
        HitContext context;
        context.areas_page = app.areas_page;
        context.page_areas = app.page_areas;
        context.session_dots = app.session_dots;
        d.hovered = hit_test(app, context, app.pointer.x, app.pointer.y);
    }

    bool codex = page_agent == AgentKind::Codex;
    draw_page_header(ctx, frame.language, d.T, codex ? "Codex" : "Claude", codex ? "" : " Code", accent_of(page_agent), d.A);
    paint_buddy(d, shown);
    if (!shown) {
        paint_empty_state(d);
        paint_usage_ring(d, shown, d.E(0.45f));
        return;
    }
    float pill_left = paint_pill(d, *shown);
    // The title stops 8 units before the dots, or before the pill if there are none: a pill
    // starting at 384 ends the title at 376.
    float right = paint_dots(d, *shown, dots).value_or(pill_left);
    constexpr float DIMMED = 0.4f;
    // Until card_arming reports this session's front card as armed, its controls are drawn at 40%.
    // This affects only their look; nothing here blocks a click.
    d.K = app.card_arming.armed(front_card_of(*shown), now) ? 1.0f : DIMMED;
    std::string_view title = !shown->project.empty() ? std::string_view(shown->project) : codex ? "Codex" : "Claude Code";
    d.text(title, TextStyle::Title, {180, d.T + 39, right - 8, d.T + 57}, WHITE.with_alpha(d.E(0.09f)));
    // A pending prompt takes precedence over the activity body, whatever the session's state. The
    // ring comes last in both cases, with a later fade after the activity body.
    if (shown->pending) {
        paint_card(d, *shown);
        paint_usage_ring(d, shown, d.E(0.45f));
    } else {
        paint_activity_body(d, *shown);
        paint_usage_ring(d, shown, d.E(0.54f));
    }
}

} // namespace orlu

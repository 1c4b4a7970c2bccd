// The Water page: today's amount against the goal, the glass with its waves, the buttons.
// UI thread only, between BeginDraw and EndDraw.
#include <algorithm>
#include <cmath>

#include "island/tool_paint_win.h"
#include "tools/tool_pages.h"

namespace orlu {
namespace {

namespace t = tool_texts;

constexpr float PI = 3.14159265358979f;
constexpr GradientPair WATER_GRADIENT{0.35f, 0.78f, 1.0f, 0.25f, 0.45f, 1.0f};
constexpr Colour STATUS_COLOUR{0.475f, 0.73f, 1.0f, 1};

// Persian amounts take Persian digits and the Persian decimal separator.
std::string persian_litres(uint32_t ml) {
    std::string text = persian_digits(format_litres(ml));
    std::string out;
    for (char c : text) out += c == '.' ? std::string("٫") : std::string(1, c);
    return out;
}

void draw_wave(DrawContext& ctx, float cy, float baseline, float amplitude, float phase, Colour colour) {
    std::vector<D2D1_POINT_2F> points;
    for (int i = 0; i <= 24; ++i) {
        float x = 310 + 88.0f * static_cast<float>(i) / 24;
        float chord = std::sqrt(std::max(0.0f, 44 * 44 - (x - 354) * (x - 354)));
        float y = std::clamp(baseline + amplitude * std::sin(phase + 0.16f * x), cy - chord, cy + chord);
        points.push_back({x, y});
    }
    for (int j = 1; j <= 23; ++j) {
        float angle = PI * static_cast<float>(j) / 24;
        points.push_back({354 + 44 * std::cos(angle), cy + 44 * std::sin(angle)});
    }
    draw_polygon(ctx, points, colour);
}

} // namespace

void paint_water_page(DrawContext& ctx, App& app, const PageBodyFrame& frame) {
    float f = frame.floating_offset;
    float a = frame.alpha;
    UiLanguage lang = frame.language;
    bool fa = lang == UiLanguage::Persian;
    append_areas(app, tool_page_hit_regions(ToolPage::Water, app.settings.style, app.tools.todos,
                                            app.tools.todo_input.has_value(), 0));
    HitTarget hovered = pointer_target(app);
    Instant now = MonoClock::now();
    uint32_t ml = app.water.ml;
    uint32_t goal = water_goal_ml(app.settings.water_goal);
    std::optional<double> interval = water_remind_seconds(app.settings.water_remind);

    Spring& fill = app.springs[SPRING_WATER_FILL];
    fill.target = std::min(static_cast<float>(ml) / static_cast<float>(goal), 1.0f);
    float level = fill.position;

    std::string amount = fa ? persian_litres(ml) : localized(app, format_litres(ml));
    std::string goal_text = fa ? fill_text(t::WATER_GOAL.fa, {persian_litres(goal)})
                               : localized(app, fill_text(t::WATER_GOAL.en, {format_litres(goal)}));
    std::string reminder;
    if (!interval) {
        reminder = t::REMINDERS_OFF.pick(lang);
    } else if (ml >= goal) {
        reminder = t::GOAL_REACHED.pick(lang);
    } else {
        double due = seconds_between(now, app.water.remind_from + std::chrono::duration_cast<MonoClock::duration>(
                                                                      Seconds(*interval)));
        auto minutes = static_cast<long long>(std::ceil(std::floor(due) / 60));
        reminder = fill_text(t::NEXT_REMINDER.pick(lang), {std::to_string(minutes)});
    }
    auto percent = static_cast<long long>(std::round(100.0 * ml / goal));
    std::string status = localized(app, fill_text(t::WATER_STATUS.pick(lang), {std::to_string(percent), reminder}));

    draw_page_header(ctx, lang, f, t::WATER_TITLE.pick(lang), "", WHITE, a);
    draw_island_text(ctx, t::TODAY.pick(lang), pair_style(TextStyle::Caption, lang), {98, f + 38, 258, f + 54},
                     WHITE.with_alpha(0.5f * a));
    draw_island_text(ctx, amount, TextStyle::Big, {97, f + 52, 297, f + 92}, WHITE.with_alpha(a));
    float w = measure_text_width(*ctx.res, amount, TextStyle::Big);
    draw_island_text(ctx, goal_text, TextStyle::Body, {101 + w, f + 66, 237 + w, f + 90}, WHITE.with_alpha(0.5f * a));
    draw_island_text(ctx, status, pair_style(TextStyle::Strong, lang), {98, f + 96, 258, f + 114},
                     STATUS_COLOUR.with_alpha(a));

    HitTarget drink{HitTag::WaterAdd, 0};
    draw_button(ctx, {98, f + 126, 178, f + 148}, "\uEB42", t::DRINK.pick(lang), WATER_GRADIENT,
                hover_amount(app, drink, hovered), a);
    HitTarget undo{HitTag::WaterRemove, 0};
    draw_icon_button(ctx, 196, f + 137, "\uE7A7", hover_amount(app, undo, hovered), a);
    HitTarget remind{HitTag::WaterReminder, 0};
    draw_icon_button(ctx, 226, f + 137, interval ? "\uEA8F" : "\uE7ED", hover_amount(app, remind, hovered), a);
    fill_rect(ctx, {266, f + 40, 267, f + 150}, WHITE.with_alpha(0.08f * a));

    float cy = f + 95;
    ctx.target->FillEllipse({{354, cy}, 44, 44}, ctx.solid(WHITE.with_alpha(0.05f * a)));
    float l = std::clamp(level, 0.0f, 1.0f);
    float t_seconds = static_cast<float>(seconds_between(app.started_at, now));
    // The waves run while the level moves and stand still when it rests, so that a glass at
    // rest needs no frames.
    bool level_moving = !spring_at_rest(fill);
    if (level_moving && app.water_waves_moved)
        app.water_wave_seconds += static_cast<float>(std::min(seconds_between(*app.water_waves_moved, now), 0.1));
    app.water_waves_moved = level_moving ? std::optional(now) : std::nullopt;
    float waves = app.water_wave_seconds;
    if (l > 0.003f) {
        float baseline = cy + 44 - 88 * l;
        float k = 1 - 0.8f * std::fabs(l - 0.5f);
        draw_wave(ctx, cy, baseline, 2.4f * k, 1.9f + 1.7f * waves, Colour{0.48f, 0.824f, 1.0f, 0.4f * a});
        draw_wave(ctx, cy, baseline, 2.0f * k, 2.4f * waves, Colour{0.3f, 0.615f, 1.0f, 0.95f * a});
        if (app.water.last_added) {
            double since = seconds_between(*app.water.last_added, now);
            if (since < 1.8) {
                float u = static_cast<float>(since / 1.8);
                float height = cy + 44 - baseline;
                constexpr float SPEED[6][2] = {{1, 0}, {1.15f, 0.13f}, {1.3f, 0.26f}, {1.45f, 0.39f}, {1.6f, 0.52f},
                                               {1.75f, 0.65f}};
                for (int b = 0; b < 6; ++b) {
                    float x = 340 + 6.0f * static_cast<float>(b) + 2 * std::sin(4 * t_seconds + static_cast<float>(b));
                    float y = cy + 38 - std::max(0.0f, height - 6) * std::fmod(u * SPEED[b][0] + SPEED[b][1], 1.0f);
                    ctx.target->FillEllipse({{x, y}, 1.6f, 1.6f}, ctx.solid(WHITE.with_alpha(0.6f * (1 - u) * a)));
                }
                start_frames(app); // the bubbles rise for 1.8 s
            }
        }
    }
    if (auto brush = create_linear_gradient_brush(ctx, 310, 398, WATER_GRADIENT, 0.9f * a))
        ctx.target->DrawEllipse({{354, cy}, 47, 47}, brush.get(), 2.4f);
    draw_arc(ctx, 354, cy, 39, 3.3929f, 0.7f, 2.4f, WHITE.with_alpha(0.22f * a));
    auto shown = static_cast<long long>(std::round(100 * level));
    draw_island_text(ctx, localized(app, std::to_string(shown)), TextStyle::Value, {310, cy - 16, 398, cy + 8},
                     WHITE.with_alpha(a));
    draw_island_text(ctx, "%", TextStyle::Tiny, {310, cy + 7, 398, cy + 21}, WHITE.with_alpha(0.75f * a));
}

} // namespace orlu

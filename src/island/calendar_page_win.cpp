// The Calendar page: the selected day with its weekday, badges, Gregorian and Hijri dates
// and occasions on the left; the month grid with holidays, today and the selection on the
// right; the month title with its two arrows on top.
// UI thread only, between BeginDraw and EndDraw.
#include <algorithm>
#include <cmath>

#include "island/hit_test_win.h"
#include "island/page_bodies.h"
#include "island/tool_pages.h"
#include "render/painter_win.h"

namespace orlu {
namespace {

constexpr Colour ACCENT{0.56f, 0.52f, 1.0f, 1};
constexpr Colour HOLIDAY_RED{1.0f, 0.42f, 0.39f, 1};
constexpr GradientPair TODAY_GRADIENT{0.42f, 0.52f, 1.0f, 0.7f, 0.4f, 1.0f};
constexpr Colour TODAY_SHADOW{0.7f, 0.4f, 1.0f, 1};
constexpr Colour MOON{1.0f, 0.84f, 0.47f, 1};
constexpr Colour CUT{0.086f, 0.086f, 0.102f, 1};
constexpr float HOVER_STIFFNESS = 700;

void disc(DrawContext& ctx, float x, float y, float r, Colour colour) {
    ctx.target->FillEllipse({{x, y}, r, r}, ctx.solid(colour));
}

Colour toward_white(Colour c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

float hover(App& app, const HitTarget& target, const HitTarget& hovered) {
    bool on = !hovered.is_none() && hit_target_eq(target, hovered);
    return spring_target(app.spring_map, anim_key(target), on ? 1.0f : 0.0f, HOVER_STIFFNESS, 1);
}

std::string number(int64_t value, bool persian) {
    std::string text = std::to_string(value);
    return persian ? persian_digits(text) : text;
}

void draw_nav_button(DrawContext& ctx, App& app, float x, float y, std::string_view glyph, HitTag tag,
                     const HitTarget& hovered, float opacity) {
    float h = hover(app, {tag, 0}, hovered);
    disc(ctx, x, y, 9.5f, WHITE.with_alpha((0.09f * h + 0.07f) * opacity));
    draw_island_text(ctx, glyph, TextStyle::Icon11, {x - 10, y - 10, x + 10, y + 10},
                     WHITE.with_alpha((0.38f * h + 0.62f) * opacity));
}

// Day roll-over: a page that showed the old today follows to the new one.
void follow_today(App& app, const CivilDate& today) {
    if (today == app.calendar_today) return;
    const CivilDate& old = app.calendar_today;
    if (app.calendar_month.year == old.year && app.calendar_month.month == old.month && app.calendar_day == old.day) {
        app.calendar_month = MonthRequest{today.year, today.month};
        app.calendar_day = static_cast<uint8_t>(today.day);
        request_calendar_months(app, app.calendar_month);
    }
    app.calendar_today = today;
}

void draw_day_panel(DrawContext& ctx, const CalendarView& view, const CalendarMonth* data, const CivilDate& today,
                    int32_t s, float f, float a) {
    bool fa = view.language == UiLanguage::Persian;
    bool holiday = calendar_day_is_holiday(view, data, s);
    bool is_today = view.year == today.year && view.month == today.month && s == today.day;

    // Persian digits are not in Poppins: the Persian interface draws them in Vazir.
    std::string day = number(s, fa);
    TextStyle big = fa ? TextStyle::BigFa : TextStyle::Big;
    draw_island_text(ctx, day, big, {98, 38 + f, 178, 76 + f}, (holiday ? HOLIDAY_RED : WHITE).with_alpha(a));
    float wn = measure_text_width(*ctx.res, day, big);

    CivilDate g = jalali_to_gregorian(view.year, view.month, s);
    int32_t weekday = gregorian_weekday(g.year, g.month, g.day);
    std::string_view name = WEEKDAY_NAMES[weekday].pick(view.language);
    TextStyle name_style = fa ? TextStyle::StrongFa : TextStyle::Strong;
    draw_island_text(ctx, name, name_style, {108 + wn, 42 + f, 254, 57 + f}, WHITE.with_alpha(a));
    float wd = measure_text_width(*ctx.res, name, name_style);

    struct Badge {
        const TextPair* text;
        Colour colour;
    };
    std::vector<Badge> badges;
    if (is_today) badges.push_back({&CALENDAR_TODAY_BADGE, ACCENT});
    if (holiday) badges.push_back({&CALENDAR_DAY_OFF_BADGE, HOLIDAY_RED});
    std::string gregorian = number(g.day, fa) + " " + std::string(GREGORIAN_MONTH_SHORT[g.month - 1].pick(view.language)) +
                            " " + number(g.year, fa);
    TextStyle gregorian_style = pair_style(TextStyle::Caption, view.language);
    draw_island_text(ctx, gregorian, gregorian_style, {108 + wn, 57 + f, 254, 70 + f}, WHITE.with_alpha(0.55f * a));

    // The badges follow the weekday's name, or the Gregorian date below it when the name
    // leaves no room (the long Persian Wednesday, چهارشنبه).
    TextStyle badge_style = fa ? TextStyle::CenterNoteFa : TextStyle::Tiny;
    float widths = 0;
    for (const Badge& badge : badges) widths += measure_text_width(*ctx.res, badge.text->pick(view.language), badge_style) + 16;
    bool below = 108 + wn + wd + 7 + widths - 4 > 254;
    float x = below ? 108 + wn + measure_text_width(*ctx.res, gregorian, gregorian_style) + 7 : 108 + wn + wd + 7;
    float top = below ? 57.5f : 43;
    for (const Badge& badge : badges) {
        std::string_view text = badge.text->pick(view.language);
        float width = measure_text_width(*ctx.res, text, badge_style) + 12;
        if (x + width > 254) break;
        Rect box{x, top + f, x + width, top + 13 + f};
        ctx.target->FillRoundedRectangle({to_d2d(box), 6.5f, 6.5f}, ctx.solid(badge.colour.with_alpha(0.24f * a)));
        draw_island_text(ctx, text, badge_style, box, toward_white(badge.colour, 0.45f).with_alpha(a));
        x += width + 4;
    }

    if (data && static_cast<size_t>(s) <= data->hijri.size()) {
        const HijriDate& h = data->hijri[static_cast<size_t>(s) - 1];
        size_t month_index = h.month == 0 ? 0 : std::min<size_t>(h.month, 12) - 1;
        std::string hijri = number(h.day, fa) + " " + std::string(HIJRI_MONTH_NAMES[month_index].pick(view.language)) +
                            " " + number(h.year, fa);
        disc(ctx, 102.5f, 84 + f, 4, MOON.with_alpha(0.8f * a));
        disc(ctx, 104.5f, 82.8f + f, 3.5f, CUT.with_alpha(a));
        draw_island_text(ctx, hijri, pair_style(TextStyle::Caption, view.language), {111, 77 + f, 254, 91 + f},
                         WHITE.with_alpha(0.42f * a));
    }
}

void draw_occasions(DrawContext& ctx, const CalendarView& view, const CalendarMonth* data, int32_t s, float f,
                    float a) {
    TextStyle caption = pair_style(TextStyle::Caption, view.language);
    Rect line{98, 97 + f, 254, 114 + f};
    if (!data) {
        draw_island_text(ctx, CALENDAR_LOOKING_UP.pick(view.language), caption, line, WHITE.with_alpha(0.34f * a));
        return;
    }
    std::vector<const CalendarEvent*> events;
    for (const CalendarEvent& event : data->events)
        if (event.day == s) events.push_back(&event);
    if (events.empty()) {
        draw_island_text(ctx, CALENDAR_NO_OCCASIONS.pick(view.language), caption, line, WHITE.with_alpha(0.34f * a));
        return;
    }
    size_t rows = events.size() <= 3 ? events.size() : 2;
    for (size_t i = 0; i < rows; ++i) {
        const CalendarEvent& event = *events[i];
        float y = 97 + 17 * static_cast<float>(i) + f;
        disc(ctx, 101, y + 8.5f, 2.6f, (event.holiday ? HOLIDAY_RED : ACCENT).with_alpha(a));
        TextStyle style = has_rtl_script(event.title) ? TextStyle::CaptionFa : TextStyle::Caption;
        draw_island_text(ctx, event.title, style, {109, y, 254, y + 17}, WHITE.with_alpha((event.holiday ? 0.95f : 0.78f) * a));
    }
    if (events.size() >= 4) {
        bool fa = view.language == UiLanguage::Persian;
        std::string more = "+" + number(static_cast<int64_t>(events.size() - 2), fa) + std::string(CALENDAR_MORE.pick(view.language));
        draw_island_text(ctx, more, caption, {109, 131 + f, 254, 148 + f}, WHITE.with_alpha(0.4f * a));
    }
}

void draw_grid(DrawContext& ctx, App& app, const CalendarView& view, const CalendarMonth* data, const CivilDate& today,
               int32_t s, const HitTarget& hovered, float a) {
    bool fa = view.language == UiLanguage::Persian;
    float s20 = std::clamp(app.springs[SPRING_MONTH_SLIDE].position, 0.0f, 1.0f);
    float g = a * s20;
    float dx = (1 - s20) * 14 * app.month_slide_direction * (fa ? -1.0f : 1.0f);
    CalendarGrid grid = calendar_grid_layout(view);
    float cw = grid.cell_width;
    float ch = grid.cell_height;
    float f = view.floating ? 8.0f : 0.0f; // the letters' row; the day centres carry the offset already

    for (int32_t c = 0; c < 7; ++c) {
        float x = grid.origin_x + (static_cast<float>(fa ? 6 - c : c) + 0.5f) * cw + dx;
        Colour colour = c == 6 ? HOLIDAY_RED.with_alpha(0.7f * g) : WHITE.with_alpha(0.36f * g);
        draw_island_text(ctx, WEEKDAY_LETTERS[c].pick(view.language), fa ? TextStyle::SmallCenterFa : TextStyle::Tiny,
                         {x - cw / 2, 39 + f, x + cw / 2, 52 + f}, colour);
    }

    float rho = std::min(std::min(cw, ch) / 2 - 0.3f, 8.6f);
    bool current = view.year == today.year && view.month == today.month;
    int32_t length = jalali_month_length(view.year, view.month);
    for (int32_t d = 1; d <= length; ++d) {
        auto [cx, cy] = calendar_day_center(view, d);
        cx += dx;
        bool is_today = current && d == today.day;
        bool selected = d == s;
        bool holiday = calendar_day_is_holiday(view, data, d);
        float hd = hover(app, {HitTag::CalendarDay, static_cast<uint64_t>(d)}, hovered);
        if (is_today) {
            disc(ctx, cx, cy + 1.2f, rho + 0.5f, TODAY_SHADOW.with_alpha(0.25f * g));
            if (auto brush = create_linear_gradient_brush(ctx, cx - rho, cx + rho, TODAY_GRADIENT, g))
                ctx.target->FillEllipse({{cx, cy}, rho, rho}, brush.get());
            if (!selected)
                disc(ctx, cx, cy, rho, CUT.with_alpha(0.35f * g));
            else if (hd > 0.01f)
                disc(ctx, cx, cy, rho, WHITE.with_alpha(0.12f * hd * g));
        } else if (selected) {
            disc(ctx, cx, cy, rho, ACCENT.with_alpha((0.26f + 0.08f * hd) * g));
            ctx.target->DrawEllipse({{cx, cy}, rho, rho}, ctx.solid(ACCENT.with_alpha(0.8f * g)), 1.1f);
        } else if (hd > 0.01f) {
            disc(ctx, cx, cy, rho, WHITE.with_alpha(0.09f * hd * g));
        }

        Colour colour;
        bool past = current && d < today.day;
        if (is_today)
            colour = WHITE.with_alpha(g);
        else if (holiday)
            colour = HOLIDAY_RED.with_alpha((past ? 0.55f : 1.0f) * g);
        else
            colour = WHITE.with_alpha((past ? 0.42f : 0.86f) * g);
        draw_island_text(ctx, number(d, fa), pair_style(TextStyle::SmallCenter, view.language),
                         {cx - cw / 2, cy - ch / 2 - 1, cx + cw / 2, cy + ch / 2 - 1}, colour);

        if (data && std::any_of(data->events.begin(), data->events.end(),
                                [d](const CalendarEvent& e) { return e.day == d; })) {
            Colour dot = is_today ? WHITE.with_alpha(0.9f * g)
                         : holiday ? HOLIDAY_RED.with_alpha(0.9f * g)
                                   : ACCENT.with_alpha(g);
            disc(ctx, cx, cy + rho - 1, 1.1f, dot);
        }
    }
}

} // namespace

void paint_calendar_page(DrawContext& ctx, App& app, const PageBodyFrame& frame) {
    float f = frame.floating_offset;
    float a = frame.alpha;
    CivilDate today = jalali_today();
    follow_today(app, today);

    CalendarView view = calendar_view(app);
    std::optional<CalendarMonth> data;
    if (app.settings.cal_events && app.calendar) {
        std::lock_guard lock(app.calendar->mutex);
        auto it = app.calendar->months.find({view.year, view.month});
        if (it != app.calendar->months.end()) data = it->second;
    }
    const CalendarMonth* month = data ? &*data : nullptr;

    // The page's areas first, so that the hover of this frame sees them.
    DirectWriteMeasurer measurer(*ctx.res);
    float w = calendar_title_width(view, measurer);
    std::vector<HotArea> areas = calendar_hit_regions(view, w);
    app.page_areas.insert(app.page_areas.end(), areas.begin(), areas.end());
    HitTarget hovered = app.pointer.inside ? island_hit_test(app, app.pointer.x, app.pointer.y) : HitTarget::none();

    CalendarTitle title = calendar_month_title(view);
    draw_page_header(ctx, view.language, f, title.lead, title.trailing, ACCENT, a);
    float ya = calendar_arrow_row_y(view);
    draw_nav_button(ctx, app, 116 + w, ya, "\uE76B", HitTag::CalendarLeft, hovered, a);
    draw_nav_button(ctx, app, 140 + w, ya, "\uE76C", HitTag::CalendarRight, hovered, a);

    int32_t length = jalali_month_length(view.year, view.month);
    int32_t s = std::clamp<int32_t>(app.calendar_day == 0 ? 1 : app.calendar_day, 1, length);
    draw_day_panel(ctx, view, month, today, s, f, a);
    if (app.settings.cal_events) draw_occasions(ctx, view, month, s, f, a);
    ctx.target->FillRectangle({266, 40 + f, 267, 150 + f}, ctx.solid(WHITE.with_alpha(0.08f * a)));
    draw_grid(ctx, app, view, month, today, s, hovered, a);
}

} // namespace orlu

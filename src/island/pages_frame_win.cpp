// The page frame and the page strip: the steps every open page shares, in drawing order.
// UI thread only, between BeginDraw and EndDraw.
#include "island/pages_frame_win.h"

#include <cmath>

#include "core/bidi.h"
#include "island/app.h"
#include "platform/win_strings.h"
#include "render/clip_win.h"
#include "render/date_line.h"
#include "render/pages_layout.h"
#include "render/painter_win.h"

namespace orlu {
namespace {

constexpr float HOVER_STIFFNESS = 700;
constexpr float DATE_LINE_STIFFNESS = 320;

D2D1_ROUNDED_RECT to_d2d(const RoundedBox& box) {
    return {orlu::to_d2d(box.rect), box.radius, box.radius};
}

HitTarget hovered(const IslandState& state, const HitContext& hits) {
    if (!state.pointer.inside) return HitTarget::none();
    return hit_test(state, hits, state.pointer.x, state.pointer.y);
}

float hover_spring(IslandState& state, const HitTarget& target, const HitTarget& hovered_target) {
    float goal = hit_target_eq(target, hovered_target) ? 1.0f : 0.0f;
    return spring_target(state.spring_map, anim_key(target), goal, HOVER_STIFFNESS, 1);
}

// The weekday and date dimmed, the time bold and larger, the AM/PM marker small.
void draw_date_line(DrawContext& ctx, IslandState& state, const WingSources& clock, float reveal, float f,
                    float m) {
    const Settings& settings = state.settings;
    ClockText time = format_clock(clock);
    // In Persian the time is one left-to-right unit: "۱۱:۱۳", never "۱۳:۱۱".
    if (settings.lang == UiLanguage::Persian) time.time = isolate_numbers(time.time);
    DateLine line =
        compose_date_line(date_text(clock.now, settings.calendar, settings.lang, settings.fa_digits),
                          time.time, time.marker.value_or(""));
    TextStyle style = pair_style(TextStyle::SmallCenter, settings.lang);
    IDWriteTextFormat* format = ctx.res->text_styles[static_cast<size_t>(style)].get();
    if (!format) return;
    std::wstring wide = layout_text(line.text);
    auto units = [](size_t n) { return static_cast<UINT32>(n); };
    ID2D1SolidColorBrush* dim = ctx.res->second_brush.get();
    // The line changes once a minute: its layout is kept by everything it is built from.
    std::string key;
    for (size_t part : {static_cast<size_t>(style), line.date_units, line.time_units, static_cast<size_t>(line.has_marker)})
        key.append(reinterpret_cast<const char*>(&part), sizeof part);
    key.append(reinterpret_cast<const char*>(&dim), sizeof dim);
    key.append(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    auto kept = ctx.res->kept_layouts.find(key);
    if (kept == ctx.res->kept_layouts.end()) {
        if (ctx.res->kept_layouts.size() > 64) ctx.res->kept_layouts.clear();
        ComPtr<IDWriteTextLayout> made;
        if (FAILED(ctx.res->dwrite_factory->CreateTextLayout(wide.c_str(), static_cast<UINT32>(wide.size()), format,
                                                             284, 20, made.put())) ||
            !made)
            return;
        DWRITE_TEXT_RANGE time_range{units(line.date_units), units(line.time_units)};
        made->SetFontWeight(static_cast<DWRITE_FONT_WEIGHT>(700), time_range);
        made->SetFontSize(14, time_range);
        if (line.has_marker) {
            UINT32 start = units(line.date_units + line.time_units);
            DWRITE_TEXT_RANGE marker_range{start, static_cast<UINT32>(wide.size()) - start};
            made->SetFontSize(10.5f, marker_range);
            made->SetFontWeight(static_cast<DWRITE_FONT_WEIGHT>(600), marker_range);
        }
        if (dim) made->SetDrawingEffect(dim, {0, units(line.date_units)});
        kept = ctx.res->kept_layouts.emplace(std::move(key), std::move(made)).first;
    }
    IDWriteTextLayout* layout = kept->second.get();
    if (dim) {
        dim->SetColor(to_d2d(WHITE.with_alpha(0.62f * reveal)));
        dim->SetOpacity(1);
    }
    DWRITE_TEXT_METRICS metrics{};
    if (FAILED(layout->GetMetrics(&metrics))) return;
    float x = date_line_x(metrics.width, metrics.left, m);
    float y = date_line_y(f, settings.lang, style_spec(style).size);
    ctx.target->DrawTextLayout({x, y}, layout, ctx.solid(WHITE.with_alpha(reveal)),
                               D2D1_DRAW_TEXT_OPTIONS_NONE);
}

void draw_header_arrows(DrawContext& ctx, IslandState& state, const HitTarget& hovered_target, float reveal,
                        float f) {
    struct Arrow {
        HitTag tag;
        std::string_view glyph;
    };
    constexpr Arrow ARROWS[] = {{HitTag::PreviousPage, "\uE76B"}, {HitTag::NextPage, "\uE76C"}};
    for (const Arrow& arrow : ARROWS) {
        float h = hover_spring(state, HitTarget{arrow.tag, 0}, hovered_target);
        draw_island_text(ctx, arrow.glyph, TextStyle::Icon11, header_arrow_box(arrow.tag, h, f),
                         WHITE.with_alpha(header_arrow_alpha(h) * reveal));
    }
}

void draw_page_icon(DrawContext& ctx, PageKind kind, const Rect& box, Colour colour) {
    if (kind == PageKind::ClaudeCode) {
        BuddyCanvas canvas{ctx.target,
                           ctx.res->d2d_factory.get(),
                           ctx.res->brush.get(),
                           ctx.res->stroke_style.get(),
                           nullptr,
                           nullptr};
        draw_ray_burst(canvas, (box.left + box.right) / 2, (box.top + box.bottom) / 2, 5.6f, 1.15f, colour,
                       0);
        return;
    }
    draw_island_text(ctx, page_info(kind).icon, TextStyle::Icon12, box, colour);
}

void draw_icon_row(DrawContext& ctx, IslandState& state, const HitContext& hits, const PageStripLayout& strip,
                   float reveal) {
    HitTarget hovered_target = strip.amount > 0.5f ? hovered(state, hits) : HitTarget::none();
    for (const HotArea& cell : strip.cells) {
        float h = hover_spring(state, cell.target, hovered_target);
        Rect box = strip_icon_box(cell, strip.icon_row_y, h);
        if (cell.target.tag == HitTag::SettingsButton) {
            draw_island_text(ctx, "\uE713", TextStyle::Icon12, box,
                             WHITE.with_alpha(settings_icon_alpha(h, strip.icon_fade) * reveal));
            continue;
        }
        auto i = static_cast<size_t>(cell.target.index);
        float c = i < strip.dots.size() ? strip.dots[i].closeness : 0;
        Colour colour = current_page_tint(c, page_icon_alpha(h, c, strip.icon_fade) * reveal);
        draw_page_icon(ctx, page_kind_at(state.pages, i), box, colour);
    }
}

} // namespace

void draw_page_strip(DrawContext& ctx, IslandState& state, const HitContext& hits, float reveal, float f,
                     float drop) {
    ctx.set_transform(Affine::translation(0, drop));
    draw_header_arrows(ctx, state, hovered(state, hits), reveal, f);

    PageStripLayout strip =
        page_strip_layout(state.settings.style, state.pages.size(), state.springs[SPRING_PAGE_DOTS].position,
                          state.springs[SPRING_PAGE_SLIDE].position);
    if (strip_shown(strip)) {
        ctx.target->FillRoundedRectangle(to_d2d(strip.backdrop),
                                         ctx.solid(WHITE.with_alpha(strip.backdrop_fill_alpha * reveal)));
        ctx.target->DrawRoundedRectangle(
            to_d2d(strip.backdrop), ctx.solid(WHITE.with_alpha(strip.backdrop_stroke_alpha * reveal)), 1);
        ctx.target->FillRectangle(orlu::to_d2d(strip.divider),
                                  ctx.solid(WHITE.with_alpha(strip.divider_alpha * reveal)));
    }
    for (const PageDot& dot : strip.dots) {
        float alpha = plain_dot_alpha(dot, strip.amount) * reveal;
        if (alpha > 0.005f)
            ctx.target->FillRoundedRectangle(to_d2d(plain_dot_box(dot, strip.row_y)),
                                             ctx.solid(WHITE.with_alpha(alpha)));
    }
    ctx.target->FillRoundedRectangle(
        to_d2d(strip.marker), ctx.solid(strip.marker_colour.with_alpha(strip.marker_colour.a * reveal)));
    if (strip_shown(strip)) draw_icon_row(ctx, state, hits, strip, reveal);
}

float date_line_shift(IslandState& state) {
    PageKind kind = page_kind_at(state.pages, state.page);
    return spring_target(state.spring_map, PAGE_KIND_KEY, kind != PageKind::Music ? 1.0f : 0.0f, DATE_LINE_STIFFNESS, 1);
}

PageBody with_date_line(IslandState& state, const WingSources& clock, const PageBody& body, float shift) {
    return [&state, &clock, &body, shift](DrawContext& ctx, const PageBodyFrame& frame) {
        draw_date_line(ctx, state, clock, frame.alpha, frame.floating_offset, shift);
        body(ctx, frame);
    };
}

void paint_pages(DrawContext& ctx, IslandState& state, const PageFrameSources& sources, float reveal,
                 const IslandGeometry& g) {
    PageMotion motion = page_motion(state.settings.style, reveal, state.springs[SPRING_PAGE_ENTER].position,
                                    state.page_slide);
    float f = motion.floating_offset;
    ctx.reset_transform();
    push_clip(ctx.target, {g.left + 1, g.top, g.right - 1, g.bottom - 1}, D2D1_ANTIALIAS_MODE_ALIASED);

    PageKind kind = page_kind_at(state.pages, state.page);
    float m = date_line_shift(state);
    const PageBody& body = sources.bodies[page_info(kind).kind];
    // Opening or closing (no page entering from the side), the body only fades and drops,
    // also while the island settles on its size after the reveal has ended. It drops by
    // whole device pixels then, so that it can be composed from a bitmap drawn settled; the
    // date line above it fades and drops with it, and is composed from the same bitmap (under
    // Wine its text costs a frame a millisecond of outlines drawn again).
    bool settling = !spring_at_rest(state.springs[SPRING_OPEN]) || !spring_at_rest(state.springs[SPRING_EXPAND]);
    bool morphing = (reveal < 1 || settling) && motion.enter >= 1;
    float body_drop = morphing ? std::round(motion.drop * ctx.scale) / ctx.scale : motion.drop;
    bool composed = false;
    if (morphing && body && sources.morph) {
        ctx.set_transform(Affine::translation(motion.slide, body_drop));
        composed = sources.morph(ctx, with_date_line(state, sources.clock, body, m), {state.settings.lang, f, 1},
                                 motion.alpha);
    }
    if (!composed) {
        ctx.set_transform(Affine::translation(0, body_drop));
        draw_date_line(ctx, state, sources.clock, reveal, f, m);
        ctx.set_transform(Affine::translation(motion.slide, body_drop));
        if (body) body(ctx, {state.settings.lang, f, motion.alpha});
    }

    draw_page_strip(ctx, state, sources.hits, reveal, f, motion.drop);
    ctx.target->PopAxisAlignedClip();
}

void clear_page_areas(App& app) {
    app.page_areas.clear();
    app.session_dots.clear();
    app.ask_examples.clear();
}

void paint_pages_afresh(DrawContext& ctx, App& app, const PageFrameSources& sources, float reveal,
                        const IslandGeometry& g) {
    app.areas_page = current_page_kind(app);
    clear_page_areas(app);
    paint_pages(ctx, app, sources, reveal, g);
}

} // namespace orlu

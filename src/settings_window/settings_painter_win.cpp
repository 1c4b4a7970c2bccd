// The settings window's painter: background, sidebar, close dot, the page content (or the
// search results), then the header band over it with the miniature island, the title, the
// search box and the theme switch. Every paint rebuilds the click regions; it draws only
// the parts of the window it is asked for, each under its own clip, and leaves out every
// step whose box lies outside that part, so that the pixels inside it are those of a whole
// paint. In Persian every rectangle is mirrored.
// UI thread only, inside WM_PAINT with the state borrowed.
#include "settings_window/settings_painter_win.h"

#include <algorithm>
#include <cmath>

#include "core/bidi.h"
#include "core/jalali.h"
#include "core/text.h"
#include "feeds/sysinfo.h"
#include "platform/win_error.h"
#include "platform/win_strings.h"
#include "render/draw_win.h"
#include "render/painter_win.h"
#include "settings_window/settings_agents_win.h"
#include "settings_window/settings_facts_win.h"
#include "settings_window/settings_glyphs.h"
#include "settings_window/settings_layout.h"

namespace orlu {
namespace {

constexpr uint64_t GROUP = 1ull << 32;
constexpr float PI = 3.14159265f;

struct Painter {
    SettingsWindowState& st;
    ID2D1RenderTarget* target;
    const Settings& settings;
    bool persian;
    float W, H, t;
    double t_open;
    Instant now;       // the moment this paint shows
    bool more = false; // another frame is needed
    Rect area{};       // the part of the window being drawn, window DIPs
    // What moves on by itself, for the next frame to draw: window DIPs, or all of it, and
    // how soon the first of them shows something new.
    std::vector<Rect> moving{};
    bool moving_everywhere = false;
    double next_frame_seconds = 0;

    // `q` moves on and shows something new again `seconds` from now (at once when 0).
    void animate(const Rect& q, double seconds = 0) {
        next_frame_seconds = more ? std::min(next_frame_seconds, seconds) : seconds;
        more = true;
        moving.push_back(q);
    }
    void animate_everywhere() {
        next_frame_seconds = 0;
        more = true;
        moving_everywhere = true;
    }

    Rect m(const Rect& r) const { return mirror_rect(r, W, persian); }
    // Whether a step whose pixels lie within `q` (window DIPs, mirrored) touches the part
    // being drawn; `reach` covers antialiasing and strokes beyond the box. An empty part
    // draws nothing.
    bool shows(const Rect& q, float reach = 2) const {
        if (area.right <= area.left || area.bottom <= area.top) return false;
        return q.left - reach < area.right && q.right + reach > area.left && q.top - reach < area.bottom &&
               q.bottom + reach > area.top;
    }
    bool shows_unmirrored(const Rect& r, float reach = 2) const { return shows(m(r), reach); }
    float mx(float x) const { return persian ? W - x : x; }

    const SettingsFormats& formats() const { return persian ? st.formats_fa : st.formats_en; }

    ID2D1SolidColorBrush* solid(const Colour& c) {
        st.brush->SetColor(D2D1::ColorF(c.r, c.g, c.b, c.a));
        return st.brush.get();
    }
    void fill(const Rect& r, const Colour& c, float radius = 0) {
        Rect q = m(r);
        if (!shows(q)) return;
        D2D1_RECT_F rect{q.left, q.top, q.right, q.bottom};
        if (radius > 0) target->FillRoundedRectangle(D2D1::RoundedRect(rect, radius, radius), solid(c));
        else target->FillRectangle(rect, solid(c));
    }
    void outline(const Rect& r, const Colour& c, float radius, float width) {
        Rect q = m(r);
        if (!shows(q, width + 2)) return;
        target->DrawRoundedRectangle(D2D1::RoundedRect({q.left, q.top, q.right, q.bottom}, radius, radius), solid(c),
                                     width);
    }
    void fill_triangle(const D2D1_POINT_2F (&points)[3], const Colour& c) {
        Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
        for (const D2D1_POINT_2F& point : points)
            box = {std::min(box.left, point.x), std::min(box.top, point.y), std::max(box.right, point.x),
                   std::max(box.bottom, point.y)};
        if (!shows(box)) return;
        ComPtr<ID2D1PathGeometry> path;
        if (FAILED(st.d2d_factory->CreatePathGeometry(path.put())) || !path) return;
        ComPtr<ID2D1GeometrySink> sink;
        if (FAILED(path->Open(sink.put())) || !sink) return;
        sink->BeginFigure(points[0], D2D1_FIGURE_BEGIN_FILLED);
        sink->AddLines(points + 1, 2);
        sink->EndFigure(D2D1_FIGURE_END_CLOSED);
        if (SUCCEEDED(sink->Close())) target->FillGeometry(path.get(), solid(c));
    }
    void circle(float x, float y, float radius, const Colour& c) {
        if (!shows({mx(x) - radius, y - radius, mx(x) + radius, y + radius})) return;
        target->FillEllipse(D2D1::Ellipse({mx(x), y}, radius, radius), solid(c));
    }
    void text(std::string_view s, size_t slot, const Rect& r, const Colour& c) {
        if (s.empty()) return;
        // The texts are drawn clipped to their boxes, so a box outside the part draws nothing;
        // an icon drawn as lines reaches out of its box by up to 8 (the sun's rays).
        if (!shows(m(r), 10)) return;
        if ((slot == 10 || slot == 11) && !st.icon_font) return icon_fallback(s, r, c);
        // Each text in its own language's direction and face: in English, a text that starts
        // in Persian script (a Persian city) takes the Persian set, but an English text that
        // merely shows Persian digits keeps the English one.
        bool right_to_left = persian || starts_right_to_left(s);
        const SettingsFormats& set = right_to_left ? st.formats_fa : st.formats_en;
        IDWriteTextFormat* format = slot == SIZE_MAX ? st.badge_format.get() : set[slot].get();
        if (!format) return;
        std::wstring wide = drawn_text(s, right_to_left && slot != SIZE_MAX);
        Rect q = m(r);
        target->DrawText(wide.c_str(), static_cast<UINT32>(wide.size()), format, {q.left, q.top, q.right, q.bottom},
                         solid(c), D2D1_DRAW_TEXT_OPTIONS_CLIP);
    }
    // Without the icon font (Windows 10, Wine) the header's and the close dot's glyphs are
    // drawn as lines of our own, the page tiles' glyphs as vector drawings.
    void icon_fallback(std::string_view glyph, const Rect& r, const Colour& c) {
        Rect q = m(r);
        float cx = (q.left + q.right) / 2, cy = (q.top + q.bottom) / 2;
        ID2D1SolidColorBrush* b = solid(c);
        ID2D1StrokeStyle* round = st.stroke_style.get();
        if (glyph == "\uE8BB") { // close
            target->DrawLine({cx - 2.5f, cy - 2.5f}, {cx + 2.5f, cy + 2.5f}, b, 1.4f, round);
            target->DrawLine({cx - 2.5f, cy + 2.5f}, {cx + 2.5f, cy - 2.5f}, b, 1.4f, round);
        } else if (glyph == "\uE721") { // search
            target->DrawEllipse(D2D1::Ellipse({cx - 1, cy - 1}, 4.5f, 4.5f), b, 1.5f);
            target->DrawLine({cx + 2.3f, cy + 2.3f}, {cx + 5.5f, cy + 5.5f}, b, 1.6f, round);
        } else if (glyph == "\uE706") { // sun
            target->FillEllipse(D2D1::Ellipse({cx, cy}, 3.5f, 3.5f), b);
            for (int i = 0; i < 8; ++i) {
                float a = static_cast<float>(i) * PI / 4;
                target->DrawLine({cx + 5.5f * std::cos(a), cy + 5.5f * std::sin(a)},
                                 {cx + 7.5f * std::cos(a), cy + 7.5f * std::sin(a)}, b, 1.3f, round);
            }
        } else {
            vector_glyph(glyph, cx, cy, 14, c);
        }
    }
    // A page tile's glyph as its vector drawing (settings_glyphs.h), 24 grid units to `size`.
    void vector_glyph(std::string_view glyph, float cx, float cy, float size, const Colour& c) {
        auto found = st.glyph_drawings.find(std::string(glyph));
        if (found == st.glyph_drawings.end()) {
            std::vector<IconGeometry> paths;
            for (const IconPath& path : settings_glyph_paths(glyph)) {
                auto geometry = parse_svg_path(st.d2d_factory.get(), path.data);
                if (!geometry) break;
                paths.push_back({geometry.release_value(), path.fill});
            }
            found = st.glyph_drawings.emplace(std::string(glyph), std::move(paths)).first;
        }
        if (found->second.empty()) return;
        float s = size / ICON_GRID;
        D2D1_MATRIX_3X2_F saved{};
        target->GetTransform(&saved);
        target->SetTransform(D2D1::Matrix3x2F::Scale(s, s) * D2D1::Matrix3x2F::Translation(cx - 12 * s, cy - 12 * s) *
                             saved);
        ID2D1SolidColorBrush* b = solid(c);
        for (const IconGeometry& path : found->second) {
            if (path.fill == Fill::Filled) target->FillGeometry(path.geometry.get(), b);
            target->DrawGeometry(path.geometry.get(), b, 2, st.stroke_style.get());
        }
        target->SetTransform(saved);
    }
    float measure(std::string_view s, size_t slot) {
        if (s.empty()) return 0;
        std::wstring wide = drawn_text(s, persian);
        ComPtr<IDWriteTextLayout> layout;
        if (FAILED(st.dwrite_factory->CreateTextLayout(wide.c_str(), static_cast<UINT32>(wide.size()),
                                                       formats()[slot].get(), 1000, 30, layout.put())) ||
            !layout)
            return 0;
        DWRITE_TEXT_METRICS metrics{};
        if (FAILED(layout->GetMetrics(&metrics))) return 0;
        return metrics.widthIncludingTrailingWhitespace;
    }
    // A spring whose element lies in `q` (window DIPs) when it is given: its frames draw that.
    float spring(uint64_t key, float target_value, float stiffness, float damping,
                 std::optional<Rect> q = std::nullopt) {
        if (q) st.spring_areas[key] = *q;
        return spring_target(st.springs, key, target_value, stiffness, damping);
    }
    // The content column's strip from top to bottom, mirrored.
    Rect strip(float top, float bottom) const { return m({SETTINGS_SIDEBAR_WIDTH, top, W, bottom}); }
    bool pointer_over(const Rect& r) const {
        Rect q = m(r);
        return st.pointer_inside && q.left <= st.pointer_x && st.pointer_x <= q.right && q.top <= st.pointer_y &&
               st.pointer_y <= q.bottom;
    }
    float hover(uint64_t id, const Rect& r) {
        return spring(GROUP + id, pointer_over(r) ? 1.0f : 0.0f, 700, 1, m(r));
    }
    Colour role(ThemeRole r, float h = 1) const { return theme_colour(r, t, h); }

    // A linear gradient of two to four stops, released after its one fill.
    ComPtr<ID2D1LinearGradientBrush> gradient(std::initializer_list<std::pair<float, Colour>> stops, float x0,
                                              float y0, float x1, float y1) {
        D2D1_GRADIENT_STOP list[4];
        UINT32 count = 0;
        for (auto& [position, c] : stops) {
            if (count == 4) break;
            list[count++] = {position, {c.r, c.g, c.b, c.a}};
        }
        ComPtr<ID2D1GradientStopCollection> collection;
        if (FAILED(target->CreateGradientStopCollection(list, count, D2D1_GAMMA_2_2, D2D1_EXTEND_MODE_CLAMP,
                                                        collection.put())) ||
            !collection)
            return {};
        ComPtr<ID2D1LinearGradientBrush> brush;
        if (FAILED(target->CreateLinearGradientBrush(
                D2D1::LinearGradientBrushProperties({mx(x0), y0}, {mx(x1), y1}), collection.get(), brush.put())))
            return {};
        return brush;
    }
    void fill_with(const Rect& r, ID2D1Brush* brush, float radius = 0) {
        if (!brush) return;
        Rect q = m(r);
        if (!shows(q)) return;
        D2D1_RECT_F rect{q.left, q.top, q.right, q.bottom};
        if (radius > 0) target->FillRoundedRectangle(D2D1::RoundedRect(rect, radius, radius), brush);
        else target->FillRectangle(rect, brush);
    }
    void push(std::vector<SettingsHit>& hits, const Rect& r, SettingsHitKind kind, uint64_t value = 0) {
        Rect q = m(r);
        hits.push_back({q.left, q.top, q.right, q.bottom, kind, value});
    }
};

Colour accent_colour(size_t page) {
    Rgb8 c = SETTINGS_PAGES[std::min<size_t>(page, 14)].accent;
    return rgb255(c.r, c.g, c.b);
}
Colour rgb(Rgb8 c, float a = 1) { return rgb255(c.r, c.g, c.b, a); }

// ---- sidebar ---------------------------------------------------------------------------------

void paint_sidebar(Painter& p, bool search_mode, uint64_t today_count, std::vector<SettingsHit>& hits) {
    p.fill({0, 0, SETTINGS_SIDEBAR_WIDTH, p.H}, p.role(ThemeRole::Sidebar));
    if (!search_mode) {
        float y = p.spring(1, sidebar_entry_rect(p.st.page, p.H).top, 520, 0.86f);
        p.fill({10, y, 222, y + 36}, p.role(ThemeRole::Selection), 9);
    }
    p.fill(sidebar_separator_rect(p.H), p.role(ThemeRole::Divider));
    for (size_t i = 0; i < SETTINGS_PAGE_COUNT; ++i) {
        Rect entry = sidebar_entry_rect(i, p.H);
        if (i != p.st.page) {
            float h = p.spring(GROUP + 1000 + i, p.pointer_over(entry) ? 1.0f : 0.0f, 700, 1, p.m(entry));
            if (h > 0.01f) p.fill(entry, p.role(ThemeRole::Hover, h), 9);
        }
        Rect tile = sidebar_icon_rect(entry);
        p.fill(tile, accent_colour(i), 7);
        p.text(SETTINGS_PAGES[i].glyph, 10, tile, WHITE);
        p.text(SETTINGS_PAGES[i].name.pick(p.settings.lang), 3, sidebar_name_rect(entry), p.role(ThemeRole::PrimaryText));
        if (i == static_cast<size_t>(SettingsPage::Activity) && today_count > 0) {
            std::string number = std::to_string(today_count);
            Rect badge = sidebar_badge_rect(entry, number.size());
            Colour accent = accent_colour(i);
            p.fill(badge, accent.with_alpha(0.22f), 9);
            p.text(p.persian ? persian_digits(number) : number, 9, badge, accent);
        }
        p.push(hits, entry, SettingsHitKind::SelectPage, i);
    }
}

void paint_close_dot(Painter& p, std::vector<SettingsHit>& hits) {
    Rect close = close_dot_rect(p.W, p.persian); // already placed for the language
    float cx = (close.left + close.right) / 2, cy = (close.top + close.bottom) / 2;
    if (p.shows({cx - 6.5f, cy - 6.5f, cx + 6.5f, cy + 6.5f}))
        p.target->FillEllipse(D2D1::Ellipse({cx, cy}, 6.5f, 6.5f), p.solid(rgb255(255, 95, 87)));
    bool over = p.st.pointer_inside && close.left <= p.st.pointer_x && p.st.pointer_x <= close.right &&
                close.top <= p.st.pointer_y && p.st.pointer_y <= close.bottom;
    float c = p.spring(GROUP + 9002, over ? 1.0f : 0.0f, 700, 1, close);
    if (c > 0.01f) p.text("\uE8BB", 11, p.m(close), rgb255(90, 0, 0, c)); // mirrored twice: stays put
    hits.push_back({close.left, close.top, close.right, close.bottom, SettingsHitKind::Close, 0});
}

// ---- rows and controls -------------------------------------------------------------------------

void paint_toggle(Painter& p, const ToggleControl& toggle, const RowGeometry& g, float e) {
    float k = std::clamp(p.spring(2 * GROUP + toggle.code, toggle.on ? 1.0f : 0.0f, 520, 0.86f,
                                  p.strip(g.top, g.top + g.height)),
                         0.0f, 1.0f);
    p.fill(toggle_track_rect(g.R, g.cy), switch_track_colour(k, p.t).with_alpha(e), 13);
    float x = toggle_knob_x(g.R, k);
    p.circle(x, g.cy + 1, 11.5f, BLACK.with_alpha(0.12f * e));
    p.circle(x, g.cy, 11, WHITE.with_alpha(e));
}

template <typename Control>
void paint_segments(Painter& p, const Control& control, const RowGeometry& g, float e,
                    const std::vector<bool>* selected, std::optional<uint64_t> current) {
    size_t count = control.options.size();
    if (count == 0) return; // nothing to draw and nothing to divide by
    p.fill(choice_track_rect(g.R, g.top, g.height), p.role(ThemeRole::SegmentTrack).with_alpha(
                                                         p.role(ThemeRole::SegmentTrack).a * e), 8);
    float w = g.iw / static_cast<float>(count);
    Colour ink = p.role(ThemeRole::Ink);
    Colour chosen = p.role(ThemeRole::SelectedSegment);
    if (!selected && current && *current < count) {
        Rect slot = choice_option_rect(*current, count, g.iw, g.top, g.height);
        float x = p.spring(3 * GROUP + control.code_base, 276 + static_cast<float>(*current) * w, 520, 0.86f,
                           p.strip(g.top, g.top + g.height));
        if (p.t > 0.01f) p.fill({x, slot.top + 1, x + w, slot.bottom + 1}, BLACK.with_alpha(0.08f * p.t * e), 6.5f);
        p.fill({x, slot.top, x + w, slot.bottom}, chosen.with_alpha(e), 6.5f);
    }
    for (size_t i = 0; i < count; ++i) {
        Rect slot = choice_option_rect(i, count, g.iw, g.top, g.height);
        bool on = selected ? (*selected)[i] : (current && *current == i);
        if (selected) {
            float s = std::clamp(p.spring(4 * GROUP + control.code_base + i, on ? 1.0f : 0.0f, 520, 0.86f,
                                          p.strip(g.top, g.top + g.height)),
                                 0.0f, 1.0f);
            if (s > 0.01f) {
                float inset = 3 * (1 - s);
                Rect chip{slot.left + 1 + inset, slot.top + inset, slot.right - 1 - inset, slot.bottom - inset};
                if (p.t > 0.01f)
                    p.fill({chip.left, chip.top + 1, chip.right, chip.bottom + 1}, BLACK.with_alpha(0.08f * p.t * s * e),
                           6.5f);
                p.fill(chip, chosen.with_alpha(s * e), 6.5f);
            }
        }
        if (!on && p.st.pointer_inside) {
            float h = p.hover(control.code_base + i, slot);
            if (h > 0.01f) p.fill(slot, ink.with_alpha(0.06f * h * e), 6.5f);
        }
        p.text(control.options[i], 7, slot, ink.with_alpha((on ? 1.0f : 0.78f) * e));
    }
}

void paint_row(Painter& p, const SettingsRow& row, const RowPlan& plan, double t_page);

// ---- agent cards, tiles and activity ------------------------------------------------------------

// The mascot's pose on an agent card: NeedsYou 0, Working 1, Done 2, else asleep.
BuddyPose card_pose(uint8_t state) {
    switch (state) {
    case 0: return BuddyPose::NeedsYou;
    case 1: return BuddyPose::Working;
    case 2: return BuddyPose::Happy;
    default: return BuddyPose::Asleep;
    }
}

// How long each pose's figure stays the same to the eye: the time its fastest part takes
// to move half a DIP or its faintest part to fade by a tenth. A NeedsYou jump covers 9 DIPs
// in 0.375 s and asks for every frame; a Working sparkle's tips turn at 16 DIPs a second
// (its blink of 0.11 s is seen as well); a sleeping mascot's letters drift 7 DIPs a second;
// a Happy one's rays turn at 3 and its twinkles fade by 0.8 a second.
double card_pose_still_seconds(BuddyPose pose) {
    switch (pose) {
    case BuddyPose::NeedsYou: return 0;
    case BuddyPose::Working: return 1.0 / 32;
    case BuddyPose::Asleep: return 1.0 / 14;
    case BuddyPose::Happy: return 1.0 / 8;
    }
    return 0;
}

// Everything a card's mascot standing at (x, y) draws in any pose (window DIPs, the card's
// origin mirrored): its glow reaches 46 to each side and 46 below, a NeedsYou jump lifts
// its rays to 60 above.
Rect card_mascot_box(float x, float y) { return {x - 50, y - 64, x + 50, y + 50}; }

// A card's mascot, whose top is at `card_top`, moves on whether its card is drawn or not.
BuddyPose animate_card_mascot(Painter& p, CardAgent agent, float card_top) {
    BuddyPose pose = card_pose(agent_card_status(agent).state);
    p.animate(card_mascot_box(p.mx(260 + 96), card_top + 96), card_pose_still_seconds(pose));
    return pose;
}

void paint_agent_card(Painter& p, CardAgent agent, float row_top, float e) {
    float x0 = 260, R = p.W - 28, y = row_top;
    AgentCardStatus status = agent_card_status(agent);
    BuddyPose pose = animate_card_mascot(p, agent, y);
    if (p.shows_unmirrored({x0, y, R, y + 178}))
        if (auto card = p.gradient({{0, agent_card_fill(0).with_alpha(e)}, {1, agent_card_fill(178).with_alpha(e)}}, 0, y,
                                   0, y + 178))
            p.fill_with({x0, y, R, y + 178}, card.get(), 16);
    // The light beam, clipped to the card.
    Rect clip = p.m({x0, y, R, y + 178});
    p.target->PushAxisAlignedClip({clip.left, clip.top, clip.right, clip.bottom}, D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    ComPtr<ID2D1PathGeometry> beam;
    if (p.shows_unmirrored({x0 + 18, y, x0 + 174, y + 140}) &&
        SUCCEEDED(p.st.d2d_factory->CreatePathGeometry(beam.put())) && beam) {
        ComPtr<ID2D1GeometrySink> sink;
        if (SUCCEEDED(beam->Open(sink.put())) && sink) {
            sink->BeginFigure({p.mx(x0 + 80), y}, D2D1_FIGURE_BEGIN_FILLED);
            D2D1_POINT_2F points[3] = {{p.mx(x0 + 112), y}, {p.mx(x0 + 174), y + 140}, {p.mx(x0 + 18), y + 140}};
            sink->AddLines(points, 3);
            sink->EndFigure(D2D1_FIGURE_END_CLOSED);
            BeamGradient fade = card_beam_gradient(y, e);
            if (SUCCEEDED(sink->Close()))
                if (auto brush = p.gradient({{fade.positions[0], fade.colours[0]}, {fade.positions[1], fade.colours[1]},
                                             {fade.positions[2], fade.colours[2]}, {fade.positions[3], fade.colours[3]}},
                                            fade.x0, fade.y0, fade.x1, fade.y1))
                    p.target->FillGeometry(beam.get(), brush.get());
        }
    }
    p.target->PopAxisAlignedClip();

    // The mascot.
    double poke = p.st.poke_at ? seconds_between(*p.st.poke_at, p.now) / 0.7 : 1.0;
    BuddyInput input;
    input.pose = pose;
    input.t = static_cast<float>(p.t_open);
    input.state_seconds = 9; // the Done bounce never plays here
    input.appear = e;
    input.hop = poke < 1 ? static_cast<float>(poke) : -1;
    BuddyCanvas canvas{p.target, p.st.d2d_factory.get(), p.st.brush.get(), p.st.stroke_style.get(),
                       p.st.glows[agent == CardAgent::Codex ? GLOW_BLUE : GLOW_ORANGE].get(), p.st.badge_format.get()};
    if (p.shows(card_mascot_box(p.mx(x0 + 96), y + 96)))
        draw_buddy(canvas, p.mx(x0 + 96), y + 96, input, e, static_cast<uint8_t>(agent));

    // State pill.
    std::string state_text = card_state_text(p.settings.lang, status.state);
    Rgb8 state_colour = status.state == 0   ? Rgb8{255, 199, 46}
                        : status.state == 1 ? Rgb8{255, 140, 56}
                        : status.state == 2 ? Rgb8{52, 214, 107}
                                            : Rgb8{160, 160, 166};
    float width = state_pill_width(state_text);
    Rect pill{R - 16 - width, y + 14, R - 16, y + 36};
    p.fill(pill, rgb(state_colour, 0.18f * e), 11);
    p.text(state_text, 9, pill, rgb(state_colour, e));

    // Figures over this agent's own turns, counted only when their lines are drawn.
    if (p.shows_unmirrored({x0 + 196, y + 26, R - 16, y + 88}, 10)) {
        AgentKind kind = agent == CardAgent::Codex ? AgentKind::Codex : AgentKind::Claude;
        std::vector<ActivityRecord> own;
        for (const ActivityRecord& entry : p.st.activity)
            if (entry.agent == kind) own.push_back(entry);
        ActivityStats figures = activity_day_streak(own, local_date_text(current_clock().local_now()));
        std::string count = std::to_string(figures.done);
        if (p.persian) count = persian_digits(count);
        p.text(count, 13, {x0 + 196, y + 26, x0 + 316, y + 70}, WHITE.with_alpha(e));
        float label_left = x0 + 196 + 8 + 21 * static_cast<float>(utf8_char_count(count));
        p.text(pick_language_text(p.settings.lang, "tasks done", "کار انجام\u200Cشده"), 5,
               {label_left, y + 40, pill.left - 8, y + 62}, WHITE.with_alpha(0.6f * e));
        p.text(card_day_line(p.settings.lang, figures), 5, {x0 + 196, y + 68, R - 16, y + 88}, WHITE.with_alpha(0.75f * e));
    }

    // Limits.
    if (!status.five_hour && !status.weekly) {
        std::string none = agent == CardAgent::Codex
                               ? pick_language_text(p.settings.lang, "Limits appear after Codex's next answer",
                                                    "سقف مصرف بعد از جواب بعدی Codex دیده می\u200Cشود")
                               : pick_language_text(p.settings.lang, "Limits appear after Claude's next answer",
                                                    "سقف مصرف بعد از جواب بعدی Claude دیده می\u200Cشود");
        p.text(none, 5, {x0 + 196, y + 112, R - 16, y + 132}, WHITE.with_alpha(0.45f * e));
        return;
    }
    int64_t now_unix = current_clock().unix_seconds();
    LocalTime now_local = current_clock().local_now();
    auto limit_line = [&](const LimitWindow& window, float ly, std::string_view en, std::string_view fa) {
        p.text(pick_language_text(p.settings.lang, en, fa), 5, {x0 + 196, ly, x0 + 412, ly + 18}, WHITE.with_alpha(0.8f * e));
        p.text(limit_value_text(p.settings.lang, window, now_unix, now_local), p.persian ? 5 : 17,
               {x0 + 352, ly, R - 18, ly + 18}, WHITE.with_alpha(0.7f * e));
        Rect track{x0 + 196, ly + 21, R - 18, ly + 26};
        p.fill(track, WHITE.with_alpha(0.12f * e), 2.5f);
        float used = limit_used_now(window, now_unix);
        float fill = limit_fill_width(used, track.right - track.left);
        if (fill <= 0) return;
        static constexpr Rgb8 BANDS[3][2] = {{{110, 230, 150}, {48, 209, 88}},
                                             {{255, 214, 92}, {255, 159, 10}},
                                             {{255, 120, 90}, {255, 69, 58}}};
        int band = limit_band(used);
        if (!p.shows_unmirrored(track)) return;
        if (auto brush = p.gradient({{0, rgb(BANDS[band][0], e)}, {1, rgb(BANDS[band][1], e)}}, track.left, 0,
                                    track.left + fill, 0))
            p.fill_with({track.left, track.top, track.left + fill, track.bottom}, brush.get(), 2.5f);
    };
    if (status.five_hour) limit_line(*status.five_hour, y + 104, "5-hour limit", "سقف ۵ ساعته");
    if (status.weekly) limit_line(*status.weekly, y + 138, "This week", "این هفته");
}

void paint_stat_tiles(Painter& p, const StatTilesControl& tiles, float y, float e) {
    size_t n = tiles.tiles.size();
    if (n == 0) return;
    float R = p.W - 28;
    float w = (R - 260 - 12 * static_cast<float>(n - 1)) / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) {
        float x = 260 + static_cast<float>(i) * (w + 12);
        p.fill({x, y, x + w, y + 80}, p.role(ThemeRole::CardFill).with_alpha(e), 14);
        p.fill({x + 14, y + 16, x + 22, y + 24}, rgb(tiles.tiles[i].colour, e), 4);
        Colour ink = p.role(ThemeRole::Ink);
        p.text(tiles.tiles[i].value, 14, {x + 10, y + 6, x + w - 10, y + 50}, ink.with_alpha(e));
        Colour secondary = p.role(ThemeRole::SecondaryText);
        p.text(tiles.tiles[i].label, 9, {x + 8, y + 48, x + w - 8, y + 72}, secondary.with_alpha(secondary.a * e));
    }
}

void paint_activity_entry(Painter& p, const SettingsRow& row, const ActivityRecord& entry, float y, float e) {
    float R = p.W - 28;
    Rgb8 dot = !entry.ok ? Rgb8{255, 69, 58} : entry.agent == AgentKind::Codex ? Rgb8{94, 106, 255} : Rgb8{255, 140, 56};
    p.circle(280, y + 22, 4, rgb(dot, e));
    Colour primary = p.role(ThemeRole::PrimaryText), secondary = p.role(ThemeRole::SecondaryText);
    p.text(row.title, 4, {294, y + 8, R - 80, y + 32}, primary.with_alpha(primary.a * e));
    p.text(activity_detail_line(p.settings.lang, entry), 5, {294, y + 31, R - 80, y + 50},
           secondary.with_alpha(secondary.a * e));
    p.text(p.persian ? persian_digits(entry.time) : entry.time, p.persian ? 5 : 17, {R - 76, y + 8, R - 16, y + 32},
           secondary.with_alpha(secondary.a * e));
}

void paint_row(Painter& p, const SettingsRow& row, const RowPlan& plan, double) {
    float e = plan.reveal;
    RowGeometry g = row_geometry(row, p.W, plan.top + plan.offset, plan.height);
    float R = g.R;
    Colour divider = p.role(ThemeRole::Divider);
    bool activity = std::holds_alternative<ActivityRowControl>(row.control);
    if (!plan.first_in_section)
        p.fill({activity ? 294.0f : 276.0f, g.top - 0.5f, R, g.top + 0.5f}, divider.with_alpha(divider.a * e));

    if (auto* card = std::get_if<AgentCardControl>(&row.control)) return paint_agent_card(p, card->agent, g.top, e);
    if (auto* tiles = std::get_if<StatTilesControl>(&row.control)) return paint_stat_tiles(p, *tiles, g.top, e);
    if (auto* item = std::get_if<ActivityRowControl>(&row.control))
        return paint_activity_entry(p, row, item->record, g.top, e);

    Colour primary = p.role(ThemeRole::PrimaryText), secondary = p.role(ThemeRole::SecondaryText);
    p.text(row.title, 4, g.title, primary.with_alpha(primary.a * e));
    if (g.description)
        p.text(row.description, row.description_lines > 1 ? WRAPPED_DESCRIPTION_FORMAT : 5, *g.description,
               secondary.with_alpha(secondary.a * e));
    if (g.preview) {
        float h = p.hover(9100 + *row.preview, *g.preview);
        Colour blue = rgb255(10, 132, 255);
        p.fill(*g.preview, blue.with_alpha((0.14f + 0.12f * h) * e), 13);
        // "▶  Try": the triangle is drawn, as the text fonts may lack it.
        std::string try_label = pick_language_text(p.settings.lang, "Try", "امتحان");
        PreviewLabel shown = preview_label_layout(*g.preview, std::ceil(p.measure(try_label, 9)));
        p.text(try_label, 9, shown.label, blue.with_alpha(e));
        float tx = shown.triangle_left, ty = (g.preview->top + g.preview->bottom) / 2;
        float base = p.mx(tx) - (p.persian ? PREVIEW_TRIANGLE_WIDTH : 0.0f); // pointing right in both directions
        D2D1_POINT_2F triangle[3] = {{base, ty - 4}, {base, ty + 4}, {base + PREVIEW_TRIANGLE_WIDTH, ty}};
        p.fill_triangle(triangle, blue.with_alpha(e));
    }
    Colour ink = p.role(ThemeRole::Ink);
    std::visit(
        [&](const auto& control) {
            using C = std::decay_t<decltype(control)>;
            if constexpr (std::is_same_v<C, ToggleControl>) {
                paint_toggle(p, control, g, e);
            } else if constexpr (std::is_same_v<C, ChoiceControl>) {
                paint_segments(p, control, g, e, nullptr, control.current);
            } else if constexpr (std::is_same_v<C, ChipsControl>) {
                paint_segments(p, control, g, e, &control.selected, std::nullopt);
            } else if constexpr (std::is_same_v<C, InfoControl>) {
                p.text(control.value, control.lines > 1 ? WRAPPED_INFO_FORMAT : 6,
                       info_value_rect(R, g.iw, g.top, g.height, control.lines), secondary.with_alpha(secondary.a * e));
            } else if constexpr (std::is_same_v<C, ButtonControl>) {
                Rect button = button_rect(R, g.cy);
                float h = p.hover(settings_hover_id(control.hit, control.value), button);
                p.fill(button, ink.with_alpha((0.10f + 0.07f * h) * e), 8);
                p.text(control.label, 8, button, ink.with_alpha(e));
            } else if constexpr (std::is_same_v<C, TextFieldControl>) {
                Rect field = text_field_rect(R, g.cy);
                float h = p.hover(9007, field);
                p.fill(field, ink.with_alpha((0.07f + 0.04f * h) * e), 9);
                bool editing = p.st.city_edit.has_value();
                if (editing) p.outline(field, rgb255(10, 132, 255, e), 9, 1.4f);
                const std::string& shown = editing ? *p.st.city_edit : control.text;
                Rect text_box{field.left + 12, field.top, field.right - 12, field.bottom};
                if (shown.empty())
                    p.text(pick_language_text(p.settings.lang, "e.g. Tehran", "مثلاً تهران"), 12, text_box,
                           secondary.with_alpha(secondary.a * e));
                else p.text(shown, 12, text_box, ink.with_alpha(e));
                // The caret blinks in the field: its frames draw the field.
                if (editing) p.animate(p.m(field));
                if (editing && std::fmod(2 * p.t_open, 2.0) < 1.3) {
                    float w = p.measure(shown, 12);
                    // Mirroring turns the left edge into the right one, where Persian text starts.
                    float x = text_box.left + w + 1;
                    p.fill({x, g.cy - 8, x + 1.5f, g.cy + 8}, ink.with_alpha(e));
                }
            }
        },
        row.control);
}

// ---- header ------------------------------------------------------------------------------------

// The band's vertical shade: black at 0.55 fading out over its top 35 %, and the window's
// background fading in below the page's description (over at least its last 28 %), so
// that the white description stands on the band's own colour as the title does, never on
// the light theme's pale ground. Wine fills a gradient brush whose stops carry alpha as if
// they were opaque, which covered the whole band (and in the light theme its white title,
// search box and theme switch) with the shade; rows of solid colour, 2 high, blend the
// same on every renderer.
void paint_header_shade(Painter& p, float hh) {
    Colour background = p.role(ThemeRole::Background);
    constexpr float ROW = 2;
    float fade_from = std::max(0.72f, page_description_rect(p.W, hh - 156).bottom / hh);
    for (float y = 0; y < hh; y += ROW) {
        float v = std::min(y + ROW / 2, hh) / hh; // the row's middle, 0 at the top, 1 at the bottom
        float bottom = std::min(y + ROW, hh);
        if (v < 0.35f) p.fill({232, y, p.W, bottom}, BLACK.with_alpha(0.55f * (1 - v / 0.35f)));
        else if (v > fade_from) p.fill({232, y, p.W, bottom}, background.with_alpha((v - fade_from) / (1 - fade_from)));
    }
}

void paint_header(Painter& p, float hh, bool search_mode, uint8_t island_status, std::vector<SettingsHit>& hits) {
    float y0 = hh - 156;
    Colour accent = accent_colour(p.st.page);
    if (p.shows_unmirrored({232, 0, p.W, hh})) { // the gradient is made only when some of the band is drawn
        auto band = p.gradient({{0, accent}, {0.55f, rgb255(124, 77, 255)}, {1, rgb255(255, 92, 138)}}, 232, 0, p.W, 0);
        if (band) p.fill_with({232, 0, p.W, hh}, band.get());
    }
    paint_header_shade(p, hh);

    // The miniature island.
    float cx = mini_island_centre(p.W);
    if (island_status != 4) {
        size_t glow = island_status == 0 ? GLOW_AMBER : island_status == 2 ? GLOW_GREEN : GLOW_ORANGE;
        ID2D1RadialGradientBrush* brush = p.st.glows[glow].get();
        // The glow stays above the search box and the theme switch, which a collapsed header
        // brings up beside the miniature island.
        float glow_bottom = std::min(30.0f + 26, search_box_rect(p.W, y0).top);
        if (brush && p.shows({p.mx(cx) - 110, 30 - 26, p.mx(cx) + 110, glow_bottom})) {
            brush->SetCenter({p.mx(cx), 30});
            brush->SetRadiusX(110);
            brush->SetRadiusY(26);
            brush->SetOpacity(static_cast<float>((0.75 + 0.25 * std::sin(2.2 * p.t_open)) * 0.7));
            Rect above = p.m({232, 0, p.W, glow_bottom});
            p.target->PushAxisAlignedClip({above.left, above.top, above.right, above.bottom},
                                          D2D1_ANTIALIAS_MODE_ALIASED);
            p.target->FillEllipse(D2D1::Ellipse({p.mx(cx), 30}, 110, 26), brush);
            p.target->PopAxisAlignedClip();
        }
        // The glow breathes, its opacity changing by 0.4 a second at most.
        p.animate({p.mx(cx) - 110, 30 - 26, p.mx(cx) + 110, 30 + 26}, 1.0 / 16);
    }
    p.fill({cx - 92, -20, cx + 92, 32}, BLACK, 16);
    LocalTime now = current_clock().local_now();
    p.text(header_date_text(p.settings.lang, now), p.persian ? 9 : 16, {cx - 76, 0, cx - 14, 32},
           WHITE.with_alpha(0.75f));
    p.text(header_time_text(p.settings.lang, now, p.settings.clock), 15, {cx + 14, 0, cx + 76, 32}, WHITE);
    float e = std::fmod(p.t_open, 4.2) < 0.12 ? 1.125f : 4.5f;
    Colour eyes = island_status == 0   ? rgb255(255, 199, 46)
                  : island_status == 1 ? rgb255(255, 140, 56)
                  : island_status == 2 ? rgb255(52, 214, 107)
                                       : WHITE.with_alpha(0.92f);
    p.fill({cx - 7.2f, 16 - e, cx - 2.8f, 16 + e}, eyes, 2.2f);
    p.fill({cx + 2.8f, 16 - e, cx + 7.2f, 16 + e}, eyes, 2.2f);

    // Title and description.
    UiLanguage lang = p.settings.lang;
    const SettingsPageInfo& info = SETTINGS_PAGES[std::min<size_t>(p.st.page, 14)];
    p.text(search_mode ? pick_language_text(lang, "Search", "جستجو") : std::string(info.name.pick(lang)), 0,
           page_title_rect(p.W, y0), WHITE);
    float description_alpha = std::clamp((hh - 96) / 60, 0.0f, 1.0f); // the title's white once shown
    p.text(search_mode ? pick_language_text(lang, "Results from every section", "نتیجه از همهٔ بخش\u200Cها")
                       : std::string(info.description.pick(lang)),
           1, page_description_rect(p.W, y0), WHITE.with_alpha(description_alpha));

    // Search box.
    Rect box = search_box_rect(p.W, y0);
    float h = p.hover(9003, box);
    float f = p.spring(4, p.st.search_focused ? 1.0f : 0.0f, 520, 0.86f, p.m(box));
    p.fill(box, WHITE.with_alpha(0.16f + 0.06f * h + 0.08f * f), 10);
    if (f > 0.01f) p.outline(box, WHITE.with_alpha(0.7f * f), 10, 1.2f);
    p.text("\uE721", 10, {p.W - 226, box.top, p.W - 204, box.bottom}, WHITE.with_alpha(0.85f));
    Rect text_box{p.W - 202, box.top, p.W - 38, box.bottom};
    if (p.st.search.empty()) {
        bool activity = p.st.page == static_cast<size_t>(SettingsPage::Activity);
        p.text(activity ? pick_language_text(lang, "Search activity", "جستجو در فعالیت")
                        : pick_language_text(lang, "Search settings", "جستجو در تنظیمات"),
               12, text_box, WHITE.with_alpha(0.65f));
    } else {
        p.text(p.st.search, 12, text_box, WHITE);
    }
    if (p.st.search_focused) p.animate(p.m(box)); // the caret blinks in the box
    if (p.st.search_focused && std::fmod(2 * p.t_open, 2.0) < 1.3) {
        float w = p.measure(p.st.search, 12);
        float x = std::min(p.W - 202 + w, p.W - 38) + 1;
        p.fill({x, 94 + y0, x + 1.5f, 110 + y0}, WHITE);
    }
    p.push(hits, box, SettingsHitKind::SearchBox);

    // Theme switch.
    Rect theme = theme_switch_rect(p.W, y0);
    float th = p.hover(9004, theme);
    p.fill(theme, WHITE.with_alpha(0.16f + 0.08f * th), 16);
    p.text(p.settings.theme == SettingsTheme::Light ? "\uE708" : "\uE706", 10, theme, WHITE);
    p.push(hits, theme, SettingsHitKind::ThemeToggle);
}

} // namespace

Result<bool> paint_settings_window(SettingsWindowState& state, std::span<const Rect> areas) {
    RECT client{};
    GetClientRect(state.hwnd, &client);
    UINT width = static_cast<UINT>(std::max<LONG>(client.right - client.left, 1));
    UINT height = static_cast<UINT>(std::max<LONG>(client.bottom - client.top, 1));
    bool fresh = !state.render_target || width != state.picture.width() || height != state.picture.height();
    if (fresh) TRY(create_settings_render_target(state)); // first, after a device loss or a new size
    float W = static_cast<float>(width) / state.scale;
    float H = static_cast<float>(height) / state.scale;
    return paint_settings_frame(state, state.render_target.get(), W, H, fresh ? std::span<const Rect>{} : areas);
}

std::vector<Rect> settings_hover_areas(const SettingsWindowState& state, bool was_inside, float x, float y) {
    auto over = [](const Rect& r, bool inside, float px, float py) {
        return inside && r.left <= px && px <= r.right && r.top <= py && py <= r.bottom;
    };
    std::vector<Rect> areas;
    for (const auto& [key, area] : state.spring_areas) {
        if (key < GROUP || key >= 2 * GROUP) continue; // not a highlight under the pointer
        if (over(area, was_inside, x, y) != over(area, state.pointer_inside, state.pointer_x, state.pointer_y))
            areas.push_back(area);
    }
    return areas;
}

std::optional<std::vector<Rect>> settings_frame_areas(const SettingsWindowState& state) {
    if (state.moving_everywhere) return std::nullopt;
    std::vector<Rect> areas = state.moving_areas;
    for (const auto& [key, spring] : state.springs) {
        if (spring_at_rest(spring)) continue;
        auto area = state.spring_areas.find(key);
        if (area == state.spring_areas.end()) return std::nullopt;
        areas.push_back(area->second);
    }
    return areas;
}

void show_settings_picture(const SettingsWindowState& state, HDC dc, const RECT& part) {
    if (!state.picture.dc()) return;
    BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, state.picture.dc(), part.left,
           part.top, SRCCOPY);
}

namespace {

// What the window shows at this moment from the settings, the clock and the outside facts.
struct SettingsMoment {
    Settings settings;
    bool search_mode = false;
    uint8_t island_status = 4;
    ActivityStats figures;
    std::shared_ptr<const std::vector<SettingsSection>> sections;
    std::string rows_key;
    std::string header; // everything the header and the sidebar show that may change by itself
};

SettingsMoment settings_moment(SettingsWindowState& state) {
    SettingsMoment moment;
    moment.settings = current_settings();
    const Settings& settings = moment.settings;
    moment.search_mode = settings_search_mode(state.search, state.page);
    moment.island_status = combined_island_status(agent_card_status(CardAgent::Claude).state,
                                                  agent_card_status(CardAgent::Codex).state);
    LocalTime now = current_clock().local_now();
    std::string today = local_date_text(now);
    // The records are counted and laid out as rows only when they, the language, the day or
    // the search changed: at rest the Activity page costs nothing for its records.
    std::string figures_key = std::to_string(state.activity_generation) + ' ' + today;
    if (figures_key != state.figures_key) {
        state.activity_figures = activity_day_streak(state.activity, today);
        state.figures_key = std::move(figures_key);
    }
    moment.figures = state.activity_figures;
    if (!moment.search_mode && state.page == static_cast<size_t>(SettingsPage::Activity))
        moment.rows_key =
            state.figures_key + ' ' + std::to_string(static_cast<int>(settings.lang)) + ' ' + state.search;
    if (!state.facts) state.facts = std::make_shared<CachedSettingsFacts>();
    if (!moment.rows_key.empty() && state.shown.valid && moment.rows_key == state.shown.rows_key)
        moment.sections = state.shown.sections;
    else
        moment.sections = std::make_shared<const std::vector<SettingsSection>>(
            moment.search_mode ? search_settings(settings, *state.facts, state.search)
                               : build_settings_page(state.page, settings, *state.facts, state.activity, state.search,
                                                     today));
    std::string& header = moment.header;
    header = header_date_text(settings.lang, now);
    header += '\n';
    header += header_time_text(settings.lang, now, settings.clock);
    header += '\n';
    header += std::to_string(moment.island_status) + ' ' + std::to_string(moment.figures.today) + ' ' + today;
    header += ' ';
    header += std::to_string(static_cast<int>(settings.lang)) + ' ' + std::to_string(static_cast<int>(settings.theme));
    header += ' ' + std::to_string(state.page) + ' ' + state.search;
    return moment;
}

// The band at the top that the miniature island's clock sits in.
constexpr float HEADER_CLOCK_BOTTOM = 32;

} // namespace

std::vector<Rect> settings_refresh_areas(SettingsWindowState& state, float W, float H) {
    const Rect whole{0, 0, W, H};
    if (!state.shown.valid) return {whole};
    SettingsMoment moment = settings_moment(state);
    SettingsShown& shown = state.shown;
    std::vector<Rect> areas;
    std::optional<std::vector<size_t>> changed =
        moment.sections == shown.sections ? std::vector<size_t>{}
                                          : changed_settings_rows(*shown.sections, *moment.sections);
    if (!changed) return {whole};
    if (moment.header != shown.header) {
        // Only the clock runs on by itself; anything else the header shows is news to all of it.
        bool clock_only = moment.header.substr(moment.header.find('\n', moment.header.find('\n') + 1)) ==
                          shown.header.substr(shown.header.find('\n', shown.header.find('\n') + 1));
        if (!clock_only) return {whole};
        areas.push_back({0, 0, W, HEADER_CLOCK_BOTTOM});
    }
    for (size_t index : *changed) {
        if (index >= shown.row_boxes.size() || !shown.row_boxes[index]) continue; // not on screen
        Rect box = *shown.row_boxes[index];
        box.top = std::max(box.top, shown.header_height);
        if (box.bottom > box.top) areas.push_back(box);
    }
    // A row off screen that changed is drawn when it is scrolled to; the rows of this moment
    // are what the next refresh compares with.
    shown.sections = std::move(moment.sections);
    shown.rows_key = std::move(moment.rows_key);
    shown.header = std::move(moment.header);
    return areas;
}

namespace {

Result<bool> end_frame(SettingsWindowState& state, ID2D1RenderTarget* target, bool more) {
    HRESULT hr = target->EndDraw();
    if (hr == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) { // MinGW spells it as an unsigned literal
        // The device is gone: its resources are made again at the next paint.
        drop_settings_render_target(state);
        InvalidateRect(state.hwnd, nullptr, FALSE);
        return more;
    }
    TRY(check(hr));
    return more;
}

// One part of the window under its own clip, everything that touches it drawn in the order
// of a whole paint; the click regions of the whole window are pushed to `hits`.
void paint_part(Painter& p, const SettingsMoment& moment, const ContentPlan& plan, float s, float hh,
                std::vector<SettingsHit>& hits) {
    ID2D1RenderTarget* target = p.target;
    const std::vector<SettingsSection>& sections = *moment.sections;
    Rect area = p.area;
    bool drawing = area.right > area.left && area.bottom > area.top; // else only the click regions
    if (drawing) {
        target->PushAxisAlignedClip({area.left, area.top, area.right, area.bottom}, D2D1_ANTIALIAS_MODE_ALIASED);
        Colour background = p.role(ThemeRole::Background);
        target->Clear(D2D1::ColorF(background.r, background.g, background.b, background.a));
    }

    paint_sidebar(p, moment.search_mode, moment.figures.today, hits);
    paint_close_dot(p, hits);

    Rect clip = p.m({232, hh, p.W, p.H});
    if (drawing)
        target->PushAxisAlignedClip({clip.left, clip.top, clip.right, clip.bottom}, D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    for (size_t i = 0; i < sections.size(); ++i) {
        const SectionPlan& section = plan.sections[i];
        if (section.heading) {
            Colour secondary = p.role(ThemeRole::SecondaryText);
            p.text(sections[i].title, 2, *section.heading, secondary.with_alpha(secondary.a * section.heading_reveal));
        }
        if (section.card) {
            Colour card = p.role(ThemeRole::CardFill);
            p.fill(*section.card, card.with_alpha(section.card_reveal), 12);
            if (p.t > 0.01f) p.outline(*section.card, BLACK.with_alpha(0.06f * p.t * section.card_reveal), 12, 1);
        }
    }
    for (const RowPlan& row : plan.rows) {
        if (!row.drawn) continue;
        const SettingsRow& content = sections[row.section].rows[row.row];
        // A row is laid out and drawn only when its strip touches the part.
        if (p.shows({0, row.top + row.offset, p.W, row.top + row.offset + row.height}))
            paint_row(p, content, row, 0);
        else if (auto* card = std::get_if<AgentCardControl>(&content.control))
            animate_card_mascot(p, card->agent, row.top + row.offset);
    }
    if (moment.search_mode && sections.empty()) {
        Colour secondary = p.role(ThemeRole::SecondaryText);
        p.text(pick_language_text(p.settings.lang, "Nothing found.", "چیزی پیدا نشد."), 4,
               {260, 182 - s, p.W - 28, 212 - s}, secondary);
    }
    if (drawing) target->PopAxisAlignedClip();

    // Clicks on content hidden under the header band do nothing: content regions are cut
    // to the visible part below the header.
    ContentHits content = content_hits(sections, plan, p.W, p.persian);
    std::vector<SettingsHit> front = hits_below_header(content.front, hh);
    std::vector<SettingsHit> back = hits_below_header(content.back, hh);
    hits.insert(hits.begin(), front.begin(), front.end());
    hits.insert(hits.end(), back.begin(), back.end());

    paint_header(p, hh, moment.search_mode, moment.island_status, hits);
    if (drawing) target->PopAxisAlignedClip();
}

Result<bool> paint_frame(SettingsWindowState& state, ID2D1RenderTarget* target, float W, float H,
                         std::span<const Rect> areas, Instant now) {
    SettingsMoment moment = settings_moment(state);
    const Settings& settings = moment.settings;
    bool persian = settings.lang == UiLanguage::Persian;
    state.persian_layout = persian;

    Painter p{state, target, settings, persian, W, H, 0, seconds_between(state.opened_at, now), now};
    double t_page = seconds_between(state.page_shown_at, now);
    if (state.poke_at && seconds_between(*state.poke_at, now) / 0.7 < 1) p.animate_everywhere();
    p.t = std::clamp(p.spring(5, settings.theme == SettingsTheme::Light ? 1.0f : 0.0f, 300, 1), 0.0f, 1.0f);
    const std::vector<SettingsSection>& sections = *moment.sections;

    target->BeginDraw();
    target->SetTransform(D2D1::Matrix3x2F::Identity());
    float s = p.spring(SETTINGS_SCROLL_KEY, state.scroll, 300, 1);
    float hh = header_height(s);
    ContentPlan plan = plan_content(sections, W, H, s, t_page);
    if (plan.revealing) p.animate_everywhere();
    const Rect whole{0, 0, W, H};
    bool whole_paint = areas.empty();
    std::vector<SettingsHit> hits;
    for (const Rect& area : whole_paint ? std::span<const Rect>(&whole, 1) : areas) {
        p.area = {std::max(area.left, 0.0f), std::max(area.top, 0.0f), std::min(area.right, W),
                  std::min(area.bottom, H)};
        if (p.area.right <= p.area.left || p.area.bottom <= p.area.top) continue;
        whole_paint = whole_paint || p.area == whole;
        hits.clear();
        paint_part(p, moment, plan, s, hh, hits);
    }
    if (hits.empty()) { // nothing inside the window was asked for: the click regions all the same
        p.area = {};
        paint_part(p, moment, plan, s, hh, hits);
    }

    state.hits = std::move(hits);
    state.content_height = plan.content_height;
    // When what moves shows something new.
    std::optional<Instant> next_frame_at;
    if (p.more)
        next_frame_at = now + std::chrono::duration_cast<MonoClock::duration>(
                                  std::chrono::duration<double>(p.next_frame_seconds));
    // A part keeps what moves outside it from the paints before, as its own steps there
    // were left out, and when that is due.
    if (!whole_paint) {
        bool kept = false;
        for (const Rect& old : state.moving_areas) {
            bool painted = std::any_of(areas.begin(), areas.end(), [&](const Rect& area) {
                return old.left < area.right && old.right > area.left && old.top < area.bottom && old.bottom > area.top;
            });
            if (!painted) p.moving.push_back(old);
            kept = kept || !painted;
        }
        if (kept) {
            Instant due = state.next_frame_at.value_or(now);
            next_frame_at = next_frame_at ? std::min(*next_frame_at, due) : due;
        }
        p.more = p.more || kept;
    }
    state.next_frame_at = next_frame_at;
    state.moving_areas = std::move(p.moving);
    state.moving_everywhere = p.moving_everywhere;

    // What the next refresh compares with: each drawn row's strip across the window. Only a
    // whole paint shows the whole moment; the refresh keeps what a part of it showed.
    if (!whole_paint) return end_frame(state, target, p.more);
    std::vector<size_t> first_row(sections.size() + 1, 0);
    for (size_t i = 0; i < sections.size(); ++i) first_row[i + 1] = first_row[i] + sections[i].rows.size();
    SettingsShown& shown = state.shown;
    shown.row_boxes.assign(first_row.back(), std::nullopt);
    for (const RowPlan& row : plan.rows) {
        size_t index = first_row[row.section] + row.row;
        if (row.drawn && index < shown.row_boxes.size())
            shown.row_boxes[index] = Rect{0, row.top + row.offset, W, row.top + row.offset + row.height};
    }
    shown.header_height = hh;
    shown.header = std::move(moment.header);
    shown.sections = std::move(moment.sections);
    shown.rows_key = std::move(moment.rows_key);
    shown.valid = true;
    return end_frame(state, target, p.more);
}

} // namespace

Result<bool> paint_settings_frame(SettingsWindowState& state, ID2D1RenderTarget* target, float W, float H,
                                  std::span<const Rect> areas, std::optional<Instant> now) {
    return paint_frame(state, target, W, H, areas, now.value_or(MonoClock::now()));
}

} // namespace orlu

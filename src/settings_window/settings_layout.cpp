#include "settings_window/settings_layout.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdarg>
#include <cstdio>

#include "core/jalali.h"
#include "core/text.h"

namespace orlu {

Rect mirror_rect(const Rect& rect, float width, bool mirrored) {
    if (!mirrored) return rect;
    return {width - rect.right, rect.top, width - rect.left, rect.bottom};
}

Rect sidebar_entry_rect(size_t page, float height) {
    float top = page == static_cast<size_t>(SettingsPage::About) ? height - 50 : 46 + 38 * static_cast<float>(page);
    return {10, top, 222, top + 36};
}
Rect sidebar_icon_rect(const Rect& entry) { return {20, entry.top + 6, 44, entry.top + 30}; }
Rect sidebar_name_rect(const Rect& entry) { return {56, entry.top, 214, entry.top + 36}; }
Rect sidebar_separator_rect(float height) { return {18, height - 59, 214, height - 58}; }
Rect sidebar_badge_rect(const Rect& entry, size_t digits) {
    float width = 16 + 6 * static_cast<float>(digits);
    return {212 - width, entry.top + 9, 212, entry.top + 27};
}

Rect close_dot_rect(float width, bool persian) {
    return persian ? Rect{width - 28, 14, width - 14, 28} : Rect{14, 14, 28, 28};
}
float header_height(float scroll) { return std::max(SETTINGS_HEADER_HEIGHT - scroll, SETTINGS_HEADER_COLLAPSED); }
Rect search_box_rect(float width, float y0) { return {width - 234, 86 + y0, width - 28, 118 + y0}; }
Rect theme_switch_rect(float width, float y0) { return {width - 276, 86 + y0, width - 244, 118 + y0}; }
Rect page_title_rect(float width, float y0) { return {260, 82 + y0, width - 288, 120 + y0}; }
// Under the title and on under the search box, which ends where it starts: the longest
// description (Codex's) is wider than the title's column alone.
Rect page_description_rect(float width, float y0) { return {260, 118 + y0, width - 28, 138 + y0}; }
float mini_island_centre(float width) { return (260 + width - 28) / 2; }

float reveal_value(double t_page, size_t m) {
    double p = (t_page - 0.032 * static_cast<double>(std::min<size_t>(m, 18))) / 0.34;
    p = std::clamp(p, 0.0, 1.0);
    return static_cast<float>(p * p * (3 - 2 * p));
}
bool reveal_running(double t_page, size_t elements) {
    return t_page < 0.34 + 0.032 * static_cast<double>(std::min<size_t>(elements, 18));
}

// ---- colours ------------------------------------------------------------------------------

Colour mix_colour(const Colour& dark, const Colour& light, float t) {
    auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    return {lerp(dark.r, light.r), lerp(dark.g, light.g), lerp(dark.b, light.b), lerp(dark.a, light.a)};
}

namespace {

constexpr Colour INK_LIGHT = rgb255(20, 20, 24);

struct RolePair {
    Colour dark;
    Colour light;
};

RolePair role_pair(ThemeRole role, float hover) {
    switch (role) {
    case ThemeRole::Background: return {rgb255(32, 32, 35), rgb255(247, 247, 250)};
    case ThemeRole::Sidebar: return {rgb255(24, 24, 27), rgb255(236, 236, 241)};
    case ThemeRole::PrimaryText: return {WHITE.with_alpha(0.92f), INK_LIGHT.with_alpha(0.92f)};
    case ThemeRole::SecondaryText: return {rgb255(235, 235, 245, 0.55f), rgb255(60, 60, 67, 0.62f)};
    case ThemeRole::Selection: return {WHITE.with_alpha(0.10f), INK_LIGHT.with_alpha(0.07f)};
    case ThemeRole::Hover: return {WHITE.with_alpha(0.05f * hover), INK_LIGHT.with_alpha(0.05f * hover)};
    case ThemeRole::Divider: return {WHITE.with_alpha(0.08f), INK_LIGHT.with_alpha(0.08f)};
    case ThemeRole::Ink: return {WHITE, INK_LIGHT};
    case ThemeRole::CardFill: return {rgb255(44, 44, 48), WHITE};
    case ThemeRole::SegmentTrack: return {rgb255(118, 118, 128, 0.24f), rgb255(118, 118, 128, 0.12f)};
    case ThemeRole::SelectedSegment: return {rgb255(99, 99, 102), WHITE};
    }
    return {WHITE, WHITE};
}

} // namespace

Colour theme_colour(ThemeRole role, float t, float hover) {
    RolePair pair = role_pair(role, hover);
    return mix_colour(pair.dark, pair.light, std::clamp(t, 0.0f, 1.0f));
}

Colour switch_track_colour(float k, float t) {
    if (t > 0.5f) return {(226 - 178 * k) / 255, (226 - 17 * k) / 255, (230 - 142 * k) / 255, 1};
    return {(72 - 24 * k) / 255, (72 + 137 * k) / 255, (76 + 12 * k) / 255, 1};
}

// ---- content --------------------------------------------------------------------------------

ContentPlan plan_content(std::span<const SettingsSection> sections, float width, float height, float scroll,
                         double t_page) {
    ContentPlan plan;
    float R = width - 28;
    float hh = header_height(scroll);
    float y = 162 - scroll;
    size_t n = 0;
    size_t elements = sections.size();
    for (size_t si = 0; si < sections.size(); ++si) {
        const SettingsSection& section = sections[si];
        elements += section.rows.size();
        SectionPlan sp;
        float e = reveal_value(t_page, n);
        float d = 12 * (1 - e);
        if (!section.title.empty()) {
            sp.heading = Rect{268, y + d, R, y + 22 + d};
            sp.heading_reveal = e;
            y += 26;
        }
        float card_height = 0;
        for (const SettingsRow& row : section.rows) card_height += settings_row_height(row);
        bool plain_first = !section.rows.empty() &&
                           !std::holds_alternative<AgentCardControl>(section.rows.front().control) &&
                           !std::holds_alternative<StatTilesControl>(section.rows.front().control);
        if (card_height > 0 && plain_first) {
            sp.card = Rect{260, y + d, R, y + card_height + d};
            sp.card_reveal = e;
        }
        float row_top = y;
        for (size_t ri = 0; ri < section.rows.size(); ++ri) {
            ++n;
            RowPlan rp;
            rp.section = si;
            rp.row = ri;
            rp.top = row_top;
            rp.height = settings_row_height(section.rows[ri]);
            rp.reveal = reveal_value(t_page, n);
            rp.offset = 12 * (1 - rp.reveal);
            rp.first_in_section = ri == 0;
            rp.drawn = !(rp.top + rp.height < hh - 40 || rp.top > height + 40);
            plan.rows.push_back(rp);
            row_top += rp.height;
        }
        plan.sections.push_back(sp);
        y += card_height + 22;
    }
    plan.content_height = y + scroll + 10;
    plan.revealing = reveal_running(t_page, elements);
    return plan;
}

float control_reserve(const SettingsControl& control, float inner_width) {
    if (std::holds_alternative<ToggleControl>(control)) return 60;
    if (std::holds_alternative<ButtonControl>(control)) return 96;
    if (std::holds_alternative<TextFieldControl>(control)) return 230;
    if (const auto* info = std::get_if<InfoControl>(&control)) return info->value.empty() ? 0 : 0.42f * inner_width;
    return 0;
}

RowGeometry row_geometry(const SettingsRow& row, float width, float top, float height) {
    RowGeometry g;
    g.R = width - 28;
    g.iw = g.R - 292;
    g.top = top;
    g.height = height;
    g.cy = top + height / 2;
    float r = control_reserve(row.control, g.iw);
    bool preview = row.preview.has_value();
    float right = g.R - 16 - r - (preview ? 66 : 0);
    bool segmented = std::holds_alternative<ChoiceControl>(row.control) ||
                     std::holds_alternative<ChipsControl>(row.control);
    if (segmented && row.description.empty()) {
        // The segments fill the row's lower part: a centred title would run into them.
        g.title = {276, top + 9, right, top + 31};
    } else if (row.description.empty()) {
        g.title = {276, top, right, top + height};
    } else if (segmented) {
        g.title = {276, top + 9, right, top + 31};
        g.description = Rect{276, top + 30, right, top + 48};
    } else {
        g.title = {276, top + 10, right, top + 32};
        g.description = Rect{276, top + 31, right, top + (row.description_lines > 1 ? 68 : 50)};
    }
    if (preview) {
        float pr = g.R - 16 - r - (r > 0 ? 10 : 0);
        // Beside a control the button stands on the row's middle; a row of segments has them
        // across its lower part, so there it stands on the middle of the texts above them.
        float middle = segmented ? (g.title.top + (g.description ? g.description->bottom : g.title.bottom)) / 2 : g.cy;
        g.preview = Rect{pr - 58, middle - 13, pr, middle + 13};
    }
    g.control_area = {260, top, g.R, top + height};
    return g;
}

PreviewLabel preview_label_layout(const Rect& button, float label_width) {
    float group = PREVIEW_TRIANGLE_WIDTH + PREVIEW_ICON_GAP + label_width;
    float left = button.left + std::max(0.0f, (button.right - button.left - group) / 2);
    float label_left = left + PREVIEW_TRIANGLE_WIDTH + PREVIEW_ICON_GAP;
    return {left, {label_left, button.top, label_left + label_width, button.bottom}};
}

Rect toggle_track_rect(float R, float cy) { return {R - 60, cy - 13, R - 16, cy + 13}; }
float toggle_knob_x(float R, float k) { return R - 47 + 18 * k; }
Rect choice_track_rect(float R, float top, float height) { return {274, top + height - 44, R - 14, top + height - 14}; }
Rect choice_option_rect(size_t index, size_t count, float inner_width, float top, float height) {
    float w = inner_width / static_cast<float>(count);
    float left = 276 + static_cast<float>(index) * w;
    return {left, top + height - 42, left + w, top + height - 16};
}
Rect button_rect(float R, float cy) { return {R - 100, cy - 15, R - 16, cy + 15}; }
Rect text_field_rect(float R, float cy) { return {R - 236, cy - 16, R - 16, cy + 16}; }
Rect info_value_rect(float R, float inner_width, float top, float height, uint8_t lines) {
    if (lines > 1) return {276 + 0.58f * inner_width, top + height / 2 - 20, R - 16, top + height / 2 + 20};
    return {276 + 0.58f * inner_width, top, R - 16, top + height};
}
std::vector<SettingsHit> hits_below_header(std::span<const SettingsHit> hits, float hh) {
    std::vector<SettingsHit> out;
    for (SettingsHit hit : hits) {
        hit.top = std::max(hit.top, hh);
        if (hit.top <= hit.bottom) out.push_back(hit);
    }
    return out;
}

Rect buddy_poke_rect(float y) { return {310, y + 40, 402, y + 130}; }

Colour agent_card_fill(float t) {
    float f = std::clamp(t / 178, 0.0f, 1.0f);
    return mix_colour(rgb255(34, 30, 28), rgb255(14, 12, 12), f);
}

BeamGradient card_beam_gradient(float y, float e) {
    BeamGradient beam{0, y, 0, y + 140, {0, 1.0f / 3, 2.0f / 3, 1}, {}};
    for (size_t i = 0; i < 4; ++i) {
        float light = 0.13f * (1 - beam.positions[i]); // white's alpha at this stop
        Colour under = agent_card_fill(140 * beam.positions[i]);
        beam.colours[i] = mix_colour(under, WHITE, light).with_alpha(e);
    }
    return beam;
}

ContentHits content_hits(std::span<const SettingsSection> sections, const ContentPlan& plan, float width,
                         bool mirrored) {
    ContentHits hits;
    auto push = [&](std::vector<SettingsHit>& list, const Rect& r, SettingsHitKind kind, uint64_t value) {
        Rect m = mirror_rect(r, width, mirrored);
        list.push_back({m.left, m.top, m.right, m.bottom, kind, value});
    };
    std::vector<SettingsHit> switch_rows;
    for (const RowPlan& rp : plan.rows) {
        if (!rp.drawn) continue;
        const SettingsRow& row = sections[rp.section].rows[rp.row];
        RowGeometry g = row_geometry(row, width, rp.top + rp.offset, rp.height);
        if (g.preview) push(hits.back, *g.preview, SettingsHitKind::Preview, *row.preview);
        std::visit(
            [&](const auto& control) {
                using C = std::decay_t<decltype(control)>;
                if constexpr (std::is_same_v<C, ToggleControl>) {
                    push(switch_rows, g.control_area, SettingsHitKind::ApplyCommand, control.code);
                } else if constexpr (std::is_same_v<C, ChoiceControl> || std::is_same_v<C, ChipsControl>) {
                    size_t count = control.options.size();
                    for (size_t i = 0; i < count; ++i)
                        push(hits.back, choice_option_rect(i, count, g.iw, g.top, g.height),
                             SettingsHitKind::ApplyCommand, control.code_base + i);
                } else if constexpr (std::is_same_v<C, ButtonControl>) {
                    push(hits.back, button_rect(g.R, g.cy), control.hit, control.value);
                } else if constexpr (std::is_same_v<C, TextFieldControl>) {
                    push(hits.back, text_field_rect(g.R, g.cy), SettingsHitKind::EditCity, 0);
                } else if constexpr (std::is_same_v<C, AgentCardControl>) {
                    push(hits.back, buddy_poke_rect(g.top), SettingsHitKind::PokeBuddy, 0);
                }
            },
            row.control);
    }
    // Each switch row goes to the very front, so the last one inserted comes first.
    for (const SettingsHit& hit : switch_rows) hits.front.insert(hits.front.begin(), hit);
    return hits;
}

// ---- texts --------------------------------------------------------------------------------

namespace {

constexpr std::string_view WEEKDAYS = "SUNMONTUEWEDTHUFRISAT";
constexpr std::string_view MONTHS = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr std::array<std::string_view, 12> JALALI_MONTHS{
    "فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور", "مهر", "آبان", "آذر", "دی", "بهمن", "اسفند",
};

std::string in_language_digits(UiLanguage lang, std::string text) {
    return lang == UiLanguage::Persian ? persian_digits(text) : text;
}

} // namespace

std::string header_date_text(UiLanguage lang, const LocalTime& now) {
    if (lang == UiLanguage::Persian) {
        CivilDate jalali = gregorian_to_jalali(now.year, std::clamp(now.month, 1, 12), now.day);
        return persian_digits(std::to_string(jalali.day)) + " " + std::string(JALALI_MONTHS[jalali.month - 1]);
    }
    size_t weekday = static_cast<size_t>(std::clamp(now.weekday, 0, 6));
    size_t month = static_cast<size_t>(std::clamp(now.month, 1, 12) - 1);
    return std::string(WEEKDAYS.substr(weekday * 3, 3)) + " " + std::to_string(now.day) + " " +
           std::string(MONTHS.substr(month * 3, 3));
}

std::string header_time_text(UiLanguage lang, const LocalTime& now, ClockFormat clock) {
    std::string text;
    // Only the 12-hour setting drops the leading zero: the miniature island is a picture of
    // the island, not the locale's clock, so "Auto" shows "03:24" whatever the locale says.
    if (clock == ClockFormat::Hour12) {
        int hour = now.hour % 12;
        text = printf_text("%d:%02d", hour == 0 ? 12 : hour, now.minute);
    } else {
        text = printf_text("%02d:%02d", now.hour, now.minute);
    }
    return in_language_digits(lang, std::move(text));
}

std::string card_state_text(UiLanguage lang, uint8_t state) {
    switch (state) {
    case 0: return pick_language_text(lang, "Needs you", "منتظر شما");
    case 1: return pick_language_text(lang, "Working", "در حال کار");
    case 2: return pick_language_text(lang, "Done", "تمام شد");
    default: return pick_language_text(lang, "Resting", "در استراحت");
    }
}

float state_pill_width(std::string_view text) { return 24 + 7 * static_cast<float>(utf8_char_count(text)); }

std::string card_day_line(UiLanguage lang, const ActivityStats& figures) {
    if (lang == UiLanguage::Persian)
        return persian_digits("امروز " + std::to_string(figures.today) + "، " + std::to_string(figures.streak) +
                              " روز پشت\u200Cسرهم");
    return std::to_string(figures.today) + " today · " + std::to_string(figures.streak) + " day" +
           (figures.streak == 1 ? "" : "s") + " in a row";
}

float limit_used_now(const LimitWindow& window, int64_t now_unix) {
    if (window.resets && *window.resets <= now_unix) return 0;
    return window.used;
}

std::string limit_value_text(UiLanguage lang, const LimitWindow& window, int64_t now_unix,
                             const LocalTime& now_local) {
    bool passed = window.resets && *window.resets <= now_unix;
    float used = passed ? 0 : window.used;
    std::string text = printf_text("%.0f%%", static_cast<double>(std::round(used))); // halves away from zero
    if (window.resets && !passed) {
        int64_t minutes = (*window.resets - now_unix) / 60;
        int64_t of_day = ((now_local.hour * 60 + now_local.minute + minutes) % 1440 + 1440) % 1440;
        text += pick_language_text(lang, " · resets ", "، ریست ") + printf_text("%02d:%02d", static_cast<int>(of_day / 60), static_cast<int>(of_day % 60));
    }
    return in_language_digits(lang, std::move(text));
}

float limit_fill_width(float used, float track_width) {
    float f = std::clamp(used / 100.0f, 0.0f, 1.0f);
    if (!(f > 0.001f)) return 0;
    return std::max(f, 0.02f) * track_width;
}

int limit_band(float used) { return used < 70 ? 0 : used < 90 ? 1 : 2; }

std::string activity_duration_text(UiLanguage lang, uint64_t seconds) {
    bool fa = lang == UiLanguage::Persian;
    if (seconds < 60) return std::to_string(seconds) + (fa ? " ثانیه" : " s");
    if (seconds < 3600) return std::to_string(seconds / 60) + (fa ? " دقیقه" : " min");
    uint64_t hours = seconds / 3600, minutes = seconds % 3600 / 60;
    if (fa) return std::to_string(hours) + " ساعت " + std::to_string(minutes) + " دقیقه";
    return std::to_string(hours) + "h " + std::to_string(minutes) + "m";
}

std::string activity_detail_line(UiLanguage lang, const ActivityRecord& entry) {
    bool fa = lang == UiLanguage::Persian;
    std::vector<std::string> parts;
    parts.push_back(entry.agent == AgentKind::Codex ? "Codex" : "Claude Code");
    if (!entry.project.empty()) parts.push_back(entry.project);
    if (entry.files > 0)
        parts.push_back(std::to_string(entry.files) + (fa ? " فایل" : entry.files == 1 ? " file" : " files"));
    if (entry.commands > 0)
        parts.push_back(std::to_string(entry.commands) +
                        (fa ? " دستور" : entry.commands == 1 ? " command" : " commands"));
    if (entry.seconds > 0) parts.push_back(activity_duration_text(lang, entry.seconds));
    if (!entry.ok) parts.push_back(pick_language_text(lang, "stopped with an error", "با خطا متوقف شد"));
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : fa ? "،  " : "  ·  ") + part;
    return fa ? persian_digits(line) : line;
}

uint8_t combined_island_status(uint8_t claude, uint8_t codex) {
    if (claude >= 4) return codex >= 4 ? 4 : codex;
    if (codex >= 4) return claude;
    return std::min(claude, codex);
}

std::string local_date_text(const LocalTime& now) {
    return printf_text("%04d-%02d-%02d", now.year, now.month, now.day);
}

std::string printf_text(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    return std::string(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
}

} // namespace orlu

// The Shelf page: the Files, Clipboard and Note tabs, the drop overlay and the thumbnails.
// UI thread only, between BeginDraw and EndDraw.
#include <algorithm>
#include <cmath>
#include <vector>

#include "island/tool_paint_win.h"
#include "core/text.h"
#include "platform/win_strings.h"
#include "render/clip_win.h"
#include "render/shell_image_win.h"
#include "tools/shelf_ui.h"

namespace orlu {
namespace {

namespace t = tool_texts;

constexpr Colour ACCENT{0.32f, 0.82f, 0.86f, 1};
constexpr uint64_t SHELF_TAB_KEY = 9802;
constexpr uint64_t SHELF_DROP_KEY = 9803;
constexpr uint64_t CLEAR_HOVER_KEY = 5300;
constexpr uint64_t NOTE_HOVER_KEY = 5301;

bool hovered_index(const HitTarget& hovered, HitTag a, HitTag b, size_t index) {
    return (hovered.tag == a || hovered.tag == b) && hovered.index == index;
}

void dashed_box(DrawContext& ctx, const Rect& box, Colour fill, Colour outline) {
    D2D1_ROUNDED_RECT round{to_d2d(box), 14, 14};
    ctx.target->FillRoundedRectangle(round, ctx.solid(fill));
    draw_dashed_rounded_rect(ctx, round, 1.2f, outline);
}

void draw_icon(DrawContext& ctx, std::string_view key, float x, float y, float size, Colour colour) {
    auto icon = ctx.res->icon_map.find(std::string(key));
    if (icon != ctx.res->icon_map.end()) draw_vector_icon(ctx, icon->second, x, y, size, colour);
}

// The shell's picture of the file, made once per path; a failure is kept as no bitmap.
// Network paths get none: picturing them would contact the server without the user asking.
ID2D1Bitmap* thumbnail(DrawContext& ctx, App& app, const std::string& path) {
    auto found = app.shelf_thumbnails.find(path);
    if (found != app.shelf_thumbnails.end()) return found->second.get();
    ComPtr<ID2D1Bitmap> bitmap;
    if (!is_unc_path(path)) {
        auto size = static_cast<uint32_t>(std::lround(app.dpi_scale * 48));
        if (auto source = load_shell_image(path, size))
            (void)ctx.target->CreateBitmapFromWicBitmap(source->get(), nullptr, bitmap.put());
    }
    ID2D1Bitmap* made = bitmap.get();
    app.shelf_thumbnails.emplace(path, std::move(bitmap));
    return made;
}

bool file_missing(const std::string& path) {
    if (is_unc_path(path)) return false; // not looked up: that too would reach the network
    std::wstring wide = to_wide(path);
    return GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES;
}

void draw_empty(DrawContext& ctx, UiLanguage lang, TextPair title, TextPair body, float b, float c) {
    bool fa = lang == UiLanguage::Persian;
    draw_island_text(ctx, title.pick(lang), fa ? TextStyle::CenterNoteFa : TextStyle::CenterTitle,
                     {98, 86 + b, 442, 106 + b}, WHITE.with_alpha(0.8f * c));
    draw_island_text(ctx, body.pick(lang), fa ? TextStyle::CenterNoteFa : TextStyle::CenterNote,
                     {98, 108 + b, 442, 124 + b}, WHITE.with_alpha(0.38f * c));
}

// The note's layout, kept from frame to frame while what the box shows of the note, its
// style and the factory stay the same: drawing text is most of a frame's cost (each glyph
// drawn, shown or clipped), and the caret's blink alone redraws the tab twice a second. What
// the box may show is laid out first; then only the lines of it that fall inside the box are
// laid out again and drawn.
struct NoteLayout {
    std::string shown;
    NoteEnd end = NoteEnd::Start;
    TextStyle style = TextStyle::Paragraph;
    IDWriteFactory* factory = nullptr;
    IDWriteTextFormat* format = nullptr;
    std::wstring wide; // the lines inside the box
    ComPtr<IDWriteTextLayout> layout;
    DWRITE_TEXT_METRICS metrics{};
};

constexpr float NOTE_LAYOUT_WIDTH = 316;
constexpr float NOTE_BOX_HEIGHT = 64;

ComPtr<IDWriteTextLayout> create_note_layout(IDWriteFactory* factory, IDWriteTextFormat* format, const std::wstring& wide) {
    ComPtr<IDWriteTextLayout> layout;
    if (FAILED(factory->CreateTextLayout(wide.c_str(), static_cast<UINT32>(wide.size()), format, NOTE_LAYOUT_WIDTH,
                                         2000, layout.put())))
        return {};
    return layout;
}

// The units of `wide` on the lines inside the box: from the top at rest, from the bottom
// while typing.
std::wstring lines_inside_the_box(IDWriteTextLayout* layout, const std::wstring& wide, NoteEnd end) {
    UINT32 count = 0;
    layout->GetLineMetrics(nullptr, 0, &count);
    std::vector<DWRITE_LINE_METRICS> lines(count);
    if (count == 0 || FAILED(layout->GetLineMetrics(lines.data(), count, &count))) return wide;
    std::vector<size_t> starts(count + 1, 0);
    std::vector<float> tops(count + 1, 0);
    for (UINT32 i = 0; i < count; ++i) {
        starts[i + 1] = starts[i] + lines[i].length;
        tops[i + 1] = tops[i] + lines[i].height;
    }
    size_t first = 0, last = count; // lines [first, last)
    if (end == NoteEnd::Start) {
        last = 0;
        while (last < count && tops[last] < NOTE_BOX_HEIGHT) ++last;
    } else {
        first = count;
        while (first > 0 && tops[count] - tops[first] < NOTE_BOX_HEIGHT) --first;
    }
    size_t from = std::min(starts[first], wide.size()), to = std::min(starts[last], wide.size());
    return wide.substr(from, to - from);
}

const NoteLayout* note_layout(DrawContext& ctx, std::string shown, NoteEnd end, TextStyle style) {
    static NoteLayout kept; // UI thread only
    IDWriteFactory* factory = ctx.res->dwrite_factory.get();
    IDWriteTextFormat* format = ctx.res->text_styles[static_cast<size_t>(style)].get();
    if (!factory || !format) return nullptr;
    if (kept.layout && kept.factory == factory && kept.format == format && kept.style == style && kept.end == end &&
        kept.shown == shown)
        return &kept;
    kept = NoteLayout{};
    std::wstring wide = layout_text(shown);
    ComPtr<IDWriteTextLayout> whole = create_note_layout(factory, format, wide);
    if (!whole) return nullptr;
    kept.wide = lines_inside_the_box(whole.get(), wide, end);
    kept.layout = create_note_layout(factory, format, kept.wide);
    if (!kept.layout) return nullptr;
    kept.layout->GetMetrics(&kept.metrics);
    kept.shown = std::move(shown);
    kept.end = end;
    kept.style = style;
    kept.factory = factory;
    kept.format = format;
    return &kept;
}

void draw_note_tab(DrawContext& ctx, App& app, UiLanguage lang, float b, float c, const HitTarget& hovered) {
    float h = hover_amount(app, NOTE_HOVER_KEY, hovered.tag == HitTag::NoteBox || app.typing_note);
    D2D1_ROUNDED_RECT box{{98, 66 + b, 442, 148 + b}, 14, 14};
    ctx.target->FillRoundedRectangle(box, ctx.solid(WHITE.with_alpha(c * (0.04f + 0.03f * h))));
    if (app.typing_note) ctx.target->DrawRoundedRectangle(box, ctx.solid(ACCENT.with_alpha(0.5f * c)), 1);
    const std::string& note = app.tools.note;
    if (note.empty() && !app.typing_note) {
        draw_island_text(ctx, t::NOTE_PLACEHOLDER.pick(lang), TextStyle::Paragraph, {112, 76 + b, 428, 140 + b},
                         WHITE.with_alpha(0.32f * c));
        return;
    }
    // Only what the box can show is laid out: its start at rest, its end while typed into.
    NoteEnd end = app.typing_note ? NoteEnd::End : NoteEnd::Start;
    std::string shown = note_shown_text(note, end);
    TextStyle style = has_rtl_script(shown) ? TextStyle::ParagraphFa : TextStyle::Paragraph;
    const NoteLayout* kept = note_layout(ctx, std::move(shown), end, style);
    if (!kept) return;
    IDWriteTextLayout* layout = kept->layout.get();
    float o = app.typing_note ? std::max(0.0f, kept->metrics.height - NOTE_BOX_HEIGHT) : 0.0f;
    push_clip(ctx.target, {112, 76 + b, 428, 140 + b}, D2D1_ANTIALIAS_MODE_ALIASED);
    if (!note.empty())
        ctx.target->DrawTextLayout({112, 76 + b - o}, layout, ctx.solid(WHITE.with_alpha(0.88f * c)),
                                   D2D1_DRAW_TEXT_OPTIONS_NONE);
    else
        draw_island_text(ctx, t::NOTE_PLACEHOLDER.pick(lang), TextStyle::Paragraph, {112, 76 + b, 428, 140 + b},
                         WHITE.with_alpha(0.32f * c));
    if (app.typing_note) {
        // The caret blinks on the frame timer, whose tick at its next change draws the blink.
        Instant now = MonoClock::now();
        double seconds = seconds_between(app.started_at, now);
        app.next_change.after(now, caret_change_in(seconds));
        if (caret_shown(seconds)) {
            float x = 0, y = 0, line = 0;
            if (!kept->wide.empty()) {
                DWRITE_HIT_TEST_METRICS hit{};
                if (SUCCEEDED(layout->HitTestTextPosition(static_cast<UINT32>(kept->wide.size() - 1), TRUE, &x, &y, &hit)))
                    line = hit.height;
                else
                    x = y = 0;
            }
            float top = 76 + b - o + y;
            fill_rect(ctx, {112 + x + 1, top + 1, 112 + x + 2.5f, top + std::max(line, 13.0f) - 1}, ACCENT.with_alpha(c));
        }
    }
    ctx.target->PopAxisAlignedClip();
}

void draw_clipboard_tab(DrawContext& ctx, App& app, UiLanguage lang, float b, float c, const HitTarget& hovered) {
    bool fa = lang == UiLanguage::Persian;
    const std::vector<ClipItem>& history = app.tools.clipboard_history;
    if (!app.settings.clip_history) return draw_empty(ctx, lang, t::HISTORY_OFF, t::HISTORY_OFF_BODY, b, c);
    if (history.empty()) return draw_empty(ctx, lang, t::COPY_SOMETHING, t::COPY_SOMETHING_BODY, b, c);
    float scroll = spring_value(app.spring_map, CLIPBOARD_SCROLL_KEY);
    int64_t now = current_clock().unix_seconds();
    bool flashing = false;
    for (const ShelfRow& row : clipboard_rows(history.size(), scroll, app.settings.style)) {
        size_t i = row.index;
        float h = hover_amount(app, 5400 + i, hovered_index(hovered, HitTag::ClipboardCopy, HitTag::ClipboardDelete, i));
        float flash = 0;
        if (app.tools.clipboard_copied_at && app.tools.copied_clip == i) {
            double since = seconds_between(*app.tools.clipboard_copied_at, MonoClock::now());
            flash = std::max(0.0f, 1 - static_cast<float>(since) / 1.2f);
        }
        flashing |= flash > 0;
        Rect r{row.left, row.top, row.right, row.bottom};
        if (h > 0.01f || flash > 0)
            fill_round(ctx, r, 8, {1 - 0.7f * flash, 1 - 0.1f * flash, 1 - 0.5f * flash, c * (0.06f * h + 0.1f * flash)});
        std::string text = collapse_white_space(history[i].text);
        TextStyle style = has_rtl_script(text) ? TextStyle::CaptionFa : TextStyle::Caption;
        draw_island_text(ctx, text, style, {r.left + 10, r.top, r.right - 64, r.bottom}, WHITE.with_alpha(0.82f * c));
        float middle = (r.top + r.bottom) / 2;
        if (flash > 0) {
            draw_island_text(ctx, t::COPIED.pick(lang), fa ? TextStyle::CenterNoteFa : TextStyle::Tiny,
                             {r.right - 62, r.top, r.right - 8, r.bottom},
                             Colour{0.3f, 0.9f, 0.5f, c * std::min(flash, 1.0f)});
        } else if (h > 0.05f) {
            bool on_delete = hit_target_eq(hovered, HitTarget{HitTag::ClipboardDelete, i});
            draw_island_text(ctx, "\uE711", TextStyle::Icon11, {r.right - 22, middle - 9, r.right - 4, middle + 9},
                             WHITE.with_alpha(on_delete ? c * h : c * 0.5f * h));
        } else {
            draw_island_text(ctx, localized(app, clip_age_text(now - history[i].t, lang)), TextStyle::SmallEnd,
                             {r.right - 60, middle - 8, r.right - 8, middle + 8}, WHITE.with_alpha(0.32f * c));
        }
    }
    if (flashing) start_frames(app);
}

void draw_files_tab(DrawContext& ctx, App& app, UiLanguage lang, float b, float c, const HitTarget& hovered) {
    bool fa = lang == UiLanguage::Persian;
    const std::vector<ShelfItem>& shelf = app.tools.shelf;
    if (shelf.empty()) {
        dashed_box(ctx, {98, 66 + b, 442, 148 + b}, WHITE.with_alpha(0.025f * c), WHITE.with_alpha(0.35f * c));
        draw_icon(ctx, "\uE8B7", 270, 90 + b, 16, WHITE.with_alpha(0.55f * c));
        draw_island_text(ctx, t::DROP_FILES.pick(lang), fa ? TextStyle::CenterNoteFa : TextStyle::CenterTitle,
                         {98, 103 + b, 442, 121 + b}, WHITE.with_alpha(0.85f * c));
        draw_island_text(ctx, t::DROP_FILES_BODY.pick(lang), fa ? TextStyle::CenterNoteFa : TextStyle::CenterNote,
                         {108, 121 + b, 432, 136 + b}, WHITE.with_alpha(0.38f * c));
        return;
    }
    float scroll = spring_value(app.spring_map, SHELF_FILES_SCROLL_KEY);
    for (const ShelfRow& row : shelf_file_rows(shelf.size(), scroll, app.settings.style)) {
        size_t i = row.index;
        const std::string& path = shelf[i].path;
        float h = hover_amount(app, 5100 + i, hovered_index(hovered, HitTag::ShelfFile, HitTag::ShelfRemove, i));
        Rect r{row.left, row.top, row.right, row.bottom};
        float cx = (r.left + r.right) / 2;
        if (h > 0.01f) fill_round(ctx, r, 12, WHITE.with_alpha(0.07f * h * c));
        bool missing = file_missing(path);
        if (ID2D1Bitmap* bitmap = thumbnail(ctx, app, path)) {
            D2D1_SIZE_F size = bitmap->GetSize();
            float zoom = std::min(40 / std::max({size.width, size.height, 1.0f}), 1.4f);
            float w = size.width * zoom, hgt = size.height * zoom;
            float cy = r.top + 26 - 1.5f * h;
            ctx.target->DrawBitmap(bitmap, {cx - w / 2, cy - hgt / 2, cx + w / 2, cy + hgt / 2}, missing ? 0.35f * c : c,
                                   D2D1_BITMAP_INTERPOLATION_MODE_LINEAR);
        } else {
            fill_round(ctx, {cx - 18, r.top + 6 - 1.5f * h, cx + 18, r.top + 46 - 1.5f * h}, 7,
                       WHITE.with_alpha(0.08f * c));
        }
        std::string name(path_file_name(path));
        draw_island_text(ctx, name, has_rtl_script(name) ? TextStyle::CenterNoteFa : TextStyle::CenterNote,
                         {r.left + 2, r.top + 50, r.right - 2, r.top + 66},
                         WHITE.with_alpha((missing ? 0.35f : 0.8f) * c));
        if (h > 0.05f) {
            ctx.target->FillEllipse({{r.right - 8, r.top + 8}, 7, 7}, ctx.solid(rgb255(60, 60, 64, c * h)));
            bool on_remove = hit_target_eq(hovered, HitTarget{HitTag::ShelfRemove, i});
            draw_island_text(ctx, "\uE711", TextStyle::Icon11, {r.right - 15, r.top + 1, r.right - 1, r.top + 15},
                             WHITE.with_alpha(on_remove ? c * h : c * 0.6f * h));
        }
    }
    float count = static_cast<float>(shelf.size());
    if (70 * count - 10 > 344) {
        float q = 2 * scroll / std::max(70 * count - 354, 1.0f);
        for (int k = 0; k < 3; ++k)
            ctx.target->FillEllipse({{262 + 8.0f * static_cast<float>(k), 148.5f + b}, 1.6f, 1.6f},
                                    ctx.solid(WHITE.with_alpha((std::fabs(q - static_cast<float>(k)) < 0.5f ? 0.6f : 0.2f) * c)));
    }
}

} // namespace

void paint_shelf_page(DrawContext& ctx, App& app, const PageBodyFrame& frame) {
    float b = frame.floating_offset;
    float a = frame.alpha;
    UiLanguage lang = frame.language;
    bool fa = lang == UiLanguage::Persian;
    ToolsState& tools = app.tools;
    spring_target(app.spring_map, SHELF_FILES_SCROLL_KEY, tools.shelf_files_scroll, 420, 1);
    spring_target(app.spring_map, CLIPBOARD_SCROLL_KEY, tools.clipboard_scroll, 420, 1);
    ShelfLayoutInputs layout{tools.shelf_tab,
                             app.settings.style,
                             tools.shelf.size(),
                             tools.clipboard_history.size(),
                             spring_value(app.spring_map, SHELF_FILES_SCROLL_KEY),
                             spring_value(app.spring_map, CLIPBOARD_SCROLL_KEY)};
    append_areas(app, shelf_hit_regions(layout));
    HitTarget hovered = pointer_target(app);
    draw_page_header(ctx, lang, b, t::SHELF_TITLE.pick(lang), "", WHITE, a);

    float top = 40 + b;
    fill_round(ctx, {98, top, 326, top + 20}, 10, WHITE.with_alpha(0.06f * a));
    float p = spring_target(app.spring_map, SHELF_TAB_KEY, static_cast<float>(tools.shelf_tab), 520, 0.86f);
    fill_round(ctx, {100 + 76 * p, top + 2, 172 + 76 * p, top + 18}, 8, WHITE.with_alpha(0.13f * a));
    const TextPair TABS[3] = {t::TAB_FILES, t::TAB_CLIPBOARD, t::TAB_NOTE};
    const size_t COUNTS[3] = {tools.shelf.size(), tools.clipboard_history.size(), 0};
    for (int i = 0; i < 3; ++i) {
        std::string label(TABS[i].pick(lang));
        if (COUNTS[i] > 0) label += " " + localized(app, std::to_string(COUNTS[i]));
        float left = 98 + 76.0f * static_cast<float>(i);
        float closeness = std::clamp(1 - std::fabs(p - static_cast<float>(i)), 0.0f, 1.0f);
        draw_island_text(ctx, label, fa ? TextStyle::CenterNoteFa : TextStyle::Tiny, {left, top, left + 76, top + 20},
                         WHITE.with_alpha(a * (0.5f + 0.45f * closeness)));
    }
    bool list_shown = (tools.shelf_tab == ShelfTab::Files && !tools.shelf.empty()) ||
                      (tools.shelf_tab == ShelfTab::Clipboard && !tools.clipboard_history.empty());
    if (list_shown) {
        float h = hover_amount(app, CLEAR_HOVER_KEY, hovered.tag == HitTag::ShelfClear);
        draw_island_text(ctx, t::CLEAR.pick(lang), fa ? TextStyle::CenterNoteFa : TextStyle::Tiny,
                         {396, top, 442, top + 20}, WHITE.with_alpha(a * (0.38f + 0.4f * h)));
    }

    float d = spring_target(app.spring_map, SHELF_DROP_KEY, app.drag_hovering ? 1.0f : 0.0f, 400, 0.9f);
    if (d > 0.01f) {
        dashed_box(ctx, {98, 66 + b, 442, 148 + b}, ACCENT.with_alpha(0.1f * a * d * d), ACCENT.with_alpha(0.35f * a * d));
        draw_icon(ctx, "\uE8B7", 270, 94 + b, 18, ACCENT.with_alpha(a * d));
        draw_island_text(ctx, t::DROP_TO_ADD.pick(lang), fa ? TextStyle::CenterNoteFa : TextStyle::CenterTitle,
                         {98, 110 + b, 442, 128 + b}, WHITE.with_alpha(std::max(0.0f, 0.9f * a * d)));
        if (d > 0.6f) return;
    }
    float c = a * (1 - std::max(d, 0.0f));
    push_clip(ctx.target, {97, 64 + b, 443, 150 + b}, D2D1_ANTIALIAS_MODE_ALIASED);
    switch (tools.shelf_tab) {
    case ShelfTab::Note: draw_note_tab(ctx, app, lang, b, c, hovered); break;
    case ShelfTab::Clipboard: draw_clipboard_tab(ctx, app, lang, b, c, hovered); break;
    case ShelfTab::Files: draw_files_tab(ctx, app, lang, b, c, hovered); break;
    }
    ctx.target->PopAxisAlignedClip();
}

} // namespace orlu

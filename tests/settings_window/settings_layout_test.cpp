#include "settings_window/settings_layout.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

void expect_rect(const Rect& r, float l, float t, float rr, float b) {
    EXPECT_NEAR(r.left, l, 0.01f);
    EXPECT_NEAR(r.top, t, 0.01f);
    EXPECT_NEAR(r.right, rr, 0.01f);
    EXPECT_NEAR(r.bottom, b, 0.01f);
}

TEST(SettingsLayout, SidebarAndHeaderInBothDirections) {
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(sidebar_entry_rect(i, 660).top, 46 + 38 * static_cast<float>(i));
    EXPECT_EQ(sidebar_entry_rect(13, 660).top, 540);
    EXPECT_EQ(sidebar_entry_rect(14, 660).top, 610);
    EXPECT_EQ(sidebar_separator_rect(660).top, 601);
    expect_rect(search_box_rect(840, 0), 606, 86, 812, 118);
    expect_rect(theme_switch_rect(840, 0), 564, 86, 596, 118);
    EXPECT_EQ(mini_island_centre(840) - 92, 444);
    EXPECT_EQ(mini_island_centre(840) + 92, 628);
    // Persian mirrors every rectangle.
    expect_rect(mirror_rect({0, 0, SETTINGS_SIDEBAR_WIDTH, 660}, 840, true), 608, 0, 840, 660);
    expect_rect(mirror_rect(sidebar_entry_rect(0, 660), 840, true), 618, 46, 830, 82);
    expect_rect(close_dot_rect(840, true), 812, 14, 826, 28);
    expect_rect(close_dot_rect(840, false), 14, 14, 28, 28);
    expect_rect(mirror_rect(search_box_rect(840, 0), 840, true), 28, 86, 234, 118);
}

TEST(SettingsLayout, MinimumHeightKeepsEverySidebarEntryReachable) {
    float h = SETTINGS_MIN_HEIGHT;
    Rect last = sidebar_entry_rect(13, h), about = sidebar_entry_rect(14, h), separator = sidebar_separator_rect(h);
    EXPECT_LT(last.bottom, separator.top);
    EXPECT_LT(separator.bottom, about.top);
    EXPECT_LE(about.bottom, h);
}

TEST(SettingsLayout, HeaderCollapsesWithTheScroll) {
    EXPECT_EQ(header_height(0), 156);
    EXPECT_EQ(header_height(30), 126);
    EXPECT_EQ(header_height(60), 96);
    EXPECT_EQ(header_height(300), 96);
    EXPECT_EQ(page_title_rect(840, header_height(30) - 156).top, 52);
}

TEST(SettingsLayout, BadgeWidthGrowsWithDigits) {
    Rect badge = sidebar_badge_rect(sidebar_entry_rect(7, 660), 3);
    EXPECT_EQ(badge.right - badge.left, 34);
    EXPECT_EQ(badge.right, 212);
}

TEST(SettingsLayout, ThemeMixInterpolatesEveryComponent) {
    Colour mid = theme_colour(ThemeRole::Background, 0.5f);
    EXPECT_NEAR(mid.r * 255, 139.5f, 0.01f);
    EXPECT_NEAR(mid.b * 255, 142.5f, 0.01f);
    EXPECT_NEAR(theme_colour(ThemeRole::SecondaryText, 0.5f).a, (0.55f + 0.62f) / 2, 1e-5f);
    // The off track switches at the midpoint instead of blending.
    EXPECT_NEAR(switch_track_colour(0, 0.5f).r * 255, 72, 0.01f);
    EXPECT_NEAR(switch_track_colour(0, 0.51f).r * 255, 226, 0.01f);
    EXPECT_NEAR(switch_track_colour(1, 0).g * 255, 209, 0.01f);
}

TEST(SettingsLayout, RevealFadesElementsInTurn) {
    EXPECT_NEAR(reveal_value(0.1, 0), 0.2087f, 0.001f);
    EXPECT_NEAR(12 * (1 - reveal_value(0.1, 0)), 9.5f, 0.01f);
    EXPECT_NEAR(reveal_value(0.1, 2), 0.0313f, 0.001f);
    EXPECT_NEAR(12 * (1 - reveal_value(0.1, 2)), 11.6f, 0.03f);
    EXPECT_EQ(reveal_value(1.0, 40), 1.0f);
    EXPECT_TRUE(reveal_running(0.5, 18));
    EXPECT_FALSE(reveal_running(0.92, 30));
}

SettingsRow toggle_row(std::string description, uint64_t code) {
    return {std::nullopt, "t", std::move(description), ToggleControl{code, true}};
}

TEST(SettingsLayout, SectionCardsRowsAndSwitchRegions) {
    std::vector<SettingsSection> sections{{"Language",
                                           {{std::nullopt, "Language", "choose", ChoiceControl{0, {"English", "فارسی"}, 320}},
                                            toggle_row("", 105), toggle_row("described", 109)}}};
    ContentPlan plan = plan_content(sections, 840, 660, 0, 10);
    ASSERT_TRUE(plan.sections[0].heading);
    expect_rect(*plan.sections[0].heading, 268, 162, 812, 184);
    expect_rect(*plan.sections[0].card, 260, 188, 812, 392);
    float R = 812;
    RowGeometry second = row_geometry(sections[0].rows[1], 840, plan.rows[1].top, plan.rows[1].height);
    RowGeometry third = row_geometry(sections[0].rows[2], 840, plan.rows[2].top, plan.rows[2].height);
    expect_rect(toggle_track_rect(R, second.cy), 752, 296, 796, 322);
    expect_rect(toggle_track_rect(R, third.cy), 752, 349, 796, 375);
    EXPECT_EQ(toggle_knob_x(R, 0), 765);
    EXPECT_EQ(toggle_knob_x(R, 1), 783);
    EXPECT_EQ(plan.content_height, 392 + 22 + 10);

    ContentHits hits = content_hits(sections, plan, 840, false);
    ASSERT_EQ(hits.front.size(), 2u);
    std::vector<Rect> front;
    for (auto& h : hits.front) front.push_back({h.left, h.top, h.right, h.bottom});
    expect_rect(front[1], 260, 286, 812, 332);
    expect_rect(front[0], 260, 332, 812, 392);
    EXPECT_EQ(hits.front[0].value, 109u);
    ASSERT_EQ(hits.back.size(), 2u); // the two options
    EXPECT_EQ(hits.back[1].value, 321u);
    // In Persian option 0 lies on the right.
    ContentHits mirrored = content_hits(sections, plan, 840, true);
    EXPECT_GT(mirrored.back[0].left, mirrored.back[1].left);
}

TEST(SettingsLayout, UntitledSectionsAndEmptyPages) {
    std::vector<SettingsSection> sections{{"", {toggle_row("", 103)}}, {"", {toggle_row("", 104)}}};
    ContentPlan plan = plan_content(sections, 840, 660, 0, 10);
    EXPECT_EQ(plan.sections[1].card->top, plan.sections[0].card->bottom + 22);
    EXPECT_EQ(plan_content({}, 840, 660, 0, 0).content_height, 172);
}

TEST(SettingsLayout, RowsOutsideTheViewAreCulledButCounted) {
    std::vector<SettingsSection> sections{{"", {}}};
    for (int i = 0; i < 20; ++i) sections[0].rows.push_back(toggle_row("", 103));
    // Row tops run 162, 208, …; the row at 162 + 11 × 46 = 668 starts past 617 + 40 … check two heights.
    auto drawn_from = [&](float height, float top) {
        for (const RowPlan& row : plan_content(sections, 840, height, 0, 10).rows)
            if (row.top == top) return row.drawn;
        return false;
    };
    // 162 + 46 × 11 = 668: drawn while H + 40 ≥ 668.
    EXPECT_FALSE(drawn_from(627, 668));
    EXPECT_TRUE(drawn_from(628, 668));
    // Scrolled by 300 under a collapsed header (96): a row ending above 56 is skipped.
    ContentPlan scrolled = plan_content(sections, 840, 660, 300, 10);
    for (const RowPlan& row : scrolled.rows) EXPECT_EQ(row.drawn, !(row.top + row.height < 56 || row.top > 700));
    EXPECT_FALSE(scrolled.rows[0].drawn);
}

TEST(SettingsLayout, RowTextsLeaveRoomForPreviewAndControl) {
    SettingsRow row{PREVIEW_HUD_VOLUME, "Volume", "Any change", ToggleControl{115, true}};
    RowGeometry g = row_geometry(row, 840, 200, 60);
    EXPECT_EQ(g.title.right, 812 - 16 - 60 - 66);
    expect_rect(*g.preview, 812 - 16 - 60 - 10 - 58, 217, 812 - 16 - 60 - 10, 243);
    expect_rect(g.title, 276, 210, 670, 232);
    SettingsRow info{PREVIEW_AGENT_QUESTION, "Questions", "", InfoControl{""}};
    RowGeometry gi = row_geometry(info, 840, 200, 46);
    EXPECT_EQ(gi.preview->right, 812 - 16);
    EXPECT_EQ(gi.title.bottom, 246);
}

TEST(SettingsLayout, HeaderDateAndClockTexts) {
    LocalTime t{2026, 12, 14, 21, 7, 0, 0, 1};
    EXPECT_EQ(header_date_text(UiLanguage::English, t), "MON 14 DEC");
    EXPECT_EQ(header_date_text(UiLanguage::Persian, t), "۲۳ آذر");
    LocalTime early{2026, 12, 14, 0, 5, 0, 0, 1};
    LocalTime morning{2026, 12, 14, 3, 24, 0, 0, 1};
    struct Case {
        UiLanguage lang;
        const LocalTime& now;
        ClockFormat clock;
        const char* shown;
    };
    // Only the 12-hour setting drops the leading zero; "Auto" shows two digits on every locale.
    const Case cases[] = {
        {UiLanguage::English, t, ClockFormat::Hour24, "21:07"},
        {UiLanguage::English, t, ClockFormat::Auto, "21:07"},
        {UiLanguage::English, morning, ClockFormat::Auto, "03:24"},
        {UiLanguage::Persian, morning, ClockFormat::Auto, "۰۳:۲۴"},
        {UiLanguage::English, morning, ClockFormat::Hour24, "03:24"},
        {UiLanguage::English, t, ClockFormat::Hour12, "9:07"},
        {UiLanguage::Persian, t, ClockFormat::Hour12, "۹:۰۷"},
        {UiLanguage::English, early, ClockFormat::Hour12, "12:05"},
        {UiLanguage::English, morning, ClockFormat::Hour12, "3:24"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(header_time_text(c.lang, c.now, c.clock), c.shown)
            << static_cast<int>(c.clock) << " " << c.now.hour << ":" << c.now.minute;
    EXPECT_EQ(local_date_text(t), "2026-12-14");
}

TEST(SettingsLayout, LimitTextsAndFills) {
    LocalTime ten_thirty{2026, 12, 14, 10, 30, 0, 0, 1};
    int64_t now = 1'800'000'000;
    EXPECT_EQ(limit_value_text(UiLanguage::English, {42, now + 3 * 3600 + 2 * 60}, now, ten_thirty), "42% · resets 13:32");
    EXPECT_EQ(limit_value_text(UiLanguage::Persian, {42, now + 3 * 3600 + 2 * 60}, now, ten_thirty), "۴۲%، ریست ۱۳:۳۲");
    EXPECT_EQ(limit_value_text(UiLanguage::English, {89.5f, {}}, now, ten_thirty), "90%");
    EXPECT_EQ(limit_value_text(UiLanguage::English, {150, {}}, now, ten_thirty), "150%");
    EXPECT_EQ(limit_value_text(UiLanguage::English, {-5, {}}, now, ten_thirty), "-5%");
    EXPECT_EQ(limit_value_text(UiLanguage::English, {60, now - 1}, now, ten_thirty), "0%"); // the reset passed
    EXPECT_EQ(limit_value_text(UiLanguage::English, {10, now + 2 * 86400 + 60}, now, ten_thirty), "10% · resets 10:31");
    float track = 338;
    EXPECT_NEAR(limit_fill_width(42, track), 141.96f, 0.01f);
    EXPECT_NEAR(limit_fill_width(69.6f, track), 235.25f, 0.01f);
    EXPECT_EQ(limit_fill_width(150, track), track);
    EXPECT_EQ(limit_fill_width(-5, track), 0);
    EXPECT_EQ(limit_fill_width(0.05f, track), 0);
    EXPECT_NEAR(limit_fill_width(1, track), 0.02f * track, 0.001f);
    EXPECT_EQ(limit_band(69.6f), 0);
    EXPECT_EQ(limit_band(89.5f), 1);
    EXPECT_EQ(limit_band(150), 2);
}

TEST(SettingsLayout, DurationsAndDetailLines) {
    struct Case {
        uint64_t seconds;
        std::string_view text;
    } cases[] = {{30, "30 s"}, {59, "59 s"}, {60, "1 min"}, {3599, "59 min"}, {3600, "1h 0m"}, {7265, "2h 1m"}};
    for (auto& c : cases) EXPECT_EQ(activity_duration_text(UiLanguage::English, c.seconds), c.text);
    ActivityRecord e;
    e.project = "p1";
    e.files = 1;
    e.commands = 3;
    e.seconds = 0;
    EXPECT_EQ(activity_detail_line(UiLanguage::English, e), "Claude Code  ·  p1  ·  1 file  ·  3 commands");
    e.ok = false;
    e.agent = AgentKind::Codex;
    e.seconds = 90;
    EXPECT_EQ(activity_detail_line(UiLanguage::English, e),
              "Codex  ·  p1  ·  1 file  ·  3 commands  ·  1 min  ·  stopped with an error");
    EXPECT_EQ(activity_detail_line(UiLanguage::Persian, e),
              "Codex،  p۱،  ۱ فایل،  ۳ دستور،  ۱ دقیقه،  با خطا متوقف شد");
}

// The card's light beam fades straight down over 140 units from the card's top, from white at
// 0.13 to nothing, over the card's fill: each stop is that white laid over the fill at the
// stop's height (computed here as a person's eye would add them), opaque but for the reveal.
TEST(SettingsLayout, CardBeamFadesDownFromTheTop) {
    const float top = 162;
    BeamGradient beam = card_beam_gradient(top, 1);
    EXPECT_EQ(beam.x0, beam.x1); // vertical
    EXPECT_EQ(beam.y0, top);
    EXPECT_EQ(beam.y1, top + 140);
    EXPECT_EQ(beam.positions[0], 0);
    EXPECT_EQ(beam.positions[3], 1);
    for (size_t i = 0; i < 4; ++i) {
        float t = 140 * beam.positions[i];
        float white = 0.13f * (1 - t / 140);
        float card_r = 34 + (14 - 34) * t / 178, card_g = 30 + (12 - 30) * t / 178, card_b = 28 + (12 - 28) * t / 178;
        EXPECT_NEAR(beam.colours[i].r * 255, card_r + white * (255 - card_r), 0.01f) << i;
        EXPECT_NEAR(beam.colours[i].g * 255, card_g + white * (255 - card_g), 0.01f) << i;
        EXPECT_NEAR(beam.colours[i].b * 255, card_b + white * (255 - card_b), 0.01f) << i;
        EXPECT_EQ(beam.colours[i].a, 1) << i;
    }
    EXPECT_NEAR(beam.colours[3].r * 255, 34 + (14 - 34) * 140.0f / 178, 0.01f); // nothing left at its foot
    EXPECT_FLOAT_EQ(card_beam_gradient(top, 0.5f).colours[0].a, 0.5f);    // the reveal
}

TEST(SettingsLayout, AgentCardTexts) {
    EXPECT_EQ(state_pill_width(card_state_text(UiLanguage::English, 4)), 73);
    EXPECT_EQ(card_day_line(UiLanguage::English, {0, 0, 0}), "0 today · 0 days in a row");
    EXPECT_EQ(card_day_line(UiLanguage::English, {5, 2, 1}), "2 today · 1 day in a row");
    expect_rect(buddy_poke_rect(162), 310, 202, 402, 292);
    EXPECT_EQ(combined_island_status(4, 4), 4);
    EXPECT_EQ(combined_island_status(4, 1), 1);
    EXPECT_EQ(combined_island_status(2, 0), 0);
}

} // namespace
} // namespace orlu

namespace orlu {
namespace {

TEST(SettingsLayout, ContentUnderTheHeaderCannotBeClicked) {
    std::vector<SettingsSection> sections{{"", {}}};
    for (int i = 0; i < 20; ++i) sections[0].rows.push_back({std::nullopt, "t", "", ToggleControl{103, true}});
    // Scrolled by 300: the header is 96 high; the row spanning 46..92 lies wholly under it.
    ContentPlan plan = plan_content(sections, 840, 660, 300, 10);
    ContentHits hits = content_hits(sections, plan, 840, false);
    std::vector<SettingsHit> visible = hits_below_header(hits.front, header_height(300));
    EXPECT_FALSE(find_settings_hit(visible, 400, 80)); // under the header band: nothing
    EXPECT_TRUE(find_settings_hit(visible, 400, 100));
    EXPECT_TRUE(find_settings_hit(hits.front, 400, 80)); // the row itself does reach up there
}

} // namespace
} // namespace orlu

namespace orlu {
namespace {

TEST(SettingsLayout, ChoiceTitlesStayAboveTheirSegments) {
    // Without a description a centred title would sit on the segments (Language, Clock, Volume).
    for (std::string description : {"", "described"}) {
        SettingsRow row{std::nullopt, "Clock", description, ChoiceControl{0, {"Auto", "12-hour", "24-hour"}, 300}};
        float height = settings_row_height(row);
        RowGeometry g = row_geometry(row, 840, 200, height);
        EXPECT_LE(g.title.bottom, choice_track_rect(g.R, 200, height).top) << description;
    }
}

// The preview button's triangle and label stand apart by the same gap in both directions, so
// that a label wider than "Try" ("امتحان") never runs under the triangle.
TEST(SettingsLayout, PreviewTriangleStandsBesideItsLabelInBothDirections) {
    const float widths[] = {19, 36, 44};
    for (bool mirrored : {false, true})
        for (float width : widths) {
            Rect button = mirror_rect({690, 100, 748, 126}, 840, mirrored);
            PreviewLabel shown = preview_label_layout({690, 100, 748, 126}, width);
            Rect triangle = mirror_rect({shown.triangle_left, 100, shown.triangle_left + PREVIEW_TRIANGLE_WIDTH, 126},
                                        840, mirrored);
            Rect label = mirror_rect(shown.label, 840, mirrored);
            EXPECT_FLOAT_EQ(label.right - label.left, width);
            // Reading order: the triangle first, on the left in English and on the right in Persian.
            float gap = mirrored ? triangle.left - label.right : label.left - triangle.right;
            EXPECT_FLOAT_EQ(gap, PREVIEW_ICON_GAP) << width << (mirrored ? " mirrored" : "");
            float first = std::min(triangle.left, label.left), last = std::max(triangle.right, label.right);
            EXPECT_GE(first, button.left) << width;
            EXPECT_LE(last, button.right) << width;
            EXPECT_NEAR(first - button.left, button.right - last, 0.01f) << width; // centred
        }
}

} // namespace
} // namespace orlu

namespace orlu {
namespace {

bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Where a row's control draws, the whole of it (a choice's or chips' whole track).
std::optional<Rect> control_box(const SettingsRow& row, const RowGeometry& g) {
    return std::visit(
        [&](const auto& control) -> std::optional<Rect> {
            using C = std::decay_t<decltype(control)>;
            if constexpr (std::is_same_v<C, ToggleControl>) return toggle_track_rect(g.R, g.cy);
            if constexpr (std::is_same_v<C, ChoiceControl> || std::is_same_v<C, ChipsControl>)
                return choice_track_rect(g.R, g.top, g.height);
            if constexpr (std::is_same_v<C, InfoControl>)
                return control.value.empty() ? std::nullopt
                                             : std::optional(info_value_rect(g.R, g.iw, g.top, g.height, control.lines));
            if constexpr (std::is_same_v<C, ButtonControl>) return button_rect(g.R, g.cy);
            if constexpr (std::is_same_v<C, TextFieldControl>) return text_field_rect(g.R, g.cy);
            return std::nullopt;
        },
        row.control);
}

// A row's "▶ Try" button never lies on the row's control, whatever the control, with or
// without a description, at every width of the window and in both directions, and it stays
// inside its row on the card.
TEST(SettingsLayout, PreviewButtonNeverCoversItsRowsControl) {
    const std::string long_text(80, 'x');
    const SettingsRow rows[] = {
        {PREVIEW_HUD_VOLUME, "Volume", "", ToggleControl{115, true}},
        {PREVIEW_HUD_VOLUME, "Volume", "Any change", ToggleControl{115, true}},
        {PREVIEW_HUD_VOLUME, "Volume", long_text, ToggleControl{115, true}, 2},
        {PREVIEW_HUD_VOLUME, "Warn at", "", ChoiceControl{1, {"70%", "80%", "90%", "Never"}, 300}},
        {PREVIEW_HUD_VOLUME, "Warn at", "Show a HUD when the limit passes", ChoiceControl{1, {"70%", "80%", "90%", "Never"}, 300}},
        {PREVIEW_HUD_VOLUME, "Style", "", ChoiceControl{std::nullopt, {"A", "B"}, 300}},
        {PREVIEW_HUD_VOLUME, "Kinds", "", ChipsControl{{"a", "b", "c"}, {true, false, true}, 400}},
        {PREVIEW_HUD_VOLUME, "Kinds", "Which ones", ChipsControl{{"a", "b", "c"}, {true, false, true}, 400}},
        {PREVIEW_AGENT_QUESTION, "Questions", "", InfoControl{""}},
        {PREVIEW_AGENT_QUESTION, "Questions", "Asked", InfoControl{"Ready"}},
        {PREVIEW_AGENT_QUESTION, "Questions", "Asked", InfoControl{long_text, 2}},
        {PREVIEW_AGENT_QUESTION, "Connection", "Hooks", ButtonControl{SettingsHitKind::ApplyCommand, 113, "Connect"}},
        {PREVIEW_AGENT_QUESTION, "City", "", TextFieldControl{"Tehran"}},
        {PREVIEW_AGENT_QUESTION, "City", "For the weather", TextFieldControl{""}},
    };
    for (float width : {SETTINGS_MIN_WIDTH, SETTINGS_WINDOW_WIDTH, 1280.0f, 2560.0f})
        for (bool mirrored : {false, true})
            for (const SettingsRow& row : rows) {
                float height = settings_row_height(row);
                RowGeometry g = row_geometry(row, width, 300, height);
                ASSERT_TRUE(g.preview) << row.title;
                Rect preview = mirror_rect(*g.preview, width, mirrored);
                std::string where = row.title + " / " + row.description.substr(0, 12) + " at " +
                                    std::to_string(width) + (mirrored ? " mirrored" : "");
                if (auto control = control_box(row, g)) {
                    EXPECT_FALSE(overlap(preview, mirror_rect(*control, width, mirrored))) << where;
                }
                Rect card = mirror_rect({260, 300, g.R, 300 + height}, width, mirrored);
                EXPECT_GE(preview.left, card.left) << where;
                EXPECT_LE(preview.right, card.right) << where;
                EXPECT_GE(preview.top, card.top) << where;
                EXPECT_LE(preview.bottom, card.bottom) << where;
            }
}

} // namespace
} // namespace orlu

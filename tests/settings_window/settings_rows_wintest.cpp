// Every row title, description and info value of every settings page, in both languages, is laid out by
// DirectWrite in the format and the rectangle the painter draws it in, and is read whole: a
// description that needs more lines than its row gives it, or a line wider than its
// rectangle, would end in "…" and hide the end of what it says.
#include <gtest/gtest.h>

#include "core/bidi.h"
#include "render/draw_win.h"
#include "render/wic_canvas.h"
#include "settings_window/settings_layout.h"
#include "settings_window/settings_resources_win.h"

namespace orlu {
namespace {

constexpr float W = 840; // the window's width

class NoFacts final : public SettingsFacts {
public:
    bool starts_with_windows() override { return false; }
    std::vector<MonitorFact> monitors() override { return {{"\\\\.\\DISPLAY1", 0, 0, true}, {"\\\\.\\DISPLAY2", 1920, 0, false}}; }
    std::optional<std::vector<std::string>> ocr_languages() override { return std::vector<std::string>{"English"}; }
    AgentHooks claude_hooks() override { return {}; }
    AgentHooks codex_hooks() override { return {}; }
    bool codex_found() override { return false; }
    bool notification_access_allowed() override { return false; }
    std::vector<NotifyAppFact> notify_apps() override { return {}; }
    WeatherFacts weather() override { return {}; }
    std::string data_folder() override { return "C:\\Users\\someone\\AppData\\Roaming\\Orlu"; }
};

// The lines DirectWrite makes of the text in the format at the given width, and whether a
// line is wider than the width (a text that does not wrap runs past it).
struct Laid {
    uint32_t lines = 0;
    bool too_wide = false;
};
Laid lay_out(IDWriteFactory* factory, IDWriteTextFormat* format, const std::wstring& text, float width) {
    ComPtr<IDWriteTextLayout> layout;
    EXPECT_HRESULT_SUCCEEDED(factory->CreateTextLayout(text.c_str(), static_cast<UINT32>(text.size()), format, width,
                                                       1000, layout.put()));
    if (!layout) return {};
    // The format ends an overflowing line in "…", and the metrics are then the trimmed
    // line's: without the trimming they are the whole text's.
    DWRITE_TRIMMING none{DWRITE_TRIMMING_GRANULARITY_NONE, 0, 0};
    EXPECT_HRESULT_SUCCEEDED(layout->SetTrimming(&none, nullptr));
    DWRITE_TEXT_METRICS metrics{};
    EXPECT_HRESULT_SUCCEEDED(layout->GetMetrics(&metrics));
    return {metrics.lineCount, metrics.width > width + 0.5f};
}

// Both sets of the settings window's text formats, made on one factory.
class SettingsRows : public testing::Test {
protected:
    void SetUp() override {
        auto en = create_settings_text_formats(factory, false);
        auto fa = create_settings_text_formats(factory, true);
        ASSERT_TRUE(en.is_ok() && fa.is_ok());
        english = en.release_value();
        persian = fa.release_value();
    }
    WicCanvas canvas{16, 16, 1};
    IDWriteFactory* factory = canvas.resources().dwrite_factory.get();
    SettingsFormats english, persian;
};

TEST_F(SettingsRows, EveryTitleAndDescriptionIsReadWholeInBothLanguages) {
    NoFacts facts;
    size_t checked = 0;
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Persian}) {
        Settings settings;
        settings.lang = language;
        for (uint64_t page = 0; page < SETTINGS_PAGE_COUNT; ++page) {
            std::vector<SettingsSection> sections = build_settings_page(page, settings, facts, {}, "", "2026-12-16");
            for (const SettingsSection& section : sections)
                for (const SettingsRow& row : section.rows) {
                    RowGeometry g = row_geometry(row, W, 0, settings_row_height(row));
                    bool title_right_to_left = language == UiLanguage::Persian || starts_right_to_left(row.title);
                    const SettingsFormats& title_set = title_right_to_left ? persian : english;
                    if (!row.title.empty()) {
                        Laid title = lay_out(factory, title_set[4].get(), drawn_text(row.title, title_right_to_left),
                                             g.title.right - g.title.left);
                        EXPECT_FALSE(title.too_wide) << row.title;
                    }
                    if (const auto* info = std::get_if<InfoControl>(&row.control); info && !info->value.empty()) {
                        // The info column's value, wrapped onto its second line when it has one.
                        bool value_right_to_left = language == UiLanguage::Persian || starts_right_to_left(info->value);
                        const SettingsFormats& value_set = value_right_to_left ? persian : english;
                        Rect box = info_value_rect(g.R, g.iw, g.top, g.height, info->lines);
                        Laid value = lay_out(factory, value_set[info->lines > 1 ? WRAPPED_INFO_FORMAT : 6].get(),
                                             drawn_text(info->value, value_right_to_left), box.right - box.left);
                        EXPECT_LE(value.lines, info->lines) << row.title << ": " << info->value;
                        EXPECT_FALSE(value.too_wide) << row.title << ": " << info->value;
                        EXPECT_GE(box.bottom - box.top, 20.0f * info->lines - 0.5f) << row.title;
                        EXPECT_LE(box.bottom - box.top, g.height) << row.title;
                    }
                    if (!g.description) continue;
                    bool right_to_left = language == UiLanguage::Persian || starts_right_to_left(row.description);
                    const SettingsFormats& set = right_to_left ? persian : english;
                    bool wraps = row.description_lines > 1;
                    IDWriteTextFormat* format = set[wraps ? WRAPPED_DESCRIPTION_FORMAT : 5].get();
                    float width = g.description->right - g.description->left;
                    Laid laid = lay_out(factory, format, drawn_text(row.description, right_to_left), width);
                    EXPECT_LE(laid.lines, row.description_lines) << row.title << ": " << row.description;
                    EXPECT_FALSE(laid.too_wide) << row.title << ": " << row.description;
                    // The rectangle holds the lines it is given: 18 units a line at 12.5.
                    EXPECT_GE(g.description->bottom - g.description->top, 18.0f * row.description_lines - 0.5f)
                        << row.title;
                    ++checked;
                }
        }
    }
    EXPECT_GT(checked, 40u); // the walk reached the pages' rows
}

// Each page's description under its title, in both languages, is read whole in the header's
// place for it.
TEST_F(SettingsRows, EveryPageDescriptionIsReadWholeInBothLanguages) {
    Rect place = page_description_rect(W, 0);
    for (const SettingsPageInfo& page : SETTINGS_PAGES) {
        Laid laid = lay_out(factory, english[1].get(), drawn_text(page.description.en, false), place.right - place.left);
        EXPECT_FALSE(laid.too_wide) << page.description.en;
        laid = lay_out(factory, persian[1].get(), drawn_text(page.description.fa, true), place.right - place.left);
        EXPECT_FALSE(laid.too_wide) << page.description.fa;
    }
}

} // namespace
} // namespace orlu

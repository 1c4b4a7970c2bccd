// Every character the program's own texts write draws with a real glyph in every text style,
// Latin and Persian, of the island and of the settings window: no missing-glyph box, no face
// from outside the embedded fonts for what they cover. The characters are collected from the
// string literals of the sources, so a new symbol in a text table is checked the day it comes.
#include <dwrite.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "core/bidi.h"
#include "core/text.h"
#include "render/glyph_runs.h"
#include "render/icon_table.h"
#include "render/wic_canvas.h"
#include "settings_window/settings_glyphs.h"
#include "settings_window/settings_pages.h"
#include "settings_window/settings_resources_win.h"

namespace orlu {
namespace {

std::filesystem::path source_root() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::filesystem::path dir = std::filesystem::path(exe).parent_path();
    while (!dir.empty() && !std::filesystem::exists(dir / "src" / "core" / "i18n.h")) {
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return dir;
}

// The characters inside the string literals of one source file (comments and character
// literals skipped, \u and \U escapes decoded).
void collect_literal_characters(std::string_view source, std::set<char32_t>& out) {
    size_t i = 0;
    auto hex = [&](size_t at, size_t digits) {
        char32_t value = 0;
        for (size_t k = 0; k < digits && at + k < source.size(); ++k) {
            char c = source[at + k];
            value = value * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return value;
    };
    while (i < source.size()) {
        char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string_view::npos) return;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            i = source.find("*/", i + 2);
            if (i == std::string_view::npos) return;
            i += 2;
        } else if (c == '\'') {
            i += 1;
            while (i < source.size() && source[i] != '\'') i += source[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == 'R' && i + 1 < source.size() && source[i + 1] == '"') {
            size_t open = source.find('(', i);
            std::string end = ")" + std::string(source.substr(i + 2, open - i - 2)) + "\"";
            size_t close = source.find(end, open);
            std::string_view body = source.substr(open + 1, close - open - 1);
            for (size_t k = 0; k < body.size();) out.insert(decode_utf8(body, k));
            i = close + end.size();
        } else if (c == '"') {
            ++i;
            while (i < source.size() && source[i] != '"') {
                if (source[i] == '\\' && i + 1 < source.size()) {
                    char e = source[i + 1];
                    if (e == 'u') out.insert(hex(i + 2, 4)), i += 6;
                    else if (e == 'U') out.insert(hex(i + 2, 8)), i += 10;
                    else i += 2; // \n, \t, \x.. bytes: ASCII or parts of characters written whole elsewhere
                } else {
                    out.insert(decode_utf8(source, i));
                }
            }
            ++i;
        } else {
            ++i;
        }
    }
}

std::set<char32_t> program_text_characters() {
    std::set<char32_t> found;
    std::filesystem::path src = source_root() / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        collect_literal_characters(text.str(), found);
    }
    return found;
}

bool drawn_without_glyph(char32_t c) {
    return c < 0x20 || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) ||
           c == 0xFEFF || c == 0xFFFD;
}
bool icon_font_glyph(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }
bool arabic_letter(char32_t c) { return c >= 0x0621 && c <= 0x064A; }

// The symbols to check: every visible character of the literals but the icon font's glyphs
// (drawn as vectors, below) and the Arabic letters, which need their neighbours to shape.
std::string symbol_line(const std::set<char32_t>& characters) {
    std::string line;
    for (char32_t c : characters)
        if (!drawn_without_glyph(c) && !icon_font_glyph(c) && !arabic_letter(c) && c != ' ') append_utf8(line, c);
    return line;
}

struct Failure {
    std::string style;
    std::wstring family;
    size_t missing;
};

void check_layout(IDWriteFactory* factory, IDWriteTextFormat* format, std::string_view text, bool right_to_left,
                  const std::string& style, std::vector<Failure>& failures) {
    std::wstring wide = drawn_text(text, right_to_left);
    ComPtr<IDWriteTextLayout> layout;
    ASSERT_HRESULT_SUCCEEDED(
        factory->CreateTextLayout(wide.c_str(), static_cast<UINT32>(wide.size()), format, 4000, 60, layout.put()));
    GlyphRunRecorder recorder;
    recorder.collection = font_collection(factory);
    ASSERT_HRESULT_SUCCEEDED(layout->Draw(nullptr, &recorder, 0, 0));
    ASSERT_FALSE(recorder.runs.empty()) << style;
    for (const auto& run : recorder.runs) {
        bool ours = run.family == L"Poppins Latin" || run.family == L"Vazir";
        // A system face may draw a Latin style's own family (Segoe UI on Windows), never a
        // character that fell back.
        if (run.missing > 0 || (!ours && right_to_left)) failures.push_back({style, run.family, run.missing});
    }
}

TEST(TextSymbols, EveryCharacterOfTheTextsDrawsInEveryStyle) {
    std::set<char32_t> characters = program_text_characters();
    ASSERT_GT(characters.size(), 200u) << "the sources were not found from " << source_root().string();
    for (char32_t c : {U'\u266A', U'\u21B5', U'\u2713', U'\u00B7', U'\u060C'})
        EXPECT_TRUE(characters.count(c)) << static_cast<uint32_t>(c);
    std::string symbols = symbol_line(characters);
    std::string words = "Claude Code, Codex, Orlu, Ctrl+Alt+T 0123456789 \u06F0\u06F1\u06F2\u06F3 \u0633\u0644\u0627\u0645";

    WicCanvas canvas(40, 40, 1); // loads the embedded fonts
    DrawResources& res = canvas.resources();
    IDWriteFactory* factory = res.dwrite_factory.get();
    std::vector<Failure> failures;
    for (size_t i = 0; i < TEXT_STYLE_COUNT; ++i) {
        if (icon_size_of(static_cast<TextStyle>(i))) continue;
        bool rtl = TEXT_STYLE_TABLE[i].persian;
        std::string name = "island style " + std::to_string(i);
        check_layout(factory, res.text_styles[i].get(), symbols, rtl, name, failures);
        check_layout(factory, res.text_styles[i].get(), words, rtl, name, failures);
    }
    for (bool persian : {false, true}) {
        auto formats = create_settings_text_formats(factory, persian);
        ASSERT_TRUE(formats.is_ok());
        for (size_t slot = 0; slot < SETTINGS_FORMAT_COUNT; ++slot) {
            if (slot == 10 || slot == 11) continue; // the icon font's slots
            std::string name = std::string(persian ? "Persian" : "English") + " settings slot " + std::to_string(slot);
            bool rtl = persian && formats.value()[slot]->GetReadingDirection() == DWRITE_READING_DIRECTION_RIGHT_TO_LEFT;
            check_layout(factory, formats.value()[slot].get(), symbols, rtl, name, failures);
            check_layout(factory, formats.value()[slot].get(), words, rtl, name, failures);
        }
    }
    for (const Failure& f : failures)
        ADD_FAILURE() << f.style << ": " << f.missing << " missing glyphs in a run of \"" << to_utf8(f.family) << "\"";

}

TEST(TextSymbols, SymbolsDrawInALatinAndAPersianStyle) {
    std::string symbols = symbol_line(program_text_characters());
    WicCanvas canvas(900, 60, 1);
    DrawContext ctx = canvas.begin();
    draw_island_text(ctx, symbols, TextStyle::Body, {4, 0, 896, 28}, WHITE);
    draw_island_text(ctx, symbols, TextStyle::BodyFa, {4, 30, 896, 58}, WHITE);
    canvas.end("text-symbols"); // for a person to look at
    int ink = 0;
    for (uint32_t y = 0; y < canvas.height(); ++y)
        for (uint32_t x = 0; x < canvas.width(); ++x) ink += canvas.at(x, y).a > 100;
    EXPECT_GT(ink, 500);
}

TEST(TextSymbols, EveryIconFontGlyphOfTheTextsHasADrawing) {
    // Glyphs the settings window and the island draw with lines of their own.
    const std::set<char32_t> drawn_by_hand = {0xE706, 0xE708, 0xE8BB, 0xE721, 0xE787};
    for (char32_t c : program_text_characters()) {
        if (!icon_font_glyph(c) || drawn_by_hand.count(c)) continue;
        EXPECT_FALSE(settings_glyph_paths(encode_utf8(c)).empty()) << "U+" << std::hex << static_cast<uint32_t>(c);
    }
    for (const SettingsPageInfo& page : SETTINGS_PAGES)
        EXPECT_FALSE(settings_glyph_paths(page.glyph).empty()) << page.name.en;
}

// The open island's time in a Persian text: one left-to-right unit, its hours left of its
// minutes, on the renderer at hand.
TEST(TextSymbols, PersianTimeReadsLeftToRightInsideRightToLeftText) {
    WicCanvas canvas(40, 40, 1);
    DrawResources& res = canvas.resources();
    IDWriteFactory* factory = res.dwrite_factory.get();
    IDWriteTextFormat* format = res.text_styles[static_cast<size_t>(TextStyle::SmallCenterFa)].get();
    // "۱۱:۴۸" after a Persian word and alone: the run of the hours stands left of the run of
    // the minutes, or both are one left-to-right run.
    for (std::string_view text : {"\u0686\u0647\u0627\u0631\u0634\u0646\u0628\u0647 \u06F1\u06F1:\u06F4\u06F8",
                                  "\u06F1\u06F1:\u06F4\u06F8"}) {
        std::wstring wide = drawn_text(text, true);
        ComPtr<IDWriteTextLayout> layout;
        ASSERT_HRESULT_SUCCEEDED(
            factory->CreateTextLayout(wide.c_str(), static_cast<UINT32>(wide.size()), format, 400, 30, layout.put()));
        size_t colon = wide.find(L':');
        ASSERT_NE(colon, std::wstring::npos);
        auto hours = static_cast<uint32_t>(colon - 2), minutes = static_cast<uint32_t>(colon + 1);
        GlyphRunRecorder recorder;
        recorder.collection = font_collection(factory);
        ASSERT_HRESULT_SUCCEEDED(layout->Draw(nullptr, &recorder, 0, 0));
        const GlyphRunRecorder::Run* hours_run = nullptr;
        const GlyphRunRecorder::Run* minutes_run = nullptr;
        for (const auto& run : recorder.runs) {
            if (run.holds(hours)) hours_run = &run;
            if (run.holds(minutes)) minutes_run = &run;
        }
        ASSERT_TRUE(hours_run && minutes_run) << to_utf8(wide);
        if (hours_run == minutes_run) EXPECT_FALSE(hours_run->right_to_left) << to_utf8(wide); // laid out in order
        else EXPECT_LT(hours_run->origin_x, minutes_run->origin_x) << to_utf8(wide);
        for (const auto& run : recorder.runs) EXPECT_EQ(run.missing, 0u) << to_utf8(wide);
    }
}

} // namespace
} // namespace orlu

/*
 * Holds the fixed look of each text style and answers questions about styles and texts. The table
 * is constant and the functions keep no state, so calls may come in any order. Styles are told
 * apart by their place in the enumeration, which pair_style also uses for arithmetic, so
 * reordering them changes results.
 */
#include "render/text_styles.h"

#include "core/text.h"

namespace orlu {

namespace {
constexpr TextAlign L = TextAlign::Leading;
constexpr TextAlign T = TextAlign::Trailing;
constexpr TextAlign C = TextAlign::Center;
} // namespace

// The comment on each row names its style. A row left out would not stop the build: the rows after
// it would move up and the last would be filled with zeros.
const std::array<TextStyleSpec, TEXT_STYLE_COUNT> TEXT_STYLE_TABLE = {{
    {POPPINS, 13, 600, L, false, false},     // CompactLeft
    {POPPINS, 13, 600, T, false, false},     // CompactRight
    {POPPINS, 11.5f, 600, L, false, false},  // CompactLeftSmall
    {POPPINS, 11.5f, 600, T, false, false},  // CompactRightSmall
    {SEGOE_ICONS, 11, 400, C, false, false}, // CompactGlyph
    {POPPINS, 11, 400, C, false, false},     // SmallCenter
    {VAZIR, 11.5f, 400, C, true, false},     // SmallCenterFa
    {POPPINS, 13.5f, 600, L, false, false},  // Title
    {VAZIR, 14, 700, T, true, false},        // TitleFa
    {SEGOE_TEXT, 11.5f, 400, L, false, false}, // Body
    {VAZIR, 11.5f, 400, T, true, false},     // BodyFa
    {SEGOE_TEXT, 12, 600, L, false, false},  // Strong
    {VAZIR, 12, 600, T, true, false},        // StrongFa
    {SEGOE_TEXT, 10.5f, 400, L, false, false}, // Caption
    {VAZIR, 10.5f, 400, T, true, false},     // CaptionFa
    {POPPINS, 9.5f, 500, C, false, false},   // Tiny
    {POPPINS, 11, 600, C, false, false},     // CenterLabel
    {VAZIR, 11.5f, 700, C, true, false},     // ButtonFa
    {POPPINS, 11, 600, L, false, false},     // Button
    {POPPINS, 17, 600, C, false, false},     // Value
    {POPPINS, 27, 600, L, false, false},     // Big
    {VAZIR, 24, 700, T, true, false},        // BigFa
    {POPPINS, 10, 500, L, false, false},     // Small
    {POPPINS, 10, 500, T, false, false},     // SmallEnd
    {SEGOE_ICONS, 22, 400, C, false, false}, // Icon22
    {SEGOE_ICONS, 16, 400, C, false, false}, // Icon16
    {SEGOE_ICONS, 13, 400, C, false, false}, // Icon13
    {SEGOE_ICONS, 12.5f, 400, C, false, false}, // Icon12
    {SEGOE_ICONS, 11, 400, C, false, false}, // Icon11
    {POPPINS, 13.5f, 600, C, false, false},  // CenterTitle
    {POPPINS, 14, 600, C, false, false},     // CenterTitleLarge
    {VAZIR, 14.5f, 700, C, true, false},     // CenterTitleFa
    {SEGOE_TEXT, 11, 400, C, false, false},  // CenterNote
    {VAZIR, 11, 400, C, true, false},        // CenterNoteFa
    {SEGOE_TEXT, 11.5f, 400, L, false, true}, // Paragraph
    {VAZIR, 11.5f, 400, L, true, true},      // ParagraphFa
}};

// Expects the Persian style right behind the first: Title becomes TitleFa. Nothing checks this. In
// the table's order ButtonFa follows CenterLabel, not Button.
TextStyle pair_style(TextStyle first, UiLanguage language) {
    int offset = language == UiLanguage::Persian ? 1 : 0;
    return static_cast<TextStyle>(static_cast<int>(first) + offset);
}

// For these, draw_island_text_outline moves the box up by a tenth of the text size, 1.3 units at
// size 13. A new style is not raised until it is listed here.
bool style_is_raised(TextStyle style) {
    switch (style) {
    case TextStyle::CompactLeft: case TextStyle::CompactRight: case TextStyle::SmallCenter: case TextStyle::Title:
    case TextStyle::Tiny: case TextStyle::CenterLabel: case TextStyle::Button: case TextStyle::Value:
    case TextStyle::Big: case TextStyle::Small: case TextStyle::SmallEnd: case TextStyle::CenterTitle:
    case TextStyle::CenterTitleLarge:
        return true;
    default:
        return false;
    }
}

// These sizes are separate from the table's: Icon16 gives 18 here and has 16 in its row. A style
// without a size here, CompactGlyph included, gives nullopt.
std::optional<float> icon_size_of(TextStyle style) {
    switch (style) {
    case TextStyle::Icon22: return 22.0f;
    case TextStyle::Icon16: return 18.0f;
    case TextStyle::Icon13: return 15.0f;
    case TextStyle::Icon12: return 15.5f;
    case TextStyle::Icon11: return 12.5f;
    default: return std::nullopt;
    }
}

bool has_rtl_script(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // The loop relies on the decoder to move i past each character.
        char32_t c = decode_utf8(text, i);
        // One such character is enough, so mixed text counts. The second range covers Hebrew and
        // Arabic presentation forms and ends before the byte order mark, U+FEFF.
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFEFC)) return true;
    }
    return false;
}

} // namespace orlu

#pragma once
// The 36 island text styles: one table that the font setup, the text drawer and the tests
// walk. Sizes are island units; weights are DirectWrite's numeric weights.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/i18n.h"

namespace orlu {

enum class TextStyle : uint8_t {
    CompactLeft, CompactRight, CompactLeftSmall, CompactRightSmall, CompactGlyph,
    SmallCenter, SmallCenterFa, Title, TitleFa, Body, BodyFa, Strong, StrongFa, Caption, CaptionFa,
    Tiny, CenterLabel, ButtonFa, Button, Value, Big, BigFa, Small, SmallEnd,
    Icon22, Icon16, Icon13, Icon12, Icon11,
    CenterTitle, CenterTitleLarge, CenterTitleFa, CenterNote, CenterNoteFa, Paragraph, ParagraphFa,
};
inline constexpr size_t TEXT_STYLE_COUNT = 36;

// DirectWrite's text alignment, relative to the reading direction.
enum class TextAlign : uint8_t { Leading = 0, Trailing = 1, Center = 2 };

inline constexpr std::string_view POPPINS = "Poppins Latin";
inline constexpr std::string_view VAZIR = "Vazir";
inline constexpr std::string_view SEGOE_TEXT = "Segoe UI Variable Text";
inline constexpr std::string_view SEGOE_ICONS = "Segoe Fluent Icons";

struct TextStyleSpec {
    std::string_view family;
    float size;
    uint32_t weight;
    TextAlign align;
    bool persian; // "fa-IR", right to left
    bool wraps;   // paragraph styles wrap at words and align to the top
};

extern const std::array<TextStyleSpec, TEXT_STYLE_COUNT> TEXT_STYLE_TABLE;

inline const TextStyleSpec& style_spec(TextStyle style) { return TEXT_STYLE_TABLE[static_cast<size_t>(style)]; }

// The families to try, in order, when a style's own family is missing from the machine
// (Windows 10 and Wine have neither Segoe UI Variable Text nor Segoe Fluent Icons).
inline constexpr std::array<std::string_view, 2> FALLBACK_FAMILIES = {"Segoe UI", POPPINS};

// The style of an English/Persian pair by the interface language; `first` is the pair's
// English slot.
TextStyle pair_style(TextStyle first, UiLanguage language);

// Latin styles drawn 0.1 × their size higher, so that Poppins' tall line box sits centred.
bool style_is_raised(TextStyle style);
// The size a vector icon is drawn at in an icon style; none for the other styles.
std::optional<float> icon_size_of(TextStyle style);

// A text with a character in U+0590–U+08FF or U+FB1D–U+FEFC reads right to left.
bool has_rtl_script(std::string_view text);

} // namespace orlu

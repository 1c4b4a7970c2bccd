// UI thread only.
#include "settings_window/settings_resources_win.h"

#include <string_view>

#include "platform/win_error.h"
#include "render/draw_win.h"

namespace orlu {
namespace {

// Builds the text formats and glow brushes that the settings window draws with. A constant table
// describes one format per slot, and a loop turns it into a whole English or Persian set, changing
// only family names and a flag between the two. Formats come from the DirectWrite factory and need
// no render target, while a glow brush belongs to the target that made it. The first failing call
// ends either function with its error.
enum class Family : uint8_t { Display, Text, Icons, Poppins };
// The numbers equal DirectWrite's own DWRITE_TEXT_ALIGNMENT values, so keep them when reordering.
enum Align : uint32_t { LEADING = 0, TRAILING = 1, CENTRE = 2 };

struct FormatSpec {
    Family family;
    float size;
    uint32_t weight;
    uint32_t align;
    bool persian_in_persian_set; // the Persian set passes its flag on
    bool wraps = false;          // at words, from the top; what overflows still ends in "…"
    bool centred = false;        // a wrapping format's lines centred in their box's height
};

// A row's position is its slot number, so rows must keep the order given in the header. A missing
// row would still compile, leaving a zero-sized Display format in the last slot.
constexpr std::array<FormatSpec, SETTINGS_FORMAT_COUNT> FORMAT_TABLE{{
    {Family::Display, 28, 700, LEADING, true},
    {Family::Text, 13.5f, 400, LEADING, true},
    {Family::Text, 13, 600, LEADING, true},
    {Family::Text, 15, 400, LEADING, true},
    {Family::Text, 15, 400, LEADING, true},
    {Family::Text, 12.5f, 400, LEADING, true},
    {Family::Text, 14, 400, TRAILING, true},
    {Family::Text, 13, 400, CENTRE, true},
    {Family::Text, 13.5f, 600, CENTRE, true},
    {Family::Text, 12, 600, CENTRE, true},
    {Family::Icons, 14, 400, CENTRE, false},
    {Family::Icons, 7, 700, CENTRE, false},
    {Family::Text, 13.5f, 400, LEADING, true},
    {Family::Poppins, 34, 600, LEADING, true},
    {Family::Poppins, 24, 600, CENTRE, false},
    {Family::Poppins, 14, 600, TRAILING, false},
    {Family::Poppins, 10.5f, 500, LEADING, false},
    {Family::Poppins, 12, 400, TRAILING, true},
    {Family::Text, 12.5f, 400, LEADING, true, true},
    {Family::Text, 14, 400, TRAILING, true, true, true},
}};

// Persian replaces only the two text families; icons and Poppins numbers keep their font in both
// sets.
std::string_view family_name(Family family, bool persian) {
    switch (family) {
    case Family::Display: return persian ? "Vazir" : "Segoe UI Variable Display";
    case Family::Text: return persian ? "Vazir" : "Segoe UI Variable Text";
    case Family::Icons: return "Segoe Fluent Icons";
    case Family::Poppins: return "Poppins Latin";
    }
    return "Segoe UI";
}

} // namespace

Result<SettingsFormats> create_settings_text_formats(IDWriteFactory* factory, bool persian) {
    SettingsFormats formats; // a failure drops the ones made so far
    for (size_t slot = 0; slot < SETTINGS_FORMAT_COUNT; ++slot) {
        const FormatSpec& format = FORMAT_TABLE[slot];
        // Separate from the family choice: in the Persian set slot 13 stays in Poppins yet gets
        // the flag, while slot 14 does not.
        bool flag = persian && format.persian_in_persian_set;
        formats[slot] = TRY(create_text_format(factory, family_name(format.family, persian), format.size, format.weight,
                                               format.align, flag));
        if (format.wraps) {
            TRY(check(formats[slot]->SetWordWrapping(DWRITE_WORD_WRAPPING_WRAP)));
            // Slot 18 starts at the top of its box; slot 19 is centred in its height.
            TRY(check(formats[slot]->SetParagraphAlignment(format.centred ? DWRITE_PARAGRAPH_ALIGNMENT_CENTER
                                                                           : DWRITE_PARAGRAPH_ALIGNMENT_NEAR)));
        }
    }
    return formats;
}

Result<ComPtr<ID2D1RadialGradientBrush>> create_settings_glow_brush(ID2D1RenderTarget* target, Colour colour) {
    // Both stops share one colour so that only opacity fades, to about half at radius 0.5; a black
    // outer stop would darken the rim. The alpha of the given colour is ignored.
    D2D1_GRADIENT_STOP stops[2] = {{0, {colour.r, colour.g, colour.b, 1}}, {1, {colour.r, colour.g, colour.b, 0}}};
    ComPtr<ID2D1GradientStopCollection> collection;
    // Clamping extends the clear outer stop, so nothing is painted beyond the radius.
    HRESULT hr = target->CreateGradientStopCollection(stops, 2, D2D1_GAMMA_2_2, D2D1_EXTEND_MODE_CLAMP,
                                                      collection.put());
    ComPtr<ID2D1GradientStopCollection> made = TRY(check_interface(hr, std::move(collection)));
    ComPtr<ID2D1RadialGradientBrush> brush;
    // A unit circle at the origin, which has to be scaled and moved before drawing. The brush
    // holds its own reference to the stops.
    hr = target->CreateRadialGradientBrush(
        D2D1::RadialGradientBrushProperties(D2D1::Point2F(0, 0), D2D1::Point2F(0, 0), 1, 1), made.get(), brush.put());
    return check_interface(hr, std::move(brush));
}

} // namespace orlu

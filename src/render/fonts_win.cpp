// The island's fonts: the embedded Poppins Latin and Vazir files served from memory next to
// every system font, and the 36 text styles made in that collection.
// UI thread only: the collection lives in a thread-local cell.
#include <dwrite_3.h>

#include <algorithm>

#include "platform/agile_object.h"
#include "platform/win_error.h"
#include "platform/win_strings.h"
#include "render/draw_win.h"
#include "render/font_resources.h"

namespace orlu {

namespace {

struct FontCell {
    bool built = false;
    ComPtr<IDWriteFontCollection> collection;
    std::optional<std::vector<std::span<const uint8_t>>> files;
    // The loader must outlive every font file reference it made.
    ComPtr<IDWriteInMemoryFontFileLoader> loader;
    ComPtr<IDWriteFactory> factory;
    bool fallback_built = false;
    ComPtr<IDWriteFontFallback> fallback;
};

FontCell& font_cell() {
    thread_local FontCell cell;
    return cell;
}

ComPtr<IDWriteFontCollection> build_collection(IDWriteFactory* factory, FontCell& cell) {
    ComPtr<IDWriteFactory5> factory5;
    if (FAILED(factory->QueryInterface(__uuidof(IDWriteFactory5), factory5.put_void())) || !factory5) return {};
    ComPtr<IDWriteInMemoryFontFileLoader> loader;
    if (FAILED(factory5->CreateInMemoryFontFileLoader(loader.put())) || !loader) return {};
    if (FAILED(factory5->RegisterFontFileLoader(loader.get()))) return {};
    cell.loader = loader;
    cell.factory = ComPtr<IDWriteFactory>::adopt(factory);
    factory->AddRef();
    ComPtr<IDWriteFontSetBuilder1> builder;
    if (FAILED(factory5->CreateFontSetBuilder(builder.put())) || !builder) return {};
    ComPtr<IDWriteFontSet> system_set;
    if (FAILED(factory5->GetSystemFontSet(system_set.put())) || !system_set) return {};
    if (FAILED(builder->AddFontSet(system_set.get()))) {
        // Wine's builder has no AddFontSet: the system fonts go in one by one, and those it
        // refuses are left out (a missing family then falls back to an embedded one).
        for (UINT32 i = 0, n = system_set->GetFontCount(); i < n; ++i) {
            ComPtr<IDWriteFontFaceReference> reference;
            if (SUCCEEDED(system_set->GetFontFaceReference(i, reference.put())) && reference)
                (void)builder->AddFontFaceReference(reference.get());
        }
    }
    const auto& files = cell.files ? *cell.files : embedded_font_files();
    for (std::span<const uint8_t> file : files) {
        ComPtr<IDWriteFontFile> reference;
        if (FAILED(loader->CreateInMemoryFontFileReference(factory5.get(), file.data(), static_cast<UINT32>(file.size()),
                                                           nullptr, reference.put())) ||
            !reference)
            return {};
        if (FAILED(builder->AddFontFile(reference.get()))) return {};
    }
    ComPtr<IDWriteFontSet> set;
    if (FAILED(builder->CreateFontSet(set.put())) || !set) return {};
    ComPtr<IDWriteFontCollection1> collection1;
    if (FAILED(factory5->CreateFontCollectionFromFontSet(set.get(), collection1.put())) || !collection1) return {};
    ComPtr<IDWriteFontCollection> collection;
    if (FAILED(collection1.query(collection)) || !collection) return {};
    return collection;
}

// Arabic script (Persian digits among them) and the joiners that shape with it.
bool arabic_script(wchar_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           c == 0x200C || c == 0x200D || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Characters that draw nothing and need no glyph: joiners, direction marks, isolates.
bool invisible_control(wchar_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) ||
           c == 0xFEFF;
}

// A text may hold characters its style's face lacks: Persian digits in the wing clock's
// Poppins, the names Claude Code and Codex or a shortcut key in a Persian text, a check mark
// in either. The system's fallback would name fonts the collection lacks (missing-glyph
// boxes under Wine, other faces on other Windows), so this fallback sends runs of Arabic
// script to the embedded Vazir and every other run the embedded Poppins Latin covers to
// Poppins Latin, both at the nearest weight; only what neither covers goes to the system's
// fallback. It is our own object because Wine's fallback builder makes one that maps
// nothing, and a layout given it never finishes.
//
// The layout names the style's family as the base, and what that family covers stays in it.
// A run that one face covers whole stays in that face (the base family, Vazir, Poppins
// Latin, in that order): Wine asks for every run of one script and one bidi level, and lays
// out the runs of a line in their logical order without reordering them by level, so a
// left-to-right "۱۵:۵۰" inside right-to-left text split into "۱۵" (Vazir), ":" (Poppins
// Latin) and "۵۰" (Vazir) would read "۵۰:۱۵" there, and "Ctrl+Alt+T" split at its "+" into
// Vazir would read "T+Alt+Ctrl".
class IslandFontFallback final : public ComObject<IDWriteFontFallback> {
public:
    IslandFontFallback(ComPtr<IDWriteFontCollection> collection, ComPtr<IDWriteFontFallback> system)
        : collection_(std::move(collection)), system_(std::move(system)) {}

    HRESULT STDMETHODCALLTYPE MapCharacters(IDWriteTextAnalysisSource* source, UINT32 position, UINT32 length,
                                            IDWriteFontCollection* base_collection, const wchar_t* base_family,
                                            DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                                            DWRITE_FONT_STRETCH stretch, UINT32* mapped_length, IDWriteFont** font,
                                            FLOAT* scale) override {
        if (!source || !mapped_length || !font || !scale) return E_INVALIDARG;
        *mapped_length = 0;
        *font = nullptr;
        *scale = 1;
        if (length == 0) return S_OK;
        const wchar_t* text = nullptr;
        UINT32 available = 0;
        if (FAILED(source->GetTextAtPosition(position, &text, &available)) || !text || available == 0) {
            *mapped_length = length;
            return S_OK;
        }
        UINT32 limit = std::min(length, available);
        if (IDWriteFont* whole = whole_run_face(text, limit, base_collection, base_family, weight, style, stretch)) {
            *mapped_length = limit;
            *font = whole;
            return S_OK;
        }
        // What the style's own face has stays in it (Segoe UI in the settings window).
        if (IDWriteFont* base = matching_font(base_collection ? base_collection : collection_.get(), base_family,
                                              weight, style, stretch)) {
            UINT32 covered = 0;
            while (covered < limit && covers(base, text[covered])) ++covered;
            if (covered > 0) {
                *mapped_length = covered;
                *font = base;
                return S_OK;
            }
            base->Release();
        }
        // One run of Arabic script, or one run without it; the layout asks again for the rest.
        UINT32 run = 1;
        bool arabic = arabic_script(text[0]);
        while (run < limit && arabic_script(text[run]) == arabic) ++run;
        if (arabic) {
            if (IDWriteFont* vazir = family_font(VAZIR, weight, style, stretch)) {
                *mapped_length = run;
                *font = vazir;
                return S_OK;
            }
        } else if (IDWriteFont* latin = family_font(POPPINS, weight, style, stretch)) {
            UINT32 covered = 0;
            while (covered < run && covers(latin, text[covered])) ++covered;
            if (covered > 0) {
                *mapped_length = covered;
                *font = latin;
                return S_OK;
            }
            latin->Release();
            // The system is asked only for the characters Poppins Latin lacks.
            UINT32 missing = 1;
            while (missing < run && !covers_code_unit(text[missing])) ++missing;
            run = missing;
        }
        if (system_)
            return system_->MapCharacters(source, position, run, base_collection, base_family, weight, style, stretch,
                                          mapped_length, font, scale);
        *mapped_length = run;
        return S_OK;
    }

private:
    // A new reference to the face of the family nearest to the asked weight, or none.
    IDWriteFont* family_font(std::string_view family_name, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                             DWRITE_FONT_STRETCH stretch) {
        return matching_font(collection_.get(), to_wide(family_name).c_str(), weight, style, stretch);
    }
    static IDWriteFont* matching_font(IDWriteFontCollection* collection, const wchar_t* family_name,
                                      DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style, DWRITE_FONT_STRETCH stretch) {
        UINT32 index = 0;
        BOOL exists = FALSE;
        if (!collection || !family_name || FAILED(collection->FindFamilyName(family_name, &index, &exists)) || !exists)
            return nullptr;
        ComPtr<IDWriteFontFamily> family;
        if (FAILED(collection->GetFontFamily(index, family.put())) || !family) return nullptr;
        IDWriteFont* font = nullptr;
        if (FAILED(family->GetFirstMatchingFont(weight, stretch, style, &font))) return nullptr;
        return font;
    }

    // A new reference to the first face that has every character of the run (the base
    // family's, Vazir, Poppins Latin), or none.
    IDWriteFont* whole_run_face(const wchar_t* text, UINT32 length, IDWriteFontCollection* base_collection,
                                const wchar_t* base_family, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                                DWRITE_FONT_STRETCH stretch) {
        IDWriteFont* candidates[] = {
            matching_font(base_collection ? base_collection : collection_.get(), base_family, weight, style, stretch),
            family_font(VAZIR, weight, style, stretch),
            family_font(POPPINS, weight, style, stretch),
        };
        IDWriteFont* chosen = nullptr;
        for (IDWriteFont*& face : candidates) {
            if (!face) continue;
            bool all = !chosen;
            for (UINT32 i = 0; all && i < length; ++i) all = covers(face, text[i]);
            if (all) std::swap(chosen, face);
            if (face) face->Release();
        }
        return chosen;
    }

    static bool covers(IDWriteFont* face, wchar_t c) {
        if (invisible_control(c)) return true;
        if (c >= 0xD800 && c <= 0xDFFF) return false; // outside the Basic Multilingual Plane
        BOOL exists = FALSE;
        return SUCCEEDED(face->HasCharacter(c, &exists)) && exists;
    }
    // Whether Poppins Latin has the character, asked without a face at hand.
    bool covers_code_unit(wchar_t c) {
        IDWriteFont* latin = family_font(POPPINS, DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                         DWRITE_FONT_STRETCH_NORMAL);
        if (!latin) return false;
        bool found = covers(latin, c);
        latin->Release();
        return found;
    }

    ComPtr<IDWriteFontCollection> collection_;
    ComPtr<IDWriteFontFallback> system_;
};

ComPtr<IDWriteFontFallback> build_fallback(IDWriteFactory* factory, IDWriteFontCollection* collection) {
    if (!collection) return {};
    ComPtr<IDWriteFontFallback> system;
    ComPtr<IDWriteFactory2> factory2;
    if (SUCCEEDED(factory->QueryInterface(__uuidof(IDWriteFactory2), factory2.put_void())) && factory2)
        (void)factory2->GetSystemFontFallback(system.put());
    collection->AddRef();
    return ComPtr<IDWriteFontFallback>::adopt(
        new IslandFontFallback(ComPtr<IDWriteFontCollection>::adopt(collection), std::move(system)));
}

bool family_in(IDWriteFontCollection* collection, std::string_view family) {
    if (!collection) return false;
    UINT32 index = 0;
    BOOL exists = FALSE;
    std::wstring name = to_wide(family);
    return SUCCEEDED(collection->FindFamilyName(name.c_str(), &index, &exists)) && exists;
}

// The name of the family the system's own collection gives for `family` when that is not
// the family's own name: Wine's font replacements make "Segoe UI" resolve to another face,
// which the collection built from the system's font set knows only by its real name.
std::optional<std::string> substituted_family(IDWriteFactory* factory, std::string_view family) {
    ComPtr<IDWriteFontCollection> system;
    if (FAILED(factory->GetSystemFontCollection(system.put(), FALSE)) || !system) return std::nullopt;
    UINT32 index = 0;
    BOOL exists = FALSE;
    std::wstring name = to_wide(family);
    if (FAILED(system->FindFamilyName(name.c_str(), &index, &exists)) || !exists) return std::nullopt;
    ComPtr<IDWriteFontFamily> found;
    ComPtr<IDWriteLocalizedStrings> names;
    if (FAILED(system->GetFontFamily(index, found.put())) || !found || FAILED(found->GetFamilyNames(names.put())) ||
        !names)
        return std::nullopt;
    wchar_t real[128] = {};
    if (FAILED(names->GetString(0, real, 128))) return std::nullopt;
    std::string real_name = to_utf8(real);
    if (real_name.empty() || real_name == family) return std::nullopt;
    return real_name;
}

} // namespace

std::vector<std::span<const uint8_t>> embedded_font_files() {
    static const std::vector<std::span<const uint8_t>> files = [] {
        std::vector<std::span<const uint8_t>> found;
        HMODULE module = GetModuleHandleW(nullptr);
        for (int id = FONT_RESOURCE_POPPINS_REGULAR; id < FONT_RESOURCE_POPPINS_REGULAR + FONT_RESOURCE_COUNT; ++id) {
            HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10)); // RT_RCDATA
            if (!resource) continue;
            HGLOBAL loaded = LoadResource(module, resource);
            DWORD size = SizeofResource(module, resource);
            const void* bytes = loaded ? LockResource(loaded) : nullptr;
            if (bytes && size > 0) found.emplace_back(static_cast<const uint8_t*>(bytes), size);
        }
        return found;
    }();
    return files;
}

void use_font_files(std::vector<std::span<const uint8_t>> files) { font_cell().files = std::move(files); }

IDWriteFontCollection* font_collection(IDWriteFactory* factory) {
    FontCell& cell = font_cell();
    if (!cell.built) {
        cell.built = true; // a failure is not retried
        cell.collection = build_collection(factory, cell);
    }
    return cell.collection.get();
}

IDWriteFontFallback* font_fallback(IDWriteFactory* factory) {
    FontCell& cell = font_cell();
    if (!cell.fallback_built) {
        cell.fallback_built = true;
        cell.fallback = build_fallback(factory, font_collection(factory));
    }
    return cell.fallback.get();
}

bool family_available(IDWriteFactory* factory, std::string_view family) {
    if (IDWriteFontCollection* collection = font_collection(factory)) return family_in(collection, family);
    ComPtr<IDWriteFontCollection> system;
    if (FAILED(factory->GetSystemFontCollection(system.put(), FALSE))) return false;
    return family_in(system.get(), family);
}

Result<ComPtr<IDWriteTextFormat>> create_text_format(IDWriteFactory* factory, std::string_view family, float size,
                                                     uint32_t weight, uint32_t alignment, bool persian) {
    IDWriteFontCollection* collection = font_collection(factory);
    // Windows 10 and Wine lack the Segoe families of Windows 11: a missing family would
    // draw in whatever DirectWrite picks, or not at all for the icon font.
    std::string_view chosen = family;
    std::optional<std::string> substitute;
    if (!family_available(factory, family)) substitute = substituted_family(factory, family);
    if (substitute && family_available(factory, *substitute)) {
        chosen = *substitute;
    } else if (!family_available(factory, family)) {
        for (std::string_view fallback : FALLBACK_FAMILIES) {
            if (family_available(factory, fallback)) {
                chosen = fallback;
                break;
            }
        }
    }
    std::wstring wide_family = to_wide(chosen);
    ComPtr<IDWriteTextFormat> format;
    HRESULT hr = factory->CreateTextFormat(wide_family.c_str(), collection, static_cast<DWRITE_FONT_WEIGHT>(weight),
                                           DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, size,
                                           persian ? L"fa-IR" : L"en-US", format.put());
    ComPtr<IDWriteTextFormat> made = TRY(check_interface(hr, format));
    if (persian) TRY(check(made->SetReadingDirection(DWRITE_READING_DIRECTION_RIGHT_TO_LEFT)));
    if (IDWriteFontFallback* fallback = font_fallback(factory)) {
        ComPtr<IDWriteTextFormat1> format1;
        if (SUCCEEDED(made.query(format1)) && format1) (void)format1->SetFontFallback(fallback);
    }
    TRY(check(made->SetTextAlignment(static_cast<DWRITE_TEXT_ALIGNMENT>(alignment))));
    TRY(check(made->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER)));
    TRY(check(made->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP)));
    ComPtr<IDWriteInlineObject> ellipsis;
    hr = factory->CreateEllipsisTrimmingSign(made.get(), ellipsis.put());
    ComPtr<IDWriteInlineObject> sign = TRY(check_interface(hr, ellipsis));
    DWRITE_TRIMMING trimming{DWRITE_TRIMMING_GRANULARITY_CHARACTER, 0, 0};
    TRY(check(made->SetTrimming(&trimming, sign.get())));
    return made;
}

Result<ComPtr<IDWriteTextFormat>> wrap_text_format(ComPtr<IDWriteTextFormat> format) {
    TRY(check(format->SetWordWrapping(DWRITE_WORD_WRAPPING_WRAP)));
    TRY(check(format->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_NEAR)));
    DWRITE_TRIMMING none{DWRITE_TRIMMING_GRANULARITY_NONE, 0, 0};
    TRY(check(format->SetTrimming(&none, nullptr)));
    return format;
}

Result<TextStyles> create_text_styles(IDWriteFactory* factory) {
    TextStyles styles;
    for (size_t i = 0; i < TEXT_STYLE_COUNT; ++i) {
        const TextStyleSpec& entry = TEXT_STYLE_TABLE[i];
        ComPtr<IDWriteTextFormat> format = TRY(create_text_format(factory, entry.family, entry.size, entry.weight,
                                                                  static_cast<uint32_t>(entry.align), entry.persian));
        if (entry.wraps) format = TRY(wrap_text_format(std::move(format)));
        styles[i] = std::move(format);
    }
    return styles;
}

float DirectWriteMeasurer::text_width(std::string_view text, TextStyle style) const {
    return measure_text_width(resources_, text, style);
}

float measure_text_width(const DrawResources& res, std::string_view text, TextStyle style) {
    IDWriteTextFormat* format = res.text_styles[static_cast<size_t>(style)].get();
    if (!format || !res.dwrite_factory) return 0;
    std::string key;
    key.reserve(text.size() + 1);
    key += static_cast<char>(style);
    key.append(text);
    if (auto found = res.text_widths.find(key); found != res.text_widths.end()) return found->second;
    if (res.text_widths.size() > 512) res.text_widths.clear();
    std::wstring wide = drawn_text(text, style_spec(style).persian);
    ComPtr<IDWriteTextLayout> layout;
    if (FAILED(res.dwrite_factory->CreateTextLayout(wide.c_str(), static_cast<UINT32>(wide.size()), format, 1000, 30,
                                                    layout.put())) ||
        !layout)
        return 0;
    DWRITE_TEXT_METRICS metrics{};
    if (FAILED(layout->GetMetrics(&metrics))) return 0;
    res.text_widths.emplace(std::move(key), metrics.widthIncludingTrailingWhitespace);
    return metrics.widthIncludingTrailingWhitespace;
}

} // namespace orlu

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

// Text in a Latin style that holds Arabic-script characters (the wing clock's Persian
// digits in Poppins) would draw missing-glyph boxes: the system's fallback names fonts the
// collection lacks. This fallback sends runs of Arabic script to the embedded Vazir and
// everything else to the system's fallback. It is our own object because Wine's fallback
// builder makes one that maps nothing, and a layout given it never finishes.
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
        // One run of Arabic script, or one run without it; the layout asks again for the rest.
        UINT32 run = 1;
        bool arabic = arabic_script(text[0]);
        while (run < std::min(length, available) && arabic_script(text[run]) == arabic) ++run;
        if (arabic) {
            if (IDWriteFont* vazir = vazir_font(weight, style, stretch)) {
                *mapped_length = run;
                *font = vazir;
                return S_OK;
            }
        }
        if (system_)
            return system_->MapCharacters(source, position, run, base_collection, base_family, weight, style, stretch,
                                          mapped_length, font, scale);
        *mapped_length = run;
        return S_OK;
    }

private:
    // A new reference to the Vazir face nearest to the asked weight, or none.
    IDWriteFont* vazir_font(DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style, DWRITE_FONT_STRETCH stretch) {
        std::wstring name = to_wide(VAZIR);
        UINT32 index = 0;
        BOOL exists = FALSE;
        if (FAILED(collection_->FindFamilyName(name.c_str(), &index, &exists)) || !exists) return nullptr;
        ComPtr<IDWriteFontFamily> family;
        if (FAILED(collection_->GetFontFamily(index, family.put())) || !family) return nullptr;
        IDWriteFont* font = nullptr;
        if (FAILED(family->GetFirstMatchingFont(weight, stretch, style, &font))) return nullptr;
        return font;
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
    if (!family_available(factory, family)) {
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
    std::wstring wide = layout_text(text);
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

#pragma once
// Records what a DirectWrite layout draws, run by run: the family of each run's face, its
// direction, where it starts and how many of its glyphs are the missing-glyph box (glyph 0).
#include <dwrite.h>

#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "render/text_walker_win.h"

namespace orlu {

// A renderer that takes only glyph runs, placed as a target that snaps text places them:
// everything else a layout draws is ignored.
class GlyphRunSink : public TextWalker {
public:
    GlyphRunSink() : TextWalker(true) {}
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, BOOL, BOOL, IUnknown*) override {
        return S_OK;
    }
};

class GlyphRunRecorder final : public GlyphRunSink {
public:
    struct Run {
        std::wstring family;
        bool right_to_left;
        float origin_x;
        size_t glyphs = 0;
        size_t missing = 0; // glyph index 0: the face has no glyph for the character
        float advance = 0;
        uint32_t text_position = 0; // the run's first character in the layout's text
        uint32_t text_length = 0;
        bool holds(uint32_t index) const { return index >= text_position && index < text_position + text_length; }
    };
    std::vector<Run> runs;
    IDWriteFontCollection* collection = nullptr;

    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT, DWRITE_MEASURING_MODE, const DWRITE_GLYPH_RUN* run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION* description, IUnknown*) override {
        Run record{L"", (run->bidiLevel & 1) != 0, x};
        if (description) {
            record.text_position = description->textPosition;
            record.text_length = description->stringLength;
        }
        ComPtr<IDWriteFont> font;
        ComPtr<IDWriteFontFamily> family;
        ComPtr<IDWriteLocalizedStrings> names;
        if (collection && SUCCEEDED(collection->GetFontFromFontFace(run->fontFace, font.put())) &&
            SUCCEEDED(font->GetFontFamily(family.put())) && SUCCEEDED(family->GetFamilyNames(names.put()))) {
            wchar_t name[128] = {};
            names->GetString(0, name, 128);
            record.family = name;
        }
        record.glyphs = run->glyphCount;
        for (UINT32 i = 0; i < run->glyphCount; ++i) {
            record.missing += run->glyphIndices[i] == 0;
            if (run->glyphAdvances) record.advance += run->glyphAdvances[i];
        }
        runs.push_back(record);
        return S_OK;
    }
};

} // namespace orlu

#pragma once
// The common part of the text renderers that read a layout's glyph runs instead of drawing
// them (IDWriteTextLayout::Draw hands each run to them): they live on the caller's stack,
// answer IUnknown for themselves and see the layout in its own units, one pixel a DIP.
// UI thread only.
#include <d2d1.h>
#include <dwrite.h>

namespace orlu {

class TextWalker : public IDWriteTextRenderer {
public:
    // `snapped`: whether the runs come placed as a target that snaps text to pixels places them.
    explicit TextWalker(bool snapped) : snapped_(snapped) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDWritePixelSnapping) || iid == __uuidof(IDWriteTextRenderer)) {
            *out = static_cast<IDWriteTextRenderer*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void*, WINBOOL* disabled) override {
        *disabled = snapped_ ? FALSE : TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentTransform(void*, DWRITE_MATRIX* transform) override {
        *transform = {1, 0, 0, 1, 0, 0};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* pixels) override {
        *pixels = 1;
        return S_OK;
    }

private:
    bool snapped_;
};

// A walker that takes glyph runs alone: a decoration or an inline object (such as a trimming
// sign) marks the walk failed, and the caller then draws the layout as a text.
class GlyphRunWalker : public TextWalker {
public:
    using TextWalker::TextWalker;
    bool failed = false;

    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) override {
        failed = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) override {
        failed = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, WINBOOL, WINBOOL,
                                               IUnknown*) override {
        failed = true;
        return S_OK;
    }
};

// The common part of the sinks that a glyph run's outline is read into on the caller's
// stack: they answer IUnknown for themselves and take no fill mode or segment flags.
class OutlineSink : public ID2D1SimplifiedGeometrySink {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ID2D1SimplifiedGeometrySink)) {
            *out = static_cast<ID2D1SimplifiedGeometrySink*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void STDMETHODCALLTYPE SetFillMode(D2D1_FILL_MODE) override {}
    void STDMETHODCALLTYPE SetSegmentFlags(D2D1_PATH_SEGMENT) override {}
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }
};

} // namespace orlu

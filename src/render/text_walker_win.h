#pragma once
// The common part of the text renderers that read a layout's glyph runs instead of drawing
// them (IDWriteTextLayout::Draw hands each run to them): they live on the caller's stack,
// answer IUnknown for themselves and see the layout in its own units, one pixel a DIP.
// UI thread only.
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

} // namespace orlu

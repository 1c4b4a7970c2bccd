/*
 * Describes the interfaces that take a bitmap to recognised text. The statics interface lists the
 * languages and creates an engine for one of them; the engine reads an ISoftwareBitmap
 * asynchronously, and its result offers the text either whole or line by line. Languages and lines
 * both arrive as IVectorView collections, whose elements are interface pointers to release after
 * use.
 */
#pragma once
// Windows.Media.Ocr, with the part of Windows.Globalization.Language it hands back: the
// recognition engines, their results and lines. IIDs and method order from the published
// metadata.
#include "platform/winrt_collections.h"
#include "platform/winrt_foundation.h"
#include "platform/winrt_graphics_imaging.h"

namespace orlu::winrt {

inline constexpr wchar_t OCR_ENGINE_CLASS[] = L"Windows.Media.Ocr.OcrEngine";

// Windows.Globalization.ILanguage
struct ILanguage : IInspectable {
    // The language tag, such as "en-US", is the stable key for comparing languages; the two names
    // after it are for display.
    virtual HRESULT STDMETHODCALLTYPE get_LanguageTag(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DisplayName(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NativeName(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Script(HSTRING* value) = 0;
};
using LanguageList = IVectorView<ILanguage*>;

// Windows.Media.Ocr.IOcrLine
struct IOcrLine : IInspectable {
    // The words are left untyped, but the entry must stay: without it get_Text would move from
    // slot 7 to slot 6 and call the words getter instead.
    virtual HRESULT STDMETHODCALLTYPE get_Words(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* value) = 0;
};
using OcrLineList = IVectorView<IOcrLine*>;

// Windows.Media.Ocr.IOcrResult
struct IOcrResult : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Lines(OcrLineList** value) = 0;
    // A boxed optional number; the pointer is null when no angle was detected.
    virtual HRESULT STDMETHODCALLTYPE get_TextAngle(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* value) = 0;
};
using OcrResultOperation = IAsyncOperation<IOcrResult*>;
using OcrResultHandler = AsyncOperationCompletedHandler<IOcrResult*>;

// Windows.Media.Ocr.IOcrEngine
struct IOcrEngine : IInspectable {
    // The HRESULT covers only the start of the work. The recognised text is reached through
    // GetResults on the operation after it completes.
    virtual HRESULT STDMETHODCALLTYPE RecognizeAsync(ISoftwareBitmap* bitmap, OcrResultOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RecognizerLanguage(ILanguage** value) = 0;
};

// Windows.Media.Ocr.IOcrEngineStatics
struct IOcrEngineStatics : IInspectable {
    // The limit applies to width and height alike. If it reports 2600, a 5200 by 1000 image has to
    // be halved to 2600 by 500 before it is recognised.
    virtual HRESULT STDMETHODCALLTYPE get_MaxImageDimension(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AvailableRecognizerLanguages(LanguageList** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsLanguageSupported(ILanguage* language, boolean* result) = 0;
    // An unsupported language gives a null engine with a successful HRESULT, so test the pointer
    // too. The same holds for the next method when none of the user's languages can be recognised.
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(ILanguage* language, IOcrEngine** engine) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromUserProfileLanguages(IOcrEngine** engine) = 0;
};

} // namespace orlu::winrt

// The aliases for lists, operations and handlers need IIDs as much as the named interfaces do,
// since each instantiation is a separate interface to QueryInterface.
__CRT_UUID_DECL(orlu::winrt::ILanguage, 0xea79a752, 0xf7c2, 0x4265, 0xb1, 0xbd, 0xc4, 0xde, 0xc4, 0xe4, 0xf0, 0x80)
__CRT_UUID_DECL(orlu::winrt::LanguageList, 0x144b0f3d, 0x2d59, 0x5dd2, 0xb0, 0x12, 0x90, 0x8e, 0xc3, 0xe0, 0x64, 0x35)
__CRT_UUID_DECL(orlu::winrt::IOcrLine, 0x0043a16f, 0xe31f, 0x3a24, 0x89, 0x9c, 0xd4, 0x44, 0xbd, 0x08, 0x81, 0x24)
__CRT_UUID_DECL(orlu::winrt::OcrLineList, 0x60c76eac, 0x8875, 0x5ddb, 0xa1, 0x9b, 0x65, 0xa3, 0x93, 0x62, 0x79, 0xea)
__CRT_UUID_DECL(orlu::winrt::IOcrResult, 0x9bd235b2, 0x175b, 0x3d6a, 0x92, 0xe2, 0x38, 0x8c, 0x20, 0x6e, 0x2f, 0x63)
__CRT_UUID_DECL(orlu::winrt::OcrResultOperation, 0xc7d7118e, 0xae36, 0x59c0, 0xac, 0x76, 0x7b, 0xad, 0xee, 0x71, 0x1c,
                0x8b)
__CRT_UUID_DECL(orlu::winrt::OcrResultHandler, 0x989c1371, 0x444a, 0x5e7e, 0xb1, 0x97, 0x9e, 0xaa, 0xf9, 0xd2, 0x82,
                0x9a)
__CRT_UUID_DECL(orlu::winrt::IOcrEngine, 0x5a14bc41, 0x5b76, 0x3140, 0xb6, 0x80, 0x88, 0x25, 0x56, 0x26, 0x83, 0xac)
__CRT_UUID_DECL(orlu::winrt::IOcrEngineStatics, 0x5bffa85a, 0x3384, 0x3540, 0x99, 0x40, 0x69, 0x91, 0x20, 0xd4, 0x28,
                0xa8)

/*
 * Gives callers the binary layout needed to turn raw pixel bytes into a system bitmap object. The
 * statics interface is reached through the class name below; an IBuffer of pixels goes in and an
 * ISoftwareBitmap comes out, held as an opaque pointer to pass on. The structs carry no data of
 * their own: a call lands on the right method only because the virtual methods stand in the
 * runtime's order.
 */
#pragma once
// Windows.Graphics.Imaging: the software bitmap the recognition engines read. IIDs and
// method order from the published metadata.
#include "platform/winrt_foundation.h"
#include "platform/winrt_storage_streams.h"

namespace orlu::winrt {

inline constexpr wchar_t SOFTWARE_BITMAP_CLASS[] = L"Windows.Graphics.Imaging.SoftwareBitmap";

// An enumeration crosses this ABI as a 32-bit integer, hence the fixed underlying type. Bgra8
// takes four bytes a pixel, so a 100 by 50 image holds 100 * 50 * 4 = 20000 bytes.
enum class BitmapPixelFormat : int32_t { Bgra8 = 87 };
enum class BitmapAlphaMode : int32_t { Premultiplied = 0, Straight = 1, Ignore = 2 };

// Windows.Graphics.Imaging.ISoftwareBitmap: passed on to the engines, never called here.
struct ISoftwareBitmap : IInspectable {};

// Windows.Graphics.Imaging.ISoftwareBitmapStatics
struct ISoftwareBitmapStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Copy(ISoftwareBitmap* source, ISoftwareBitmap** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Convert(ISoftwareBitmap* source, BitmapPixelFormat format,
                                              ISoftwareBitmap** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE ConvertWithAlpha(ISoftwareBitmap* source, BitmapPixelFormat format,
                                                       BitmapAlphaMode alpha, ISoftwareBitmap** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyFromBuffer(IBuffer* source, BitmapPixelFormat format, INT32 width,
                                                           INT32 height, ISoftwareBitmap** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyWithAlphaFromBuffer(IBuffer* source, BitmapPixelFormat format,
                                                                    INT32 width, INT32 height, BitmapAlphaMode alpha,
                                                                    ISoftwareBitmap** value) = 0;
    // The operation is typed as a plain IInspectable, so its result can't be fetched through this
    // declaration; the entry still keeps its place in the vtable.
    virtual HRESULT STDMETHODCALLTYPE CreateCopyFromSurfaceAsync(IInspectable* surface, IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyWithAlphaFromSurfaceAsync(IInspectable* surface,
                                                                          BitmapAlphaMode alpha,
                                                                          IInspectable** operation) = 0;
};

} // namespace orlu::winrt

__CRT_UUID_DECL(orlu::winrt::ISoftwareBitmap, 0x689e0708, 0x7eef, 0x483f, 0x96, 0x3f, 0xda, 0x93, 0x88, 0x18, 0xe0, 0x73)
__CRT_UUID_DECL(orlu::winrt::ISoftwareBitmapStatics, 0xdf0385db, 0x672f, 0x4a9d, 0x80, 0x6e, 0xc2, 0x44, 0x2f, 0x34,
                0x3e, 0x86)

// Shell thumbnails and icons through the Windows Imaging Component.
// Any thread with COM initialised.
#include "render/shell_image_win.h"

#include <shobjidl.h>

#include <vector>

#include "platform/win_error.h"
#include "platform/win_strings.h"

namespace orlu {

namespace {

// A scope guard for the one GDI bitmap this file handles.
struct BitmapOwner {
    // GetImage writes its handle straight into this field, so the bitmap has an owner at once.
    // Null means there is nothing to free.
    HBITMAP bitmap = nullptr;
    ~BitmapOwner() {
        if (bitmap) DeleteObject(bitmap);
    }
};

} // namespace

// The first pass returns at the first non-zero alpha, before anything is written, so a picture
// with real transparency stays as it was. Only the alpha byte, the fourth of a pixel, is changed:
// with a stride of 16, pixel (2, 1) has it at 16 + 8 + 3 = 27. The products are taken in size_t so
// that they do not wrap at 32 bits.
void make_opaque_when_alpha_is_empty(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride) {
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (pixels[size_t{y} * stride + size_t{x} * 4 + 3] != 0) return;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) pixels[size_t{y} * stride + size_t{x} * 4 + 3] = 255;
}

Result<void> init_pbgra_converter_mediancut(IWICFormatConverter* converter, IWICBitmapSource* source) {
    return check(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                       WICBitmapPaletteTypeMedianCut));
}

Result<void> init_pbgra_converter(IWICFormatConverter* converter, IWICBitmapSource* source) {
    return check(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                       WICBitmapPaletteTypeCustom));
}

// Takes a GDI bitmap from the shell, copies it into a WIC bitmap, mends the alpha there and wraps
// the result in a converter. A failed step gives nullopt, except the alpha step, which is skipped
// when the pixels cannot be locked.
std::optional<ComPtr<IWICBitmapSource>> load_shell_image(std::string_view parsing_name, uint32_t size) {
    std::wstring name = to_wide(parsing_name);
    ComPtr<IShellItemImageFactory> images;
    if (FAILED(SHCreateItemFromParsingName(name.c_str(), nullptr, __uuidof(IShellItemImageFactory), images.put_void())) ||
        !images)
        return std::nullopt;
    BitmapOwner owner;
    SIZE wanted{static_cast<LONG>(size), static_cast<LONG>(size)};
    // The flag lets the shell return a larger picture than asked for, so a caller must read the
    // real size from the source.
    if (FAILED(images->GetImage(wanted, SIIGBF_BIGGERSIZEOK, &owner.bitmap)) || !owner.bitmap) return std::nullopt;

    // Wine hands back a blank 1×1 image: that is no thumbnail.
    BITMAP info{};
    if (!GetObjectW(owner.bitmap, sizeof info, &info) || info.bmWidth <= 1 || info.bmHeight == 0 ||
        (info.bmWidth == 1 && (info.bmHeight == 1 || info.bmHeight == -1)))
        return std::nullopt;

    ComPtr<IWICImagingFactory> wic;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                wic.put_void())) ||
        !wic)
        return std::nullopt;
    ComPtr<IWICBitmap> bitmap;
    HRESULT hr = wic->CreateBitmapFromHBITMAP(owner.bitmap, nullptr, WICBitmapUsePremultipliedAlpha, bitmap.put());
    // WIC has its own copy of the pixels by now. Clearing the field keeps the destructor from
    // deleting the same handle again.
    DeleteObject(owner.bitmap);
    owner.bitmap = nullptr;
    if (FAILED(hr) || !bitmap) return std::nullopt;

    UINT width = 0, height = 0;
    if (FAILED(bitmap->GetSize(&width, &height)) || width * height <= 1) return std::nullopt;
    {
        // Shell bitmaps without an alpha channel come with every alpha byte 0; drawn as they
        // are they would be invisible, so they are made opaque.
        WICRect all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
        // The lock is held by this block alone, so it is released before the converter reads the
        // bitmap.
        ComPtr<IWICBitmapLock> lock;
        if (SUCCEEDED(bitmap->Lock(&all, WICBitmapLockRead | WICBitmapLockWrite, lock.put())) && lock) {
            UINT stride = 0, buffer_size = 0;
            BYTE* pixels = nullptr;
            WICPixelFormatGUID format{};
            // The helper assumes four bytes a pixel with alpha last, hence the test of the format
            // and of the buffer's length.
            if (SUCCEEDED(lock->GetStride(&stride)) && SUCCEEDED(lock->GetDataPointer(&buffer_size, &pixels)) && pixels &&
                SUCCEEDED(bitmap->GetPixelFormat(&format)) &&
                (IsEqualGUID(format, GUID_WICPixelFormat32bppPBGRA) || IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) &&
                buffer_size >= stride * height)
                make_opaque_when_alpha_is_empty(pixels, width, height, stride);
        }
    }

    ComPtr<IWICFormatConverter> converter;
    if (FAILED(wic->CreateFormatConverter(converter.put())) || !converter) return std::nullopt;
    if (!init_pbgra_converter_mediancut(converter.get(), bitmap.get())) return std::nullopt;
    ComPtr<IWICBitmapSource> source;
    if (FAILED(converter.query(source)) || !source) return std::nullopt;
    // The converter keeps its own reference to the bitmap, so the source outlives the local
    // pointers.
    return source;
}

} // namespace orlu

#pragma once
// Renders island frames into a WIC bitmap for pixel tests, and writes each picture as a PNG
// next to the test report so that a person can look at it.
#include <d2d1.h>
#include <dwrite.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win_strings.h"
#include "render/draw_win.h"
#include "render/target_properties.h"

namespace orlu {

struct Pixel {
    uint8_t b, g, r, a; // premultiplied
};

// The fonts from the assets folder (orlu.exe has them as resources; the test program not).
inline void load_asset_fonts_once() {
    static std::vector<std::vector<uint8_t>> files;
    if (!files.empty()) return;
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::filesystem::path dir = std::filesystem::path(exe).parent_path();
    while (!dir.empty() && !std::filesystem::exists(dir / "assets" / "fonts" / "PoppinsLatin-Regular.ttf")) {
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    const char* names[] = {"PoppinsLatin-Regular", "PoppinsLatin-Medium", "PoppinsLatin-SemiBold", "PoppinsLatin-Bold",
                           "Vazir-Light",          "Vazir-Medium",        "Vazir-Bold"};
    std::vector<std::span<const uint8_t>> spans;
    for (const char* name : names) {
        std::ifstream in(dir / "assets" / "fonts" / (std::string(name) + ".ttf"), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const auto& f : files) spans.emplace_back(f.data(), f.size());
    use_font_files(std::move(spans));
}

// Where the test report goes (gtest's --gtest_output), else the working folder.
inline std::filesystem::path picture_folder() {
    std::string output = testing::GTEST_FLAG(output);
    if (output.rfind("xml:", 0) == 0) output = output.substr(4);
    if (output.empty()) return std::filesystem::current_path();
    std::filesystem::path path(to_wide(output));
    return path.has_filename() ? path.parent_path() : path;
}

class WicCanvas {
public:
    WicCanvas(uint32_t width, uint32_t height, float scale) : width_(width), height_(height), scale_(scale) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        load_asset_fonts_once();
        EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                                  __uuidof(IWICImagingFactory), wic_.put_void()));
        EXPECT_HRESULT_SUCCEEDED(
            wic_->CreateBitmap(width, height, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad, bitmap_.put()));
        ComPtr<ID2D1Factory> d2d;
        EXPECT_HRESULT_SUCCEEDED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                                   d2d.put_void()));
        ComPtr<IDWriteFactory> dwrite;
        EXPECT_HRESULT_SUCCEEDED(
            DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                reinterpret_cast<IUnknown**>(dwrite.put())));
        D2D1_RENDER_TARGET_PROPERTIES properties = software_target_properties(scale);
        EXPECT_HRESULT_SUCCEEDED(d2d->CreateWicBitmapRenderTarget(bitmap_.get(), &properties, target_.put()));
        target_->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
        auto made = create_draw_resources(d2d, dwrite);
        EXPECT_TRUE(made.is_ok()) << (made.is_ok() ? "" : made.error().describe());
        if (made.is_ok()) resources_ = made.release_value();
        auto device = create_target_resources(resources_, target_.get());
        EXPECT_TRUE(device.is_ok()) << (device.is_ok() ? "" : device.error().describe());
    }

    // Opens a frame cleared to transparent; the context follows the transform convention
    // with the surface starting at the layout's origin.
    DrawContext begin() {
        target_->BeginDraw();
        target_->Clear({0, 0, 0, 0});
        DrawContext ctx{&resources_, target_.get(), {}, 0, 0, scale_};
        ctx.reset_transform();
        return ctx;
    }

    // Ends the frame and reads its pixels; a picture is written when it has a name.
    void end(const char* picture_name) {
        EXPECT_HRESULT_SUCCEEDED(target_->EndDraw());
        capture(picture_name);
    }

    // For painters that open and close their own frame on the bitmap's target.
    ID2D1RenderTarget* target() { return target_.get(); }
    void capture(const char* picture_name) {
        read_pixels();
        if (picture_name) write_png(picture_folder() / (std::string(picture_name) + ".png"), pixels_);
    }
    // Writes pixels read before as a picture.
    void write_picture(const char* picture_name, const std::vector<Pixel>& pixels) {
        write_png(picture_folder() / (std::string(picture_name) + ".png"), pixels);
    }

    Pixel at(uint32_t x, uint32_t y) const { return pixels_[size_t{y} * width_ + x]; }
    // The pixel under a point in island units.
    Pixel at_units(float x, float y) const {
        return at(static_cast<uint32_t>(x * scale_), static_cast<uint32_t>(y * scale_));
    }
    uint32_t width() const { return width_; }
    float scale() const { return scale_; }
    // The last picture read, row by row.
    const std::vector<Pixel>& pixels() const { return pixels_; }
    uint32_t height() const { return height_; }
    DrawResources& resources() { return resources_; }

private:
    void read_pixels() {
        pixels_.assign(size_t{width_} * height_, Pixel{});
        WICRect all{0, 0, static_cast<INT>(width_), static_cast<INT>(height_)};
        EXPECT_HRESULT_SUCCEEDED(bitmap_->CopyPixels(&all, width_ * 4, width_ * height_ * 4,
                                                     reinterpret_cast<BYTE*>(pixels_.data())));
    }

    void write_png(const std::filesystem::path& path, const std::vector<Pixel>& pixels) {
        ComPtr<IWICStream> stream;
        ComPtr<IWICBitmapEncoder> encoder;
        ComPtr<IWICBitmapFrameEncode> frame;
        if (FAILED(wic_->CreateStream(stream.put())) || FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)))
            return;
        if (FAILED(wic_->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()))) return;
        encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
        encoder->CreateNewFrame(frame.put(), nullptr);
        frame->Initialize(nullptr);
        frame->SetSize(width_, height_);
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
        frame->SetPixelFormat(&format);
        // PNG wants straight alpha: undo the premultiplication.
        std::vector<Pixel> straight = pixels;
        for (Pixel& p : straight) {
            if (p.a == 0 || p.a == 255) continue;
            p.r = static_cast<uint8_t>(std::min(255, p.r * 255 / p.a));
            p.g = static_cast<uint8_t>(std::min(255, p.g * 255 / p.a));
            p.b = static_cast<uint8_t>(std::min(255, p.b * 255 / p.a));
        }
        frame->WritePixels(height_, width_ * 4, width_ * height_ * 4, reinterpret_cast<BYTE*>(straight.data()));
        frame->Commit();
        encoder->Commit();
    }

    uint32_t width_, height_;
    float scale_;
    ComPtr<IWICImagingFactory> wic_;
    ComPtr<IWICBitmap> bitmap_;
    ComPtr<ID2D1RenderTarget> target_;
    DrawResources resources_;
    std::vector<Pixel> pixels_;
};

} // namespace orlu

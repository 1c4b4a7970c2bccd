#pragma once
// The frame's draw list, the recorder the painters draw through. A Direct2D render target that keeps what the painters draw instead
// of drawing it: each command with the device pixels it may touch and a hash of everything
// that decides those pixels (its shape, transform, clip, brush state, text, glyphs). The
// frame pass compares a frame's list with the last one drawn (frame_damage.h) and replays
// into the island's surface only the commands that touch what changed, so that a frame
// costs what it changes. The painters draw as they always did, through ctx.target.
// UI thread only: the caches the list keeps beside the recorder (the paths and glyph boxes
// it has seen, in keys_win.h) are the thread's own.
// The units: commands_win.h (a command, a frame, what the painters have set), keys_win.h
// with brush_keys_win.cpp, geometry_keys_win.cpp and text_keys_win.cpp (what decides a
// command's pixels, and where it may touch), recording_win.cpp and recorder_target_win.cpp
// (the target the painters draw to), replay_win.cpp (drawing a box of the list again),
// hashing_sink_win.cpp (the path figures a list sees).
#include <d2d1.h>
#include <dwrite.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/com_ptr.h"
#include "render/frame_damage.h"

namespace orlu {

class DrawRecorder final : public ID2D1RenderTarget {
public:
    DrawRecorder();
    ~DrawRecorder();
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    // Starts a frame's list. `resources` is the target the painters' brushes and bitmaps
    // come from (creation and queries go there); `dwrite` lays out unclipped text to find
    // its extent; `scale` is device pixels per island unit; `surface` the pixels a command
    // may touch. Path geometries opened until end_frame hash their figures
    // (content_hashing_sink).
    void begin_frame(ID2D1RenderTarget* resources, IDWriteFactory* dwrite, float scale, const PixelRect& surface);
    void end_frame();
    // This frame's commands and the last frame kept.
    std::span<const DrawKey> keys() const;
    std::span<const DrawKey> kept_keys() const;
    // Replays into `target`, between its BeginDraw and EndDraw and in the order drawn, the
    // commands of this frame that change a pixel of `box`: those that touch it and that a
    // later opaque fill or clear does not cover there, and the clips and layers around them.
    // The target's transform is left as the last command replayed set it.
    void replay(ID2D1RenderTarget* target, const PixelRect& box) const;
    // The same, telling `watch` after each command it drew the command's name and bounds (the
    // replay benchmark times each command so): "FillGeometry as a rectangle" for a path fill
    // drawn as a rectangle of the box it covers wholly.
    struct ReplayWatch {
        virtual void drawn(const char* name, const PixelRect& bounds) = 0;
    };
    void replay(ID2D1RenderTarget* target, const PixelRect& box, ReplayWatch* watch) const;
    // The same into a target whose pixel (0, 0) is the frame's pixel `origin` (a target
    // bound to the box alone): each command's transform is moved by as much.
    void replay(ID2D1RenderTarget* target, const PixelRect& box, ReplayWatch* watch, POINT origin) const;
    // Whether what a replay of `box` draws is shapes alone: no text, bitmap, mask, mesh or
    // layer, whose pixels may depend on the target they are drawn by (glyphs are placed on
    // the target's whole pixels) or that belong to the target that made them.
    bool replays_only_shapes(const PixelRect& box) const;
    // This frame becomes the one the next frame is compared with (its resources are held
    // until then, so that a pointer seen in both frames is the same object).
    void keep_frame();
    // Nothing is kept: the next frame draws whole.
    void forget_kept_frame();

    // IUnknown. The recorder is owned by its C++ owner: Release never deletes it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // ID2D1Resource
    void STDMETHODCALLTYPE GetFactory(ID2D1Factory** factory) const override;
    // ID2D1RenderTarget: resources are made by the real target.
    HRESULT STDMETHODCALLTYPE CreateBitmap(D2D1_SIZE_U size, const void* data, UINT32 pitch,
                                           const D2D1_BITMAP_PROPERTIES* properties, ID2D1Bitmap** bitmap) override;
    HRESULT STDMETHODCALLTYPE CreateBitmapFromWicBitmap(IWICBitmapSource* source, const D2D1_BITMAP_PROPERTIES* properties,
                                                        ID2D1Bitmap** bitmap) override;
    HRESULT STDMETHODCALLTYPE CreateSharedBitmap(REFIID iid, void* data, const D2D1_BITMAP_PROPERTIES* properties,
                                                 ID2D1Bitmap** bitmap) override;
    HRESULT STDMETHODCALLTYPE CreateBitmapBrush(ID2D1Bitmap* bitmap, const D2D1_BITMAP_BRUSH_PROPERTIES* bitmap_properties,
                                                const D2D1_BRUSH_PROPERTIES* brush_properties,
                                                ID2D1BitmapBrush** brush) override;
    HRESULT STDMETHODCALLTYPE CreateSolidColorBrush(const D2D1_COLOR_F* colour, const D2D1_BRUSH_PROPERTIES* properties,
                                                    ID2D1SolidColorBrush** brush) override;
    HRESULT STDMETHODCALLTYPE CreateGradientStopCollection(const D2D1_GRADIENT_STOP* stops, UINT count, D2D1_GAMMA gamma,
                                                           D2D1_EXTEND_MODE extend,
                                                           ID2D1GradientStopCollection** collection) override;
    HRESULT STDMETHODCALLTYPE CreateLinearGradientBrush(const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES* gradient,
                                                        const D2D1_BRUSH_PROPERTIES* properties,
                                                        ID2D1GradientStopCollection* stops,
                                                        ID2D1LinearGradientBrush** brush) override;
    HRESULT STDMETHODCALLTYPE CreateRadialGradientBrush(const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES* gradient,
                                                        const D2D1_BRUSH_PROPERTIES* properties,
                                                        ID2D1GradientStopCollection* stops,
                                                        ID2D1RadialGradientBrush** brush) override;
    HRESULT STDMETHODCALLTYPE CreateCompatibleRenderTarget(const D2D1_SIZE_F* size, const D2D1_SIZE_U* pixel_size,
                                                           const D2D1_PIXEL_FORMAT* format,
                                                           D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS options,
                                                           ID2D1BitmapRenderTarget** target) override;
    HRESULT STDMETHODCALLTYPE CreateLayer(const D2D1_SIZE_F* size, ID2D1Layer** layer) override;
    HRESULT STDMETHODCALLTYPE CreateMesh(ID2D1Mesh** mesh) override;
    // Drawing: recorded.
    void STDMETHODCALLTYPE DrawLine(D2D1_POINT_2F p0, D2D1_POINT_2F p1, ID2D1Brush* brush, FLOAT width,
                                    ID2D1StrokeStyle* style) override;
    void STDMETHODCALLTYPE DrawRectangle(const D2D1_RECT_F* rect, ID2D1Brush* brush, FLOAT width,
                                         ID2D1StrokeStyle* style) override;
    void STDMETHODCALLTYPE FillRectangle(const D2D1_RECT_F* rect, ID2D1Brush* brush) override;
    void STDMETHODCALLTYPE DrawRoundedRectangle(const D2D1_ROUNDED_RECT* rect, ID2D1Brush* brush, FLOAT width,
                                                ID2D1StrokeStyle* style) override;
    void STDMETHODCALLTYPE FillRoundedRectangle(const D2D1_ROUNDED_RECT* rect, ID2D1Brush* brush) override;
    void STDMETHODCALLTYPE DrawEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush, FLOAT width,
                                       ID2D1StrokeStyle* style) override;
    void STDMETHODCALLTYPE FillEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush) override;
    void STDMETHODCALLTYPE DrawGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush, FLOAT width,
                                        ID2D1StrokeStyle* style) override;
    void STDMETHODCALLTYPE FillGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush, ID2D1Brush* opacity_brush) override;
    void STDMETHODCALLTYPE FillMesh(ID2D1Mesh* mesh, ID2D1Brush* brush) override;
    void STDMETHODCALLTYPE FillOpacityMask(ID2D1Bitmap* mask, ID2D1Brush* brush, D2D1_OPACITY_MASK_CONTENT content,
                                           const D2D1_RECT_F* destination, const D2D1_RECT_F* source) override;
    void STDMETHODCALLTYPE DrawBitmap(ID2D1Bitmap* bitmap, const D2D1_RECT_F* destination, FLOAT opacity,
                                      D2D1_BITMAP_INTERPOLATION_MODE mode, const D2D1_RECT_F* source) override;
    void STDMETHODCALLTYPE DrawText(const WCHAR* text, UINT length, IDWriteTextFormat* format, const D2D1_RECT_F* rect,
                                    ID2D1Brush* brush, D2D1_DRAW_TEXT_OPTIONS options,
                                    DWRITE_MEASURING_MODE measuring) override;
    void STDMETHODCALLTYPE DrawTextLayout(D2D1_POINT_2F origin, IDWriteTextLayout* layout, ID2D1Brush* brush,
                                          D2D1_DRAW_TEXT_OPTIONS options) override;
    void STDMETHODCALLTYPE DrawGlyphRun(D2D1_POINT_2F origin, const DWRITE_GLYPH_RUN* run, ID2D1Brush* brush,
                                        DWRITE_MEASURING_MODE measuring) override;
    // State: kept by the recorder, stored with each command.
    void STDMETHODCALLTYPE SetTransform(const D2D1_MATRIX_3X2_F* transform) override;
    void STDMETHODCALLTYPE GetTransform(D2D1_MATRIX_3X2_F* transform) const override;
    void STDMETHODCALLTYPE SetAntialiasMode(D2D1_ANTIALIAS_MODE mode) override;
    D2D1_ANTIALIAS_MODE STDMETHODCALLTYPE GetAntialiasMode() const override;
    void STDMETHODCALLTYPE SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE mode) override;
    D2D1_TEXT_ANTIALIAS_MODE STDMETHODCALLTYPE GetTextAntialiasMode() const override;
    void STDMETHODCALLTYPE SetTextRenderingParams(IDWriteRenderingParams* params) override;
    void STDMETHODCALLTYPE GetTextRenderingParams(IDWriteRenderingParams** params) const override;
    void STDMETHODCALLTYPE SetTags(D2D1_TAG tag1, D2D1_TAG tag2) override;
    void STDMETHODCALLTYPE GetTags(D2D1_TAG* tag1, D2D1_TAG* tag2) const override;
    void STDMETHODCALLTYPE PushLayer(const D2D1_LAYER_PARAMETERS* parameters, ID2D1Layer* layer) override;
    void STDMETHODCALLTYPE PopLayer() override;
    HRESULT STDMETHODCALLTYPE Flush(D2D1_TAG* tag1, D2D1_TAG* tag2) override;
    void STDMETHODCALLTYPE SaveDrawingState(ID2D1DrawingStateBlock* block) const override;
    void STDMETHODCALLTYPE RestoreDrawingState(ID2D1DrawingStateBlock* block) override;
    void STDMETHODCALLTYPE PushAxisAlignedClip(const D2D1_RECT_F* rect, D2D1_ANTIALIAS_MODE mode) override;
    void STDMETHODCALLTYPE PopAxisAlignedClip() override;
    void STDMETHODCALLTYPE Clear(const D2D1_COLOR_F* colour) override;
    void STDMETHODCALLTYPE BeginDraw() override;
    HRESULT STDMETHODCALLTYPE EndDraw(D2D1_TAG* tag1, D2D1_TAG* tag2) override;
    // MinGW declares the getters that return a struct in COM's own form (the result's
    // address after `this`), which these follow.
    D2D1_PIXEL_FORMAT* STDMETHODCALLTYPE GetPixelFormat(D2D1_PIXEL_FORMAT* format) const override;
    void STDMETHODCALLTYPE SetDpi(FLOAT dpi_x, FLOAT dpi_y) override;
    void STDMETHODCALLTYPE GetDpi(FLOAT* dpi_x, FLOAT* dpi_y) const override;
    D2D1_SIZE_F* STDMETHODCALLTYPE GetSize(D2D1_SIZE_F* size) const override;
    D2D1_SIZE_U* STDMETHODCALLTYPE GetPixelSize(D2D1_SIZE_U* size) const override;
    UINT32 STDMETHODCALLTYPE GetMaximumBitmapSize() const override;
    BOOL STDMETHODCALLTYPE IsSupported(const D2D1_RENDER_TARGET_PROPERTIES* properties) const override;

    struct Frame; // one frame's commands and keys
    struct Command;

private:
    struct State;
    struct Layouts;
    void record(Command&& command, PixelRect bounds);
    PixelRect box_of(const D2D1_RECT_F& local, float inflate) const;
    PixelRect inside_of(const D2D1_RECT_F& local) const;
    PixelRect clipped(PixelRect box) const;
    void pop_state();
    std::vector<uint8_t> needed_in(const PixelRect& box) const;

    std::unique_ptr<Frame> frame_;
    std::unique_ptr<Frame> kept_;
    std::unique_ptr<State> state_;
    std::unique_ptr<Layouts> layouts_;
    ID2D1RenderTarget* resources_ = nullptr;
    IDWriteFactory* dwrite_ = nullptr;
    float scale_ = 1;
    ULONG references_ = 1;
    bool in_frame_ = false;         // between begin_frame and end_frame
    bool outer_recording_ = false;  // whether another list was being recorded when this began
};

// The sink a path geometry opened during a recorded frame is built through: it hands every
// figure on to `sink` and, on Close, remembers a hash of the figures for the recorder, so
// that a path built again with the same figures counts as the same drawing. Outside a
// recorded frame it is `sink` itself.
ComPtr<ID2D1GeometrySink> content_hashing_sink(ID2D1PathGeometry* path, ComPtr<ID2D1GeometrySink> sink);

} // namespace orlu

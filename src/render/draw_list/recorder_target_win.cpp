// The draw list's recording target as COM sees it: IUnknown, the resources the real target
// makes, the state the painters set (transform, modes, tags, clips and layers, each clip or
// layer kept as a command too) and the getters. UI thread only.
#include <algorithm>

#include "render/draw_list/keys_win.h"

namespace orlu {

using namespace draw_list;

// ---- IUnknown and resources: made by the real target ----------------------------------

HRESULT DrawRecorder::QueryInterface(REFIID iid, void** out) {
    // All three identifiers sit on one inheritance chain, so one pointer answers for each. A
    // request for a later interface, such as a device context, gets null and E_NOINTERFACE, which
    // keeps callers to the base target's calls.
    if (iid == __uuidof(IUnknown) || iid == __uuidof(ID2D1Resource) || iid == __uuidof(ID2D1RenderTarget)) {
        *out = static_cast<ID2D1RenderTarget*>(this);
        // The pointer handed out counts as a reference that the caller must release, as COM asks.
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG DrawRecorder::AddRef() { return ++references_; }
// The count stops at one and nothing is deleted here: the recorder's lifetime belongs to its C++
// owner, not to COM. From 2 it falls to 1, and a further Release still answers 1.
ULONG DrawRecorder::Release() { return references_ > 1 ? --references_ : 1; }

// Goes to the target that the last begin_frame stored, so a frame must have been begun, with a
// target still alive, before this or one of the Create calls below.
void DrawRecorder::GetFactory(ID2D1Factory** factory) const { resources_->GetFactory(factory); }

HRESULT DrawRecorder::CreateBitmap(D2D1_SIZE_U size, const void* data, UINT32 pitch,
                                   const D2D1_BITMAP_PROPERTIES* properties, ID2D1Bitmap** bitmap) {
    // Direct2D resources work with the target that made them or one sharing its device. Painters
    // therefore get real ones, which replay can hand back to a real target.
    return resources_->CreateBitmap(size, data, pitch, properties, bitmap);
}
HRESULT DrawRecorder::CreateBitmapFromWicBitmap(IWICBitmapSource* source, const D2D1_BITMAP_PROPERTIES* properties,
                                                ID2D1Bitmap** bitmap) {
    return resources_->CreateBitmapFromWicBitmap(source, properties, bitmap);
}
HRESULT DrawRecorder::CreateSharedBitmap(REFIID iid, void* data, const D2D1_BITMAP_PROPERTIES* properties,
                                         ID2D1Bitmap** bitmap) {
    return resources_->CreateSharedBitmap(iid, data, properties, bitmap);
}
HRESULT DrawRecorder::CreateBitmapBrush(ID2D1Bitmap* bitmap, const D2D1_BITMAP_BRUSH_PROPERTIES* bitmap_properties,
                                        const D2D1_BRUSH_PROPERTIES* brush_properties, ID2D1BitmapBrush** brush) {
    return resources_->CreateBitmapBrush(bitmap, bitmap_properties, brush_properties, brush);
}
HRESULT DrawRecorder::CreateSolidColorBrush(const D2D1_COLOR_F* colour, const D2D1_BRUSH_PROPERTIES* properties,
                                            ID2D1SolidColorBrush** brush) {
    return resources_->CreateSolidColorBrush(colour, properties, brush);
}
HRESULT DrawRecorder::CreateGradientStopCollection(const D2D1_GRADIENT_STOP* stops, UINT count, D2D1_GAMMA gamma,
                                                   D2D1_EXTEND_MODE extend, ID2D1GradientStopCollection** collection) {
    return resources_->CreateGradientStopCollection(stops, count, gamma, extend, collection);
}
HRESULT DrawRecorder::CreateLinearGradientBrush(const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES* gradient,
                                                const D2D1_BRUSH_PROPERTIES* properties,
                                                ID2D1GradientStopCollection* stops, ID2D1LinearGradientBrush** brush) {
    return resources_->CreateLinearGradientBrush(gradient, properties, stops, brush);
}
HRESULT DrawRecorder::CreateRadialGradientBrush(const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES* gradient,
                                                const D2D1_BRUSH_PROPERTIES* properties,
                                                ID2D1GradientStopCollection* stops, ID2D1RadialGradientBrush** brush) {
    return resources_->CreateRadialGradientBrush(gradient, properties, stops, brush);
}
HRESULT DrawRecorder::CreateCompatibleRenderTarget(const D2D1_SIZE_F* size, const D2D1_SIZE_U* pixel_size,
                                                   const D2D1_PIXEL_FORMAT* format,
                                                   D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS options,
                                                   ID2D1BitmapRenderTarget** target) {
    return resources_->CreateCompatibleRenderTarget(size, pixel_size, format, options, target);
}
HRESULT DrawRecorder::CreateLayer(const D2D1_SIZE_F* size, ID2D1Layer** layer) {
    return resources_->CreateLayer(size, layer);
}
HRESULT DrawRecorder::CreateMesh(ID2D1Mesh** mesh) { return resources_->CreateMesh(mesh); }

// ---- State: kept by the recorder and stored with each command ---------------------------

void DrawRecorder::SetTransform(const D2D1_MATRIX_3X2_F* transform) { state_->transform = *transform; }
// The matrix is the painter's own, without the frame's scale: box_of and inside_of multiply by
// scale_ after applying it.
void DrawRecorder::GetTransform(D2D1_MATRIX_3X2_F* transform) const { *transform = state_->transform; }
// Changes later commands alone, since record copies the mode into each command as it is made.
void DrawRecorder::SetAntialiasMode(D2D1_ANTIALIAS_MODE mode) { state_->antialias = mode; }
D2D1_ANTIALIAS_MODE DrawRecorder::GetAntialiasMode() const { return state_->antialias; }
void DrawRecorder::SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE mode) { state_->text_antialias = mode; }
D2D1_TEXT_ANTIALIAS_MODE DrawRecorder::GetTextAntialiasMode() const { return state_->text_antialias; }
// A command's key takes these parameters by address, so another object with equal settings gives
// another key.
void DrawRecorder::SetTextRenderingParams(IDWriteRenderingParams* params) { state_->rendering_params = hold(params); }
void DrawRecorder::GetTextRenderingParams(IDWriteRenderingParams** params) const {
    *params = state_->rendering_params.get();
    // The caller receives its own reference and must release it; null goes out uncounted.
    if (*params) (*params)->AddRef();
}
// Tags are kept just to be given back. record does not copy them into a command, so changing them
// changes no key.
void DrawRecorder::SetTags(D2D1_TAG tag1, D2D1_TAG tag2) {
    state_->tag1 = tag1;
    state_->tag2 = tag2;
}
void DrawRecorder::GetTags(D2D1_TAG* tag1, D2D1_TAG* tag2) const {
    if (tag1) *tag1 = state_->tag1;
    if (tag2) *tag2 = state_->tag2;
}

// The box and the nesting key both read the enclosing level, so they must be worked out before the
// three pushes at the end.
void DrawRecorder::PushLayer(const D2D1_LAYER_PARAMETERS* parameters, ID2D1Layer* layer) {
    Command c;
    c.op = Op::PushLayer;
    c.layer = hold(layer);
    c.layer_parameters = *parameters;
    // The copied parameters carry bare pointers that hold no reference. Mask and opacity brush are
    // held beside them, and replay writes those held pointers into its own copy.
    c.layer_mask = hold(parameters->geometricMask);
    c.layer_brush = hold(parameters->opacityBrush);
    // Infinite content bounds under an upright transform come out as the enclosing clip: box_of
    // either finds them not finite or clamps them, then clips.
    PixelRect box = box_of(parameters->contentBounds, 0);
    Hasher h;
    // Starting from the enclosing level's key chains the levels, so a changed outer clip changes
    // the key of each drawing nested inside it.
    h.add(state_->nest());
    h.add(Op::PushLayer);
    h.add(state_->transform);
    h.add(parameters->contentBounds);
    if (parameters->geometricMask) h.add(geometry_key(parameters->geometricMask));
    h.add(parameters->maskAntialiasMode);
    h.add(parameters->maskTransform);
    h.add(parameters->opacity);
    h.add(static_cast<const void*>(parameters->opacityBrush));
    h.add(parameters->layerOptions);
    // A push or pop gets no bounds and no key of its own; it shows in the keys of the drawings it
    // encloses, through the nesting key.
    record(std::move(c), {});
    state_->boxes.push_back(box);
    state_->nesting.push_back(h.value);
    // Empty, because a layer's mask or opacity may leave any pixel partly covered: a fill inside
    // cannot claim to hide what lies beneath.
    state_->whole.push_back({});
}

void DrawRecorder::PopLayer() {
    Command c;
    c.op = Op::PopLayer;
    record(std::move(c), {});
    pop_state();
}

// The three stacks grow and shrink together, one entry for each clip or layer. A pop too many
// finds them empty and changes nothing, while its command stays recorded.
void DrawRecorder::pop_state() {
    if (!state_->boxes.empty()) state_->boxes.pop_back();
    if (!state_->nesting.empty()) state_->nesting.pop_back();
    if (!state_->whole.empty()) state_->whole.pop_back();
}

// Nothing has reached a real target yet, so there is no drawing to push out and no error to
// report.
HRESULT DrawRecorder::Flush(D2D1_TAG* tag1, D2D1_TAG* tag2) {
    GetTags(tag1, tag2);
    return S_OK;
}

// Clips and layers are not part of a drawing state block, so the three stacks stay out of it here
// and in RestoreDrawingState.
void DrawRecorder::SaveDrawingState(ID2D1DrawingStateBlock* block) const {
    if (!block) return;
    D2D1_DRAWING_STATE_DESCRIPTION description{state_->antialias, state_->text_antialias, state_->tag1, state_->tag2,
                                               state_->transform};
    block->SetDescription(&description);
    block->SetTextRenderingParams(state_->rendering_params.get());
}

void DrawRecorder::RestoreDrawingState(ID2D1DrawingStateBlock* block) {
    if (!block) return;
    D2D1_DRAWING_STATE_DESCRIPTION description{};
    block->GetDescription(&description);
    state_->antialias = description.antialiasMode;
    state_->text_antialias = description.textAntialiasMode;
    state_->tag1 = description.tag1;
    state_->tag2 = description.tag2;
    state_->transform = description.transform;
    ComPtr<IDWriteRenderingParams> params;
    block->GetTextRenderingParams(params.put());
    // A block without parameters leaves null here, which replaces those set before.
    state_->rendering_params = params;
}

void DrawRecorder::PushAxisAlignedClip(const D2D1_RECT_F* rect, D2D1_ANTIALIAS_MODE mode) {
    Command c;
    c.op = Op::PushClip;
    c.rect = *rect;
    c.has_rect = true;
    c.mode = static_cast<uint32_t>(mode);
    // The two rectangles err in opposite directions. Under the identity at scale 1, a clip from 10
    // to 20 may touch pixels 9 to 21 (box) but surely leaves 11 to 19 whole (whole). Drawing
    // bounds are cut by the first, opaque covers by the second.
    PixelRect box = box_of(*rect, 0);
    D2D1_RECT_F upright{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                        std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    PixelRect whole = inside_of(upright);
    Hasher h;
    h.add(state_->nest());
    h.add(Op::PushClip);
    h.add(state_->transform);
    h.add(*rect);
    h.add(mode);
    record(std::move(c), {});
    state_->boxes.push_back(box);
    state_->nesting.push_back(h.value);
    state_->whole.push_back(whole);
}

void DrawRecorder::PopAxisAlignedClip() {
    Command c;
    c.op = Op::PopClip;
    record(std::move(c), {});
    pop_state();
}

// begin_frame and end_frame bracket a recording; a painter's own BeginDraw and EndDraw neither
// start nor finish it.
void DrawRecorder::BeginDraw() {}
HRESULT DrawRecorder::EndDraw(D2D1_TAG* tag1, D2D1_TAG* tag2) {
    GetTags(tag1, tag2);
    return S_OK;
}
D2D1_PIXEL_FORMAT* DrawRecorder::GetPixelFormat(D2D1_PIXEL_FORMAT* format) const {
    *format = {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED};
    // A structure result travels through space the caller provides, and the same pointer is
    // returned; GetSize and GetPixelSize do likewise.
    return format;
}
// Ignored: the scale is fixed by begin_frame for the whole frame, and a scale of 1.5 reads back as
// 144 DPI.
void DrawRecorder::SetDpi(FLOAT, FLOAT) {}
void DrawRecorder::GetDpi(FLOAT* dpi_x, FLOAT* dpi_y) const {
    *dpi_x = 96 * scale_;
    *dpi_y = 96 * scale_;
}
// In device-independent units: a surface 600 pixels wide at scale 1.5 is 400 wide.
D2D1_SIZE_F* DrawRecorder::GetSize(D2D1_SIZE_F* size) const {
    const PixelRect& s = state_->surface;
    *size = {static_cast<float>(s.right - s.left) / scale_, static_cast<float>(s.bottom - s.top) / scale_};
    return size;
}
// Clamped at zero before the cast, as a negative width would wrap to a huge unsigned number.
D2D1_SIZE_U* DrawRecorder::GetPixelSize(D2D1_SIZE_U* size) const {
    const PixelRect& s = state_->surface;
    *size = {static_cast<UINT32>(std::max(s.right - s.left, 0)), static_cast<UINT32>(std::max(s.bottom - s.top, 0))};
    return size;
}
UINT32 DrawRecorder::GetMaximumBitmapSize() const { return resources_->GetMaximumBitmapSize(); }
BOOL DrawRecorder::IsSupported(const D2D1_RENDER_TARGET_PROPERTIES* properties) const {
    return resources_->IsSupported(properties);
}

} // namespace orlu

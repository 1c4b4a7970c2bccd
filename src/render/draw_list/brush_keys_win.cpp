// The draw list's brush keys: a brush's state copied at each command (the painters set one
// brush anew between commands), hashed, and put back for a replay. UI thread only.
#include <vector>

#include "render/draw_list/keys_win.h"

namespace orlu::draw_list {

namespace {

uint64_t stops_hash(ID2D1GradientStopCollection* stops) {
    Hasher h;
    if (!stops) return 0;
    UINT32 count = stops->GetGradientStopCount();
    std::vector<D2D1_GRADIENT_STOP> list(count);
    if (count) stops->GetGradientStops(list.data(), count);
    h.add(count);
    if (count) h.bytes(list.data(), list.size() * sizeof(D2D1_GRADIENT_STOP));
    h.add(stops->GetColorInterpolationGamma());
    h.add(stops->GetExtendMode());
    return h.value;
}

} // namespace

BrushState capture_brush(ID2D1Brush* brush) {
    BrushState state;
    if (!brush) return state;
    brush->AddRef();
    state.brush = ComPtr<ID2D1Brush>::adopt(brush);
    state.opacity = brush->GetOpacity();
    brush->GetTransform(&state.transform);
    ComPtr<ID2D1SolidColorBrush> solid;
    ComPtr<ID2D1LinearGradientBrush> linear;
    ComPtr<ID2D1RadialGradientBrush> radial;
    ComPtr<ID2D1BitmapBrush> bitmap;
    if (SUCCEEDED(state.brush.query(solid))) {
        state.kind = BrushKind::Solid;
        state.colour = solid->GetColor();
    } else if (SUCCEEDED(state.brush.query(linear))) {
        state.kind = BrushKind::Linear;
        state.a = linear->GetStartPoint();
        state.b = linear->GetEndPoint();
        ComPtr<ID2D1GradientStopCollection> stops;
        linear->GetGradientStopCollection(stops.put());
        state.content = stops_hash(stops.get());
    } else if (SUCCEEDED(state.brush.query(radial))) {
        state.kind = BrushKind::Radial;
        state.a = radial->GetCenter();
        state.b = radial->GetGradientOriginOffset();
        state.radius_x = radial->GetRadiusX();
        state.radius_y = radial->GetRadiusY();
        ComPtr<ID2D1GradientStopCollection> stops;
        radial->GetGradientStopCollection(stops.put());
        state.content = stops_hash(stops.get());
    } else if (SUCCEEDED(state.brush.query(bitmap))) {
        state.kind = BrushKind::Bitmap;
        ComPtr<ID2D1Bitmap> image;
        bitmap->GetBitmap(image.put());
        // A bitmap's pixels never change after it is made, so the object stands for them.
        Hasher h;
        h.add(image.get());
        h.add(bitmap->GetExtendModeX());
        h.add(bitmap->GetExtendModeY());
        h.add(bitmap->GetInterpolationMode());
        state.content = h.value;
    } else {
        state.kind = BrushKind::Other;
    }
    return state;
}

void hash_brush(Hasher& h, const BrushState& state) {
    h.add(state.kind);
    if (state.kind == BrushKind::None) return;
    h.add(state.brush.get() && state.kind == BrushKind::Other ? static_cast<const void*>(state.brush.get()) : nullptr);
    h.add(state.opacity);
    h.add(state.transform);
    h.add(state.colour);
    h.add(state.a);
    h.add(state.b);
    h.add(state.radius_x);
    h.add(state.radius_y);
    h.add(state.content);
}

void restore_brush(const BrushState& state) {
    ID2D1Brush* brush = state.brush.get();
    if (!brush) return;
    brush->SetOpacity(state.opacity);
    brush->SetTransform(&state.transform);
    switch (state.kind) {
    case BrushKind::Solid: {
        ComPtr<ID2D1SolidColorBrush> solid;
        if (SUCCEEDED(state.brush.query(solid))) solid->SetColor(&state.colour);
        break;
    }
    case BrushKind::Linear: {
        ComPtr<ID2D1LinearGradientBrush> linear;
        if (SUCCEEDED(state.brush.query(linear))) {
            linear->SetStartPoint(state.a);
            linear->SetEndPoint(state.b);
        }
        break;
    }
    case BrushKind::Radial: {
        ComPtr<ID2D1RadialGradientBrush> radial;
        if (SUCCEEDED(state.brush.query(radial))) {
            radial->SetCenter(state.a);
            radial->SetGradientOriginOffset(state.b);
            radial->SetRadiusX(state.radius_x);
            radial->SetRadiusY(state.radius_y);
        }
        break;
    }
    default: break;
    }
}

} // namespace orlu::draw_list

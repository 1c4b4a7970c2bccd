// The clip that is pushed under the identity matrix.
// UI thread only, between BeginDraw and EndDraw.
#include "render/clip_win.h"

#include <algorithm>

namespace orlu {

void push_clip(ID2D1RenderTarget* target, const D2D1_RECT_F& rect, D2D1_ANTIALIAS_MODE mode) {
    D2D1_MATRIX_3X2_F m{};
    target->GetTransform(&m);
    D2D1_RECT_F mapped{0, 0, 0, 0};
    if (rect.left < rect.right && rect.top < rect.bottom) {
        const D2D1_POINT_2F corners[] = {
            {rect.left, rect.top}, {rect.right, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.bottom}};
        mapped = {1e30f, 1e30f, -1e30f, -1e30f};
        for (const D2D1_POINT_2F& p : corners) {
            float x = p.x * m._11 + p.y * m._21 + m._31;
            float y = p.x * m._12 + p.y * m._22 + m._32;
            mapped = {std::min(mapped.left, x), std::min(mapped.top, y), std::max(mapped.right, x),
                      std::max(mapped.bottom, y)};
        }
    }
    constexpr D2D1_MATRIX_3X2_F IDENTITY{1, 0, 0, 1, 0, 0};
    target->SetTransform(&IDENTITY);
    target->PushAxisAlignedClip(&mapped, mode);
    target->SetTransform(&m);
}

} // namespace orlu

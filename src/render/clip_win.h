#pragma once
// Axis-aligned clips that land where the target's transform puts them, under Wine as on
// Windows.
// UI thread only, between BeginDraw and EndDraw.
#include <d2d1.h>

namespace orlu {

// Pushes a clip to `rect`, given in the units of the target's transform as it stands: the
// rectangle is mapped through that transform by hand and pushed under the identity matrix,
// and the transform is then put back. Wine's Direct2D moves a clip pushed under a translation
// by the translation times the target's scale less one, which at display scales other than 1
// cut a page's lists and texts on one side and let them past the other. Under a transform
// that turns or skews, the clip is the bounds of the mapped rectangle; an empty rectangle
// clips everything. Popped as any clip is, with PopAxisAlignedClip.
void push_clip(ID2D1RenderTarget* target, const D2D1_RECT_F& rect, D2D1_ANTIALIAS_MODE mode);

} // namespace orlu

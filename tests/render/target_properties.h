#pragma once
// The render target properties the pixel tests and the frame benchmarks draw with: a software
// target of premultiplied BGRA at `scale` times 96 DPI, as the island's own is under Wine.
#include <d2d1.h>

namespace orlu {

inline D2D1_RENDER_TARGET_PROPERTIES software_target_properties(float scale) {
    return {D2D1_RENDER_TARGET_TYPE_SOFTWARE,
            {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
            96 * scale,
            96 * scale,
            D2D1_RENDER_TARGET_USAGE_NONE,
            D2D1_FEATURE_LEVEL_DEFAULT};
}

} // namespace orlu

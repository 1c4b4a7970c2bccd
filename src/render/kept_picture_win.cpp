#include "render/kept_picture_win.h"

namespace orlu {
namespace {

constexpr D2D1_MATRIX_3X2_F IDENTITY{1, 0, 0, 1, 0, 0};

} // namespace

std::optional<std::vector<PixelRect>> changed_parts(const DrawRecorder& recorder, const PixelRect& within,
                                                    std::vector<PixelRect> also) {
    std::optional<std::vector<PixelRect>> changed =
        changed_boxes(recorder.kept_keys(), recorder.keys(), KEPT_PICTURE_MAX_EDITS);
    if (!changed) return std::nullopt;
    for (const PixelRect& part : also)
        if (part.right > part.left && part.bottom > part.top) changed->push_back(part);
    return merge_boxes(std::move(*changed), within, KEPT_PICTURE_MAX_PARTS, KEPT_PICTURE_JOIN_SLACK);
}

void redraw_parts(ID2D1RenderTarget* target, const DrawRecorder& recorder, std::span<const PixelRect> parts,
                  float scale, const std::function<void(const PixelRect&)>& clear) {
    for (const PixelRect& part : parts) {
        target->SetTransform(&IDENTITY);
        D2D1_RECT_F clip{static_cast<float>(part.left) / scale, static_cast<float>(part.top) / scale,
                         static_cast<float>(part.right) / scale, static_cast<float>(part.bottom) / scale};
        target->PushAxisAlignedClip(&clip, D2D1_ANTIALIAS_MODE_ALIASED);
        clear(part);
        recorder.replay(target, part);
        target->SetTransform(&IDENTITY);
        target->PopAxisAlignedClip();
    }
}

} // namespace orlu

#include "render/shell_image_win.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlu {
namespace {

TEST(ShellImage, AllZeroAlphaMeansOpaqueNotInvisible) {
    // 2 × 2 BGRA with a padded stride of 12 bytes; the padding is never touched.
    std::vector<uint8_t> no_alpha = {10, 20, 30, 0, 40, 50, 60, 0, 7, 7, 7, 7,
                                     70, 80, 90, 0, 1,  2,  3,  0, 7, 7, 7, 7};
    make_opaque_when_alpha_is_empty(no_alpha.data(), 2, 2, 12);
    for (size_t i : {3u, 7u, 15u, 19u}) EXPECT_EQ(no_alpha[i], 255) << i;
    EXPECT_EQ(no_alpha[11], 7);
    EXPECT_EQ(no_alpha[0], 10);

    // One pixel with alpha: the image has a real alpha channel and keeps it.
    std::vector<uint8_t> with_alpha = {10, 20, 30, 0, 40, 50, 60, 128};
    make_opaque_when_alpha_is_empty(with_alpha.data(), 2, 1, 8);
    EXPECT_EQ(with_alpha[3], 0);
    EXPECT_EQ(with_alpha[7], 128);
}

TEST(ShellImage, ANameTheShellCannotParseGivesNoImage) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_FALSE(load_shell_image("Z:\\no\\such\\file-for-orlu.png", 48).has_value());
}

} // namespace
} // namespace orlu

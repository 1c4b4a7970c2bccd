#pragma once
// Straight (not premultiplied) RGBA floats, as brushes take them.
namespace orlu {

struct Colour {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
    bool operator==(const Colour&) const = default;
    Colour with_alpha(float alpha) const { return {r, g, b, alpha}; }
};

inline constexpr Colour rgb255(int r, int g, int b, float a = 1) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

inline constexpr Colour WHITE{1, 1, 1, 1};
inline constexpr Colour BLACK{0, 0, 0, 1};

} // namespace orlu

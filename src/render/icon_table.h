#pragma once
// The table of vector icons. Every path is stroked 2 grid units wide with round caps and
// joins; a filled path is also filled, under its stroke.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace orlu {

enum class Fill : bool { Stroked, Filled };

struct IconPath {
    std::string_view data; // SVG path syntax on a 24 x 24 grid
    Fill fill;
};

struct IconEntry {
    std::string_view key; // exact, case-sensitive
    std::span<const IconPath> paths;
};

inline constexpr size_t ICON_COUNT = 46;
inline constexpr float ICON_GRID = 24.0f;

extern const std::array<IconEntry, ICON_COUNT> ICON_TABLE;

} // namespace orlu

// The island's pictograms: 46 drawings on a 24-unit grid, y downwards, in the order the
// icon map is built. Keys are Segoe Fluent Icons code points written as UTF-8 (so a page
// that names a glyph of that font gets the drawing instead) or names of our own.
#include "render/icon_table.h"

namespace orlu {

namespace {
constexpr IconPath ICON_0[] = {
    {"M9 18V5l12-2v13", Fill::Stroked},
    {"M9 18a3 3 0 1 1-6 0a3 3 0 1 1 6 0", Fill::Stroked},
    {"M21 16a3 3 0 1 1-6 0a3 3 0 1 1 6 0", Fill::Stroked},
};
constexpr IconPath ICON_1[] = {
    {"M9 18V5l12-2v13", Fill::Stroked},
    {"M9 18a3 3 0 1 1-6 0a3 3 0 1 1 6 0", Fill::Stroked},
    {"M21 16a3 3 0 1 1-6 0a3 3 0 1 1 6 0", Fill::Stroked},
};
constexpr IconPath ICON_2[] = {
    {"M10 2h4", Fill::Stroked},
    {"M12 14l3-3", Fill::Stroked},
    {"M20 14a8 8 0 1 1-16 0a8 8 0 1 1 16 0", Fill::Stroked},
};
constexpr IconPath ICON_3[] = {
    {"M12 2.7c2.9 3.4 6 6.9 6 11.3a6 6 0 0 1-12 0c0-4.4 3.1-7.9 6-11.3z", Fill::Stroked},
};
constexpr IconPath ICON_4[] = {
    {"M22 12h-6l-2 3h-4l-2-3H2", Fill::Stroked},
    {"M5.45 5.11L2 12v6a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2v-6l-3.45-6.89A2 2 0 0 0 16.76 4H7.24a2 2 0 0 0-1.79 1.11z", Fill::Stroked},
};
constexpr IconPath ICON_5[] = {
    {"M3 17l2 2 4-4", Fill::Stroked},
    {"M3 7l2 2 4-4", Fill::Stroked},
    {"M13 6h8", Fill::Stroked},
    {"M13 12h8", Fill::Stroked},
    {"M13 18h8", Fill::Stroked},
};
constexpr IconPath ICON_6[] = {
    {"M20 7h-9", Fill::Stroked},
    {"M14 17H5", Fill::Stroked},
    {"M20 17a3 3 0 1 1-6 0a3 3 0 1 1 6 0", Fill::Stroked},
    {"M10 7a3 3 0 1 1-6 0a3 3 0 1 1 6 0", Fill::Stroked},
};
constexpr IconPath ICON_7[] = {
    {"M15 18l-6-6 6-6", Fill::Stroked},
};
constexpr IconPath ICON_8[] = {
    {"M9 18l6-6-6-6", Fill::Stroked},
};
constexpr IconPath ICON_9[] = {
    {"M7 4.5v15a1 1 0 0 0 1.5.86l12-7.5a1 1 0 0 0 0-1.72l-12-7.5A1 1 0 0 0 7 4.5z", Fill::Filled},
};
constexpr IconPath ICON_10[] = {
    {"M6 4h4v16H6z", Fill::Filled},
    {"M14 4h4v16h-4z", Fill::Filled},
};
constexpr IconPath ICON_11[] = {
    {"M21 15a2 2 0 0 1-2 2H7l-4 4V5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2z", Fill::Stroked},
    {"M8 8h8", Fill::Stroked},
    {"M8 12h5", Fill::Stroked},
};
constexpr IconPath ICON_12[] = {
    {"M21 15a2 2 0 0 1-2 2H7l-4 4V5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2z", Fill::Filled},
};
constexpr IconPath ICON_13[] = {
    {"M2 18h1.4c1.3 0 2.5-.6 3.3-1.7l6.1-8.6c.7-1.1 2-1.7 3.3-1.7H22", Fill::Stroked},
    {"M18 2l4 4-4 4", Fill::Stroked},
    {"M2 6h1.9c1.5 0 2.9.9 3.6 2.2", Fill::Stroked},
    {"M22 18h-5.9c-1.3 0-2.6-.7-3.3-1.8l-.5-.8", Fill::Stroked},
    {"M18 14l4 4-4 4", Fill::Stroked},
};
constexpr IconPath ICON_14[] = {
    {"M11 5L6 9H2v6h4l5 4V5z", Fill::Stroked},
    {"M22 9l-6 6", Fill::Stroked},
    {"M16 9l6 6", Fill::Stroked},
};
constexpr IconPath ICON_15[] = {
    {"M11 5L6 9H2v6h4l5 4V5z", Fill::Stroked},
};
constexpr IconPath ICON_16[] = {
    {"M11 5L6 9H2v6h4l5 4V5z", Fill::Stroked},
    {"M15.5 8.5a5 5 0 0 1 0 7", Fill::Stroked},
};
constexpr IconPath ICON_17[] = {
    {"M11 5L6 9H2v6h4l5 4V5z", Fill::Stroked},
    {"M15.5 8.5a5 5 0 0 1 0 7", Fill::Stroked},
    {"M19 5a10 10 0 0 1 0 14", Fill::Stroked},
};
constexpr IconPath ICON_18[] = {
    {"M17 3a2.85 2.85 0 1 1 4 4L7.5 20.5 2 22l1.5-5.5z", Fill::Stroked},
    {"M15 5l4 4", Fill::Stroked},
};
constexpr IconPath ICON_19[] = {
    {"M14.5 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V7.5z", Fill::Stroked},
    {"M14 2v6h6", Fill::Stroked},
    {"M8 13h8", Fill::Stroked},
    {"M8 17h5", Fill::Stroked},
};
constexpr IconPath ICON_20[] = {
    {"M4 17l6-6-6-6", Fill::Stroked},
    {"M12 19h8", Fill::Stroked},
};
constexpr IconPath ICON_21[] = {
    {"M19 11a8 8 0 1 1-16 0a8 8 0 1 1 16 0", Fill::Stroked},
    {"M21 21l-4.3-4.3", Fill::Stroked},
};
constexpr IconPath ICON_22[] = {
    {"M22 12a10 10 0 1 1-20 0a10 10 0 1 1 20 0", Fill::Stroked},
    {"M12 2a14.5 14.5 0 0 0 0 20a14.5 14.5 0 0 0 0-20", Fill::Stroked},
    {"M2 12h20", Fill::Stroked},
};
constexpr IconPath ICON_23[] = {
    {"M16 21v-2a4 4 0 0 0-4-4H6a4 4 0 0 0-4 4v2", Fill::Stroked},
    {"M13 7a4 4 0 1 1-8 0a4 4 0 1 1 8 0", Fill::Stroked},
    {"M22 21v-2a4 4 0 0 0-3-3.87", Fill::Stroked},
    {"M16 3.13a4 4 0 0 1 0 7.75", Fill::Stroked},
};
constexpr IconPath ICON_24[] = {
    {"M14.7 6.3a1 1 0 0 0 0 1.4l1.6 1.6a1 1 0 0 0 1.4 0l3.77-3.77a6 6 0 0 1-7.94 7.94l-6.91 6.91a2.12 2.12 0 0 1-3-3l6.91-6.91a6 6 0 0 1 7.94-7.94z", Fill::Stroked},
};
constexpr IconPath ICON_25[] = {
    {"M10.3 3.9L1.8 18a2 2 0 0 0 1.7 3h17a2 2 0 0 0 1.7-3L13.7 3.9a2 2 0 0 0-3.4 0z", Fill::Stroked},
    {"M12 9v4", Fill::Stroked},
    {"M12 17h.01", Fill::Stroked},
};
constexpr IconPath ICON_26[] = {
    {"M12 3l1.9 5.8a2 2 0 0 0 1.3 1.3L21 12l-5.8 1.9a2 2 0 0 0-1.3 1.3L12 21l-1.9-5.8a2 2 0 0 0-1.3-1.3L3 12l5.8-1.9a2 2 0 0 0 1.3-1.3z", Fill::Stroked},
};
constexpr IconPath ICON_27[] = {
    {"M20 6L9 17l-5-5", Fill::Stroked},
};
constexpr IconPath ICON_28[] = {
    {"M18 6L6 18", Fill::Stroked},
    {"M6 6l12 12", Fill::Stroked},
};
constexpr IconPath ICON_29[] = {
    {"M12 5v14", Fill::Stroked},
    {"M5 12h14", Fill::Stroked},
};
constexpr IconPath ICON_30[] = {
    {"M9 10l-5 5 5 5", Fill::Stroked},
    {"M20 4v7a4 4 0 0 1-4 4H4", Fill::Stroked},
};
constexpr IconPath ICON_31[] = {
    {"M3 12a9 9 0 1 0 9-9a9.75 9.75 0 0 0-6.74 2.74L3 8", Fill::Stroked},
    {"M3 3v5h5", Fill::Stroked},
};
constexpr IconPath ICON_32[] = {
    {"M5 4.8v14.4a.8.8 0 0 0 1.25.66l10.3-7.2a.8.8 0 0 0 0-1.32L6.25 4.14A.8.8 0 0 0 5 4.8z", Fill::Filled},
    {"M20 5v14", Fill::Stroked},
};
constexpr IconPath ICON_33[] = {
    {"M9 14L4 9l5-5", Fill::Stroked},
    {"M4 9h10.5a5.5 5.5 0 0 1 0 11H11", Fill::Stroked},
};
constexpr IconPath ICON_34[] = {
    {"M6 8a6 6 0 0 1 12 0c0 7 3 9 3 9H3s3-2 3-9", Fill::Stroked},
    {"M10.3 21a1.94 1.94 0 0 0 3.4 0", Fill::Stroked},
};
constexpr IconPath ICON_35[] = {
    {"M16 12a4 4 0 1 1-8 0a4 4 0 1 1 8 0", Fill::Stroked},
    {"M12 2v2", Fill::Stroked},
    {"M12 20v2", Fill::Stroked},
    {"M4.93 4.93l1.41 1.41", Fill::Stroked},
    {"M17.66 17.66l1.41 1.41", Fill::Stroked},
    {"M2 12h2", Fill::Stroked},
    {"M20 12h2", Fill::Stroked},
    {"M6.34 17.66l-1.41 1.41", Fill::Stroked},
    {"M19.07 4.93l-1.41 1.41", Fill::Stroked},
};
constexpr IconPath ICON_36[] = {
    {"M9 18v-6H5l7-7 7 7h-4v6H9z", Fill::Stroked},
    {"M9 21h6", Fill::Stroked},
};
constexpr IconPath ICON_37[] = {
    {"M20 5H4a2 2 0 0 0-2 2v10a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2V7a2 2 0 0 0-2-2z", Fill::Stroked},
    {"M6 9h.01", Fill::Stroked},
    {"M10 9h.01", Fill::Stroked},
    {"M14 9h.01", Fill::Stroked},
    {"M18 9h.01", Fill::Stroked},
    {"M6 13h.01", Fill::Stroked},
    {"M18 13h.01", Fill::Stroked},
    {"M9 13h6", Fill::Stroked},
};
constexpr IconPath ICON_38[] = {
    {"M15 21v-8a1 1 0 0 0-1-1h-4a1 1 0 0 0-1 1v8", Fill::Stroked},
    {"M3 10a2 2 0 0 1 .7-1.5l7-6a2 2 0 0 1 2.6 0l7 6A2 2 0 0 1 21 10v9a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z", Fill::Stroked},
};
constexpr IconPath ICON_39[] = {
    {"M12 20h.01", Fill::Stroked},
    {"M2 8.8a15 15 0 0 1 20 0", Fill::Stroked},
    {"M5 12.9a10 10 0 0 1 14 0", Fill::Stroked},
    {"M8.5 16.4a5 5 0 0 1 7 0", Fill::Stroked},
};
constexpr IconPath ICON_40[] = {
    {"M12 20h.01", Fill::Stroked},
    {"M8.5 16.4a5 5 0 0 1 7 0", Fill::Stroked},
    {"M5 12.9a10 10 0 0 1 4.2-2.5", Fill::Stroked},
    {"M19 12.9a10 10 0 0 0-2-1.5", Fill::Stroked},
    {"M2 8.8a15 15 0 0 1 4.2-2.8", Fill::Stroked},
    {"M22 8.8a15 15 0 0 0-11.3-3.8", Fill::Stroked},
    {"M2 2l20 20", Fill::Stroked},
};
constexpr IconPath ICON_41[] = {
    {"M7 7l10 10-5 5V2l5 5L7 17", Fill::Stroked},
};
constexpr IconPath ICON_42[] = {
    {"M16 16h6v6h-6z", Fill::Stroked},
    {"M2 16h6v6H2z", Fill::Stroked},
    {"M9 2h6v6H9z", Fill::Stroked},
    {"M5 16v-3a1 1 0 0 1 1-1h12a1 1 0 0 1 1 1v3", Fill::Stroked},
    {"M12 12V8", Fill::Stroked},
};
constexpr IconPath ICON_43[] = {
    {"M6 4h12a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2z", Fill::Stroked},
    {"M9 9h6v6H9z", Fill::Stroked},
    {"M15 2v2", Fill::Stroked},
    {"M9 2v2", Fill::Stroked},
    {"M15 20v2", Fill::Stroked},
    {"M9 20v2", Fill::Stroked},
    {"M2 15h2", Fill::Stroked},
    {"M2 9h2", Fill::Stroked},
    {"M20 15h2", Fill::Stroked},
    {"M20 9h2", Fill::Stroked},
};
constexpr IconPath ICON_44[] = {
    {"M3 14h3a2 2 0 0 1 2 2v3a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-7a9 9 0 0 1 18 0v7a2 2 0 0 1-2 2h-1a2 2 0 0 1-2-2v-3a2 2 0 0 1 2-2h3", Fill::Stroked},
};
constexpr IconPath ICON_45[] = {
    {"M6 8a6 6 0 0 1 12 0c0 7 3 9 3 9H3s3-2 3-9", Fill::Stroked},
    {"M10.3 21a1.94 1.94 0 0 0 3.4 0", Fill::Stroked},
    {"M2 2l20 20", Fill::Stroked},
};
} // namespace

const std::array<IconEntry, ICON_COUNT> ICON_TABLE = {{
    {"\uE8D6", ICON_0}, // U+E8D6
    {"\uEC4F", ICON_1}, // U+EC4F
    {"\uE916", ICON_2}, // U+E916
    {"\uEB42", ICON_3}, // U+EB42
    {"\uE8B7", ICON_4}, // U+E8B7
    {"\uE9D5", ICON_5}, // U+E9D5
    {"\uE713", ICON_6}, // U+E713
    {"\uE76B", ICON_7}, // U+E76B
    {"\uE76C", ICON_8}, // U+E76C
    {"\uE768", ICON_9}, // U+E768
    {"\uE769", ICON_10}, // U+E769
    {"\uE90A", ICON_11}, // U+E90A
    {"\uE7E7", ICON_12}, // U+E7E7
    {"\uE8B1", ICON_13}, // U+E8B1
    {"\uE74F", ICON_14}, // U+E74F
    {"\uE993", ICON_15}, // U+E993
    {"\uE994", ICON_16}, // U+E994
    {"\uE995", ICON_17}, // U+E995
    {"\uE70F", ICON_18}, // U+E70F
    {"\uE8A5", ICON_19}, // U+E8A5
    {"\uE756", ICON_20}, // U+E756
    {"\uE721", ICON_21}, // U+E721
    {"\uE774", ICON_22}, // U+E774
    {"\uE716", ICON_23}, // U+E716
    {"\uE90F", ICON_24}, // U+E90F
    {"\uE7BA", ICON_25}, // U+E7BA
    {"\uE9F5", ICON_26}, // U+E9F5
    {"\uE73E", ICON_27}, // U+E73E
    {"\uE711", ICON_28}, // U+E711
    {"\uE710", ICON_29}, // U+E710
    {"\uE751", ICON_30}, // U+E751
    {"\uE72C", ICON_31}, // U+E72C
    {"\uE893", ICON_32}, // U+E893
    {"\uE7A7", ICON_33}, // U+E7A7
    {"\uEA8F", ICON_34}, // U+EA8F
    {"hud-sun", ICON_35}, // hud-sun
    {"hud-caps", ICON_36}, // hud-caps
    {"hud-kbd", ICON_37}, // hud-kbd
    {"i-home", ICON_38}, // i-home
    {"i-wifi", ICON_39}, // i-wifi
    {"i-wifi-off", ICON_40}, // i-wifi-off
    {"i-bt", ICON_41}, // i-bt
    {"i-ether", ICON_42}, // i-ether
    {"i-cpu", ICON_43}, // i-cpu
    {"hud-head", ICON_44}, // hud-head
    {"\uE7ED", ICON_45}, // U+E7ED
}};

} // namespace orlu

#include "island/placement.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(Placement, ScaleAndSurfaceSizeRoundUp) {
    struct Case {
        uint32_t dpi;
        IslandSize size;
        PixelSize surface;
    };
    const Case cases[] = {
        {144, IslandSize::Large, {956, 468}},  // 1.5 × 1.18 = 1.77: 955.8 and 467.28 rounded up
        {96, IslandSize::Compact, {465, 228}}, // 0.86
        {96, IslandSize::Normal, {540, 264}},
        {120, IslandSize::Normal, {675, 330}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(surface_pixel_size(island_scale(c.dpi, c.size)), c.surface) << c.dpi << " dpi";
    }
    EXPECT_FLOAT_EQ(island_scale(144, IslandSize::Large), 1.77f);
}

TEST(Placement, SurfaceIsCentredOnTheTopEdge) {
    EXPECT_EQ(surface_origin({0, 0, 1920, 1080}, 540), (PixelPoint{690, 0}));
    EXPECT_EQ(surface_origin({-1920, 0, 0, 1080}, 541), (PixelPoint{-1920 + (1920 - 541) / 2, 0}));
    EXPECT_EQ(surface_origin({1920, -200, 3200, 824}, 956), (PixelPoint{1920 + 162, -200}));
    // Narrower than the surface: the surface hangs over both sides equally (truncated).
    EXPECT_EQ(surface_origin({0, 0, 500, 400}, 541), (PixelPoint{-20, 0}));
}

MonitorEntry monitor(const char* name, int left, int top, bool primary) {
    MonitorEntry entry;
    entry.device_name = name;
    entry.rect = {left, top, left + 1000, top + 800};
    entry.primary = primary;
    return entry;
}

TEST(Placement, MonitorsSortByLeftThenTop) {
    std::vector<MonitorEntry> monitors = {monitor("C", 1000, 0, false), monitor("B", 0, 800, false),
                                          monitor("A", 0, 0, true), monitor("D", 1000, 0, false)};
    sort_monitors(monitors);
    std::string order;
    for (const auto& entry : monitors) order += entry.device_name;
    EXPECT_EQ(order, "ABCD") << "equal keys keep their enumeration order";
}

TEST(Placement, FindMonitorByNameElsePrimaryElseFirst) {
    std::vector<MonitorEntry> monitors = {monitor("\\\\.\\DISPLAY2", -1000, 0, false),
                                          monitor("\\\\.\\DISPLAY1", 0, 0, true)};
    EXPECT_EQ(find_monitor(monitors, "\\\\.\\DISPLAY2")->device_name, "\\\\.\\DISPLAY2");
    EXPECT_EQ(find_monitor(monitors, "")->device_name, "\\\\.\\DISPLAY1");
    EXPECT_EQ(find_monitor(monitors, "\\\\.\\display2")->device_name, "\\\\.\\DISPLAY1") << "case matters";
    EXPECT_EQ(find_monitor(monitors, "\\\\.\\DISPLAY9")->device_name, "\\\\.\\DISPLAY1");
    monitors[1].primary = false;
    EXPECT_EQ(find_monitor(monitors, "")->device_name, "\\\\.\\DISPLAY2");
    EXPECT_FALSE(find_monitor({}, "").has_value());
}

} // namespace
} // namespace orlu

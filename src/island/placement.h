#pragma once
// Where the island's surface goes: the monitor the "monitor" setting names (else the
// primary), the scale from that monitor's DPI and the "size" setting, and the surface
// centred on the monitor's top edge. The Windows side lists the monitors and applies this.
#include "core/setting_options.h"
#include "render/island_types.h" // the island surface

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orlu {

struct MonitorRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct MonitorEntry {
    std::string device_name; // for example \\.\DISPLAY1
    uintptr_t handle = 0;    // the HMONITOR
    MonitorRect rect;        // in virtual-screen pixels
    uint32_t dpi = 96;
    bool primary = false;
};

inline constexpr float REFERENCE_DPI = 96;

// By the "size" setting (IslandSize): compact, normal, large.
inline constexpr float SIZE_FACTORS[3] = {0.86f, 1.0f, 1.18f};

// Sorted by (left, top); equal keys keep their enumeration order.
void sort_monitors(std::vector<MonitorEntry>& monitors);

// The entry whose device name equals `name` byte for byte; else the first primary; else
// the first; none when there is no monitor.
std::optional<MonitorEntry> find_monitor(std::span<const MonitorEntry> monitors, const std::string& name);

// Device pixels per island unit.
float island_scale(uint32_t dpi, IslandSize size);

struct PixelSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};
// The surface in device pixels: 540 × 264 units times the scale, rounded up.
PixelSize surface_pixel_size(float scale);

struct PixelPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PixelPoint&) const = default;
};
// The surface's top-left: centred horizontally on the monitor, touching its top edge.
PixelPoint surface_origin(const MonitorRect& monitor, int32_t surface_width);

} // namespace orlu

#include "island/placement.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>

namespace orlu {

void sort_monitors(std::vector<MonitorEntry>& monitors) {
    std::ranges::stable_sort(monitors, [](const MonitorEntry& a, const MonitorEntry& b) {
        if (a.rect.left != b.rect.left) return a.rect.left < b.rect.left;
        return a.rect.top < b.rect.top;
    });
}

std::optional<MonitorEntry> find_monitor(std::span<const MonitorEntry> monitors, const std::string& name) {
    if (!name.empty()) {
        for (const auto& monitor : monitors)
            if (monitor.device_name == name) return monitor;
    }
    for (const auto& monitor : monitors)
        if (monitor.primary) return monitor;
    if (!monitors.empty()) return monitors.front();
    return std::nullopt;
}

float island_scale(uint32_t dpi, IslandSize size) {
    size_t index = std::min<size_t>(static_cast<size_t>(size), 2);
    return (static_cast<float>(dpi) / REFERENCE_DPI) * SIZE_FACTORS[index];
}

PixelSize surface_pixel_size(float scale) {
    return {saturating_cast<int32_t>(std::ceil(ISLAND_SURFACE_WIDTH * scale)),
            saturating_cast<int32_t>(std::ceil(ISLAND_SURFACE_HEIGHT * scale))};
}

PixelPoint surface_origin(const MonitorRect& monitor, int32_t surface_width) {
    int64_t spare = static_cast<int64_t>(monitor.right) - monitor.left - surface_width;
    return {static_cast<int32_t>(monitor.left + spare / 2), monitor.top}; // division truncates toward zero
}

} // namespace orlu

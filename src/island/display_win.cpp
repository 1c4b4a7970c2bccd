// Monitors, placement and the layered surface: the island's surface is a 32-bit DIB
// section in a memory DC, centred on the top edge of the chosen monitor at that monitor's
// DPI; each frame then shows only the part the island occupies.
// UI thread only.
#include "island/app.h"

#include "platform/win_error.h"
#include "platform/win_strings.h"

#include <shellscalingapi.h>

namespace orlu {
namespace {

// GetDpiForMonitor lives in shcore.dll, which the build does not link; it is looked up once.
uint32_t effective_dpi(HMONITOR monitor) {
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    static const auto get_dpi = [] {
        HMODULE shcore = LoadLibraryW(L"shcore.dll");
        return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    UINT dpi_x = 96, dpi_y = 96;
    if (!get_dpi || FAILED(get_dpi(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))) return 96;
    return dpi_x;
}

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* monitors = reinterpret_cast<std::vector<MonitorEntry>*>(data);
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE; // skipped, the enumeration goes on
    MonitorEntry entry;
    entry.device_name = to_utf8(std::wstring_view(info.szDevice, wcsnlen(info.szDevice, std::size(info.szDevice))));
    entry.handle = reinterpret_cast<uintptr_t>(monitor);
    entry.rect = {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
    entry.dpi = effective_dpi(monitor);
    entry.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    monitors->push_back(std::move(entry));
    return TRUE;
}

Result<void> resize_surface(LayeredSurface& surface, PixelSize size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP dib = CreateDIBSection(surface.memory_dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!dib) return last_error();
    SelectObject(surface.memory_dc, dib);
    DeleteObject(surface.dib);
    surface.dib = dib;
    surface.pixels = pixels;
    surface.size = size;
    return Ok{};
}

ComPtr<IDXGIOutput> find_dxgi_output(uintptr_t monitor) {
    ComPtr<IDXGIFactory1> factory;
    if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), factory.put_void())) || !factory) return nullptr;
    for (UINT a = 0;; ++a) {
        ComPtr<IDXGIAdapter1> adapter;
        if (FAILED(factory->EnumAdapters1(a, adapter.put())) || !adapter) return nullptr;
        for (UINT o = 0;; ++o) {
            ComPtr<IDXGIOutput> output;
            if (FAILED(adapter->EnumOutputs(o, output.put())) || !output) break;
            DXGI_OUTPUT_DESC desc{};
            if (FAILED(output->GetDesc(&desc))) continue;
            if (reinterpret_cast<uintptr_t>(desc.Monitor) == monitor) return output;
        }
    }
}

} // namespace

std::vector<MonitorEntry> list_monitors() {
    std::vector<MonitorEntry> monitors;
    EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&monitors));
    sort_monitors(monitors);
    return monitors;
}

Result<void> place_window(App& app) {
    auto monitors = list_monitors();
    auto monitor = find_monitor(monitors, app.settings.monitor);
    if (!monitor) return Ok{};

    float scale = island_scale(monitor->dpi, app.settings.size);
    app.dpi_scale = scale;
    PixelSize size = surface_pixel_size(scale);
    if (!(size == app.surface.size)) TRY(resize_surface(app.surface, size));
    app.render_target->SetDpi(96.0f * scale, 96.0f * scale);

    app.surface_origin = surface_origin(monitor->rect, size.width);
    SetWindowPos(app.hwnd, HWND_TOPMOST, app.surface_origin.x, app.surface_origin.y, size.width, size.height,
                 SWP_NOACTIVATE);
    app.dxgi_output = find_dxgi_output(monitor->handle);
    app.monitor = std::move(monitor);
    return Ok{};
}

void relayout(App& app) {
    (void)place_window(app);
    redraw_whole(app);
}

} // namespace orlu

// settings_least_winbench [hwnd|dc|wic] [TEXTS] [PAINTS] [own-factory]
// The least a settings window costs in memory under this Wine. A first Direct2D DC target is
// drawn once, as the island's is when its settings open; then a plain 840 × 660 window gets a
// target of its own from the same factory (or, with "own-factory", from a factory of its
// own): "hwnd" an HWND render target, "dc" a DC render target bound to a DIB of the window's
// size, "wic" a WIC bitmap render target whose pixels are copied to the window. TEXTS lines
// of DirectWrite text (40 by default) are drawn PAINTS times (1 by default); then the target,
// the window and the window's own factory are released. Prints the process's resident
// memory (MB) before the window, while it is open and after it closed, each after two
// seconds of messages: what a window of this kind holds that is not ours.
#include <windows.h>

#include <d2d1.h>
#include <dwrite.h>
#include <psapi.h>
#include <wincodec.h>

#include <cstdio>
#include <string>

#include "render/draw_win.h"
#include "winbench.h"

using namespace orlu;

namespace {

constexpr int WIDTH = 840, HEIGHT = 660;

double resident_mb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return -1;
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

void pump_for(DWORD ms) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

void draw_texts(ID2D1RenderTarget* target, IDWriteTextFormat* format, ID2D1SolidColorBrush* brush, int texts) {
    target->BeginDraw();
    target->Clear(D2D1::ColorF(0.1f, 0.1f, 0.12f, 1));
    for (int i = 0; i < texts; ++i) {
        std::wstring line = L"Setting number " + std::to_wstring(i) + L" shows its value " + std::to_wstring(7 * i);
        float y = 10 + static_cast<float>(i % 40) * 16;
        target->DrawText(line.c_str(), static_cast<UINT32>(line.size()), format, {260, y, 820, y + 16}, brush);
    }
    target->EndDraw();
}

struct Dib {
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

Dib create_dib(int width, int height) {
    Dib dib;
    HDC screen = GetDC(nullptr);
    dib.memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    dib.bitmap = CreateDIBSection(dib.memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    dib.old = SelectObject(dib.memory, dib.bitmap);
    return dib;
}

void release_dib(Dib& dib) {
    if (!dib.memory) return;
    SelectObject(dib.memory, dib.old);
    DeleteObject(dib.bitmap);
    DeleteDC(dib.memory);
    dib = {};
}

ID2D1DCRenderTarget* create_dc_target(ID2D1Factory* factory, const Dib& dib, int width, int height) {
    auto properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_SOFTWARE, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
    ID2D1DCRenderTarget* target = nullptr;
    if (FAILED(factory->CreateDCRenderTarget(&properties, &target)) || !target) return nullptr;
    RECT whole{0, 0, width, height};
    target->BindDC(dib.memory, &whole);
    return target;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring kind = argc > 1 ? argv[1] : L"hwnd";
    int texts = argc > 2 ? _wtoi(argv[2]) : 40;
    int paints = argc > 3 ? _wtoi(argv[3]) : 1;
    bool own_factory = argc > 4;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bench::load_asset_fonts();
    ID2D1Factory* factory = nullptr;
    D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                      reinterpret_cast<void**>(&factory));
    IDWriteFactory* dwrite = nullptr;
    DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), reinterpret_cast<IUnknown**>(&dwrite));
    IWICImagingFactory* wic = nullptr;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                     reinterpret_cast<void**>(&wic));
    if (!factory || !dwrite || !wic) return 1;
    Dib island_dib = create_dib(540, 264);
    ID2D1DCRenderTarget* island = create_dc_target(factory, island_dib, 540, 264);
    if (!island) return 1;
    island->BeginDraw();
    island->Clear(D2D1::ColorF(0, 0, 0, 1));
    island->EndDraw();
    pump_for(2000);
    std::printf("before %.1f\n", resident_mb());

    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"OrluSettingsLeast";
    RegisterClassW(&window_class);
    HWND window = CreateWindowExW(0, window_class.lpszClassName, L"least", WS_POPUP | WS_VISIBLE, 100, 100, WIDTH,
                                  HEIGHT, nullptr, nullptr, window_class.hInstance, nullptr);
    auto format = create_text_format(dwrite, "Segoe UI Variable Text", 13.5f, 400, 0, false);
    if (!window || format.is_error()) return 1;
    ID2D1Factory* window_factory = factory;
    if (own_factory)
        D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                          reinterpret_cast<void**>(&window_factory));
    ID2D1RenderTarget* target = nullptr;
    Dib dib;
    IWICBitmap* picture = nullptr;
    if (kind == L"dc") {
        dib = create_dib(WIDTH, HEIGHT);
        target = create_dc_target(window_factory, dib, WIDTH, HEIGHT);
    } else if (kind == L"wic") {
        wic->CreateBitmap(WIDTH, HEIGHT, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad, &picture);
        auto properties = D2D1::RenderTargetProperties(
            D2D1_RENDER_TARGET_TYPE_SOFTWARE, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
        if (picture) window_factory->CreateWicBitmapRenderTarget(picture, &properties, &target);
    } else {
        auto properties = D2D1::RenderTargetProperties(
            D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
        ID2D1HwndRenderTarget* made = nullptr;
        window_factory->CreateHwndRenderTarget(
            properties, D2D1::HwndRenderTargetProperties(window, D2D1::SizeU(WIDTH, HEIGHT)), &made);
        target = made;
    }
    if (!target) return 1;
    ID2D1SolidColorBrush* brush = nullptr;
    target->CreateSolidColorBrush(D2D1::ColorF(1, 1, 1, 1), &brush);
    for (int i = 0; i < paints; ++i) {
        draw_texts(target, format.value().get(), brush, texts);
        if (dib.memory) {
            HDC window_dc = GetDC(window);
            BitBlt(window_dc, 0, 0, WIDTH, HEIGHT, dib.memory, 0, 0, SRCCOPY);
            ReleaseDC(window, window_dc);
        }
    }
    pump_for(2000);
    std::printf("open %.1f\n", resident_mb());

    brush->Release();
    target->Release();
    if (picture) picture->Release();
    release_dib(dib);
    if (window_factory != factory) window_factory->Release();
    DestroyWindow(window);
    pump_for(2000);
    std::printf("closed %.1f\n", resident_mb());
    std::fflush(stdout);
    return 0;
}

// The App's construction, its cell and its teardown.
// UI thread only. Workers started here get clones of the shared records and the receiving
// ends of their channels, never the App.
#include "island/app.h"
#include "island/agent_island.h"

#include "core/env.h"
#include "island/frame_pacing.h"
#include "core/jalali.h"
#include "island/island_timers.h"
#include "island/island_window.h"
#include "island/music_actions.h"
#include "island/start_failure.h"
#include "core/log.h"
#include "island/tools_win.h"
#include "island/tray.h"
#include "core/text.h"
#include "tools/data_files.h"
#include "platform/thread_name_win.h"
#include "platform/win_error.h"

#include <string>
#include <thread>

namespace orlu {
namespace {

// GDI objects the App created and has not deleted, and Direct2D factory references still
// held after the teardown released everything: the debug count of leaked_resource_count.
int live_gdi_objects = 0;
int leaked_after_drop = 0;

// The cell drops an App still in it at thread exit, through the full teardown.
struct AppCellHolder {
    BorrowCell<App> cell;
    ~AppCellHolder() {
        if (auto app = cell.take()) drop_app(std::move(app));
    }
};

thread_local AppCellHolder app_cell_holder;

WorkerNotify post_to(HWND window, UINT message) {
    return [window, message] { PostMessageW(window, message, 0, 0); };
}

// A worker thread that cannot be started is a broken invariant: std::thread throws, and
// nothing catches it, so the process ends.
template <typename Body> void start_worker(Body&& body) { std::thread(std::forward<Body>(body)).detach(); }

Result<ComPtr<ID2D1Factory>> create_d2d_factory() {
    ComPtr<ID2D1Factory> factory;
    HRESULT hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                   factory.put_void());
    return check_interface(hr, std::move(factory));
}

Result<ComPtr<ID2D1DCRenderTarget>> create_dc_render_target(ID2D1Factory* factory) {
    // Software unless ORLU_HW allows the hardware: a DC target on a layered window reads its
    // pixels back every frame, which the software rasteriser does without a copy.
    bool hardware = env_var("ORLU_HW").has_value();
    D2D1_RENDER_TARGET_PROPERTIES properties =
        D2D1::RenderTargetProperties(hardware ? D2D1_RENDER_TARGET_TYPE_DEFAULT : D2D1_RENDER_TARGET_TYPE_SOFTWARE,
                                     D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED),
                                     96.0f, 96.0f);
    ComPtr<ID2D1DCRenderTarget> target;
    HRESULT hr = factory->CreateDCRenderTarget(&properties, target.put());
    auto made = TRY(check_interface(hr, std::move(target)));
    made->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    return made;
}

Result<ComPtr<ID2D1SolidColorBrush>> create_brush(ID2D1RenderTarget* target) {
    ComPtr<ID2D1SolidColorBrush> brush;
    HRESULT hr = target->CreateSolidColorBrush(D2D1::ColorF(1, 1, 1, 1), brush.put());
    return check_interface(hr, std::move(brush));
}

Result<ComPtr<ID2D1StrokeStyle>> create_round_stroke(ID2D1Factory* factory) {
    auto properties = D2D1::StrokeStyleProperties(D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND,
                                                  D2D1_LINE_JOIN_ROUND);
    ComPtr<ID2D1StrokeStyle> stroke;
    HRESULT hr = factory->CreateStrokeStyle(&properties, nullptr, 0, stroke.put());
    return check_interface(hr, std::move(stroke));
}

Result<ComPtr<IDWriteFactory>> create_dwrite_factory() {
    ComPtr<IDWriteFactory> factory;
    HRESULT hr = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                     reinterpret_cast<IUnknown**>(factory.put()));
    return check_interface(hr, std::move(factory));
}

Result<void> create_initial_surface(LayeredSurface& surface) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!memory) return last_error();
    ++live_gdi_objects;
    surface.memory_dc = memory;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!dib) return last_error();
    ++live_gdi_objects;
    surface.dib = dib;
    surface.pixels = pixels;
    surface.size = {1, 1};
    surface.previous_bitmap = SelectObject(memory, dib);
    return Ok{};
}

void free_surface(LayeredSurface& surface) {
    if (surface.memory_dc && surface.previous_bitmap) SelectObject(surface.memory_dc, surface.previous_bitmap);
    if (surface.dib && DeleteObject(surface.dib)) --live_gdi_objects;
    if (surface.memory_dc && DeleteDC(surface.memory_dc)) --live_gdi_objects;
    surface = {};
}

void fill_tray_icon(App& app) {
    NOTIFYICONDATAW& icon = app.tray_icon;
    icon.cbSize = sizeof(NOTIFYICONDATAW);
    icon.hWnd = app.hwnd;
    icon.uID = 1;
    icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon.uCallbackMessage = MSG_TRAY_CALLBACK;
    icon.hIcon = load_app_icon(GetSystemMetrics(SM_CXSMICON));
    tray_tooltip(icon.szTip);
}

} // namespace

BorrowCell<App>& app_cell() { return app_cell_holder.cell; }

int leaked_resource_count() { return live_gdi_objects + leaked_after_drop; }

HICON load_app_icon(int size) {
    auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (!icon) icon = LoadIconW(nullptr, IDI_APPLICATION);
    return icon;
}

// Without Direct2D (a broken display driver) the island cannot draw at all: the start-up
// error then says which step failed, with its code.
template <typename T> Result<T> drawing_step(Result<T> made, std::string_view step) {
    if (made.is_ok()) return made;
    return drawing_step_failure(step, made.release_error());
}

Result<std::unique_ptr<App>> build_app(HWND window, const Settings& settings) {
    auto app = std::make_unique<App>();
    app->hwnd = window;
    app->settings = settings;
    refresh_agent_hooks(*app);

    // Any failure from here returns after the App's owners release what was made so far.
    app->d2d_factory = TRY(drawing_step(create_d2d_factory(), "start Direct2D"));
    app->render_target = TRY(drawing_step(create_dc_render_target(app->d2d_factory.get()), "make its Direct2D render target"));
    app->brush = TRY(drawing_step(create_brush(app->render_target.get()), "make its Direct2D brushes"));
    app->second_brush = TRY(drawing_step(create_brush(app->render_target.get()), "make its Direct2D brushes"));
    app->stroke_style = TRY(drawing_step(create_round_stroke(app->d2d_factory.get()), "make its Direct2D stroke style"));
    app->dwrite_factory = TRY(drawing_step(create_dwrite_factory(), "start DirectWrite"));
    app->renderer = TRY(drawing_step(
        create_island_renderer(app->d2d_factory.get(), app->dwrite_factory.get(), app->render_target.get()),
        "make its fonts, brushes and icons"));
    if (auto made = create_initial_surface(app->surface); made.is_error()) {
        free_surface(app->surface);
        return made.release_error();
    }

    app->now_playing = std::make_shared<SharedNowPlaying>();
    auto [media_sender, media_receiver] = make_channel<MediaCommand>();
    app->media_commands = std::move(media_sender);
    start_worker([shared = app->now_playing, notify = post_to(window, MSG_MEDIA_CHANGED),
                  receiver = std::move(media_receiver)]() mutable {
        name_this_thread(L"media watcher");
        watch_now_playing(std::move(shared), std::move(notify), std::move(receiver), create_media_sessions(),
                          env_var("ORLU_FAKE_MEDIA"));
    });

    app->lyrics = std::make_shared<SharedLyrics>();
    auto [lyrics_sender, lyrics_receiver] = make_channel<LyricsRequest>();
    app->lyrics_requests = std::move(lyrics_sender);
    start_worker([shared = app->lyrics, notify = post_to(window, MSG_MEDIA_CHANGED),
                  receiver = std::move(lyrics_receiver)]() mutable {
        name_this_thread(L"lyrics");
        run_lyrics_worker(std::move(shared), std::move(notify), std::move(receiver));
    });

    app->audio = create_audio_endpoint(window, {MSG_VOLUME_CHANGED, MSG_AUDIO_DEVICE_CHANGED});
    refresh_volume_state(*app);

    fill_tray_icon(*app);
    Shell_NotifyIconW(NIM_ADD, &app->tray_icon);

    Instant now = MonoClock::now();
    app->started_at = now;
    app->compact_changed_at = now;
    app->level_clock = now;
    app->session_picked_at = now; // an agent page shown first fades its session in
    app->blink_rng = GetTickCount() | 1u;

    app->notifications = std::make_shared<NotificationInbox>();
    app->notify_apps = load_notify_apps();
    app->status = std::make_shared<SharedStatus>();
    app->calendar = std::make_shared<CalendarStore>();
    app->taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");

    app->pages = visible_pages(settings.pages_off,
                               app->codex_found ? CodexPage::Allowed : CodexPage::OnlyWhenForced, {});
    sample_system_stats(app->stats);
    std::string today = today_iso_date();
    app->focus = load_focus_day(today);
    app->water = load_water_day(today, now);
    load_tools(*app);
    LocalTime local = current_clock().local_now();
    CivilDate jalali = gregorian_to_jalali(local.year, local.month, local.day);
    app->calendar_month = MonthRequest{jalali.year, jalali.month};
    app->calendar_day = static_cast<uint8_t>(jalali.day);
    app->calendar_today = jalali;
    app->ask_answer_changed_at = now;

    app->springs = initial_fixed_springs(settings.lyrics ? LyricsView::Shown : LyricsView::Hidden);
    float width = initial_compact_width(*app);
    app->springs[SPRING_COMPACT_WIDTH] = {width, 0, width, 300, 0.8f};

    if (auto placed = place_window(*app); placed.is_error()) {
        drop_app(std::move(app)); // removes the tray icon too
        return placed.release_error();
    }
    SetTimer(window, TIMER_BLINK, FIRST_BLINK_DELAY_MS, nullptr);
    return app;
}

void install_app(std::unique_ptr<App> app) {
    auto previous = app_cell().install(std::move(app));
    if (previous) {
        // The old App goes completely before the new one serves any message.
        auto fresh = app_cell().take();
        drop_app(std::move(previous));
        app_cell().install(std::move(fresh));
    }
}

std::unique_ptr<App> take_app() { return app_cell().take(); }

void drop_app(std::unique_ptr<App> app) {
    if (!app) return;
    save_tools_at_exit(*app);

    // 1. Release the hook children still waiting for an answer: an empty answer lets them
    //    exit at once instead of waiting out their own time-out.
    size_t children = waiting_children(app->sessions).size();
    release_waiting_children(*app);
    write_event_log("drop_app children=" + std::to_string(children));

    // 2. Hotkeys.
    for (int id = 1; id <= 4; ++id) UnregisterHotKey(app->hwnd, id);
    write_event_log("drop_app hotkeys");

    // 3. Tray icon.
    Shell_NotifyIconW(NIM_DELETE, &app->tray_icon);
    // The system's own icon is shared and must not be destroyed.
    HICON icon = app->tray_icon.hIcon;
    if (icon && icon != LoadIconW(nullptr, IDI_APPLICATION)) DestroyIcon(icon);
    write_event_log("drop_app tray");

    // 4. The layered surface.
    free_surface(app->surface);
    write_event_log("drop_app surface");

    // 5. Everything else: the drawing resources (the factory last, so that what it still
    //    owes shows as references left), the DXGI output, the channel senders (which ends
    //    the media, lyrics, status and calendar workers) and the shared records.
    app->shelf_thumbnails.clear();
    app->renderer.reset();
    app->render_target.reset();
    app->brush.reset();
    app->second_brush.reset();
    app->stroke_style.reset();
    app->dwrite_factory.reset();
    app->dxgi_output.reset();
    leaked_after_drop = 0;
    if (ID2D1Factory* factory = app->d2d_factory.detach()) leaked_after_drop += static_cast<int>(factory->Release());
    app->media_commands.reset();
    app->lyrics_requests.reset();
    app->status_requests.reset();
    app->month_requests.reset();
    app.reset();
    write_event_log("drop_app resources leaked=" + std::to_string(leaked_resource_count()));
}

} // namespace orlu

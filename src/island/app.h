#pragma once
// The App: the UI thread's one application record. build_app makes it, install_app moves
// it into the thread's cell, every message handler and every frame borrows it there
// (with_app), and drop_app releases it when the island window is destroyed. Workers never
// touch it; they share only the mutex-guarded records and the channel ends it holds.
// UI thread only.
#include <windows.h>

#include <d2d1.h>
#include <dwrite.h>
#include <dxgi.h>
#include <shellapi.h>

#include "agents/agent_sessions.h"
#include "agents/usage_limits.h"
#include "core/borrow_cell.h"
#include "core/jalali.h"
#include "core/channel.h"
#include "core/clock.h"
#include "island/card_arming.h"
#include "island/frame_pacing.h"
#include "island/island_state.h"
#include "island/music_frame_win.h"
#include "island/notices.h"
#include "island/placement.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/springs.h"
#include "core/user_clicks.h"
#include "render/hit_target.h"
#include "render/hud.h"
#include "render/island_frame.h"
#include "feeds/lyrics.h"
#include "feeds/audio_endpoint_win.h"
#include "feeds/media.h"
#include "feeds/notif.h"
#include "feeds/notif_apps.h"
#include "feeds/status.h"
#include "feeds/sysinfo.h"
#include "platform/com_ptr.h"
#include "tools/calendar.h"
#include "tools/day_records.h"
#include "tools/quick_reply.h"
#include "tools/ocr.h"
#include "tools/tools_state.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orlu {

// Private messages to the island window.
inline constexpr UINT MSG_TRAY_CALLBACK = WM_APP + 1;
inline constexpr UINT MSG_MEDIA_CHANGED = WM_APP + 2;
inline constexpr UINT MSG_NOTIFICATIONS_CHANGED = WM_APP + 44;
inline constexpr UINT MSG_STATUS_CHANGED = WM_APP + 46;
inline constexpr UINT MSG_CALENDAR_READY = WM_APP + 47;

inline constexpr ULONG_PTR COPYDATA_ANSWER = 0x4F524C52; // "ORLR"

// The memory DC and the 32-bit top-down DIB section behind the layered window.
struct LayeredSurface {
    HDC memory_dc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ previous_bitmap = nullptr; // selected before the DIB, put back at the end
    void* pixels = nullptr;
    PixelSize size;
};

// The portable part (settings, springs, the island's states, pages) is IslandState.
// What wakes the keyboard poll while the Caps Lock and language HUDs are on: key strokes
// seen as raw input (also while other programs have the keyboard), a change of foreground
// window and the shell's language notice; the 120 ms timer only where raw input cannot
// be had.
struct KeyboardWatch {
    bool on = false;
    bool raw_input = false;      // registered as a keyboard sink
    uint8_t settle_looks = 0;    // looks TIMER_KEYS_SETTLE has still to take after a key
    HWINEVENTHOOK foreground = nullptr;
    UINT shell_message = 0;      // "SHELLHOOK", while this window is a shell hook window
};

struct App : IslandState {
    // Windows and shell objects
    HWND hwnd = nullptr;
    NOTIFYICONDATAW tray_icon{};
    UINT taskbar_created = 0;
    LayeredSurface surface;
    ComPtr<IDXGIOutput> dxgi_output;
    std::optional<MonitorEntry> monitor;
    PixelPoint surface_origin;
    PixelPoint surface_offset; // where the window's part of the surface starts
    PixelSize window_size;
    float dpi_scale = 1.0f;
    HWND previous_foreground = nullptr;
    // When the island last took the keyboard, until its first loss after that, and whether
    // it is to take it back from that loss (keyboard_lost_to_remapping, island_actions.h).
    std::optional<Instant> keyboard_taken_at;
    bool keyboard_retake_pending = false;
    UserClicks user_clicks; // the user's own press, which a click that needs the user ends
    UserTyping user_typing; // whether typed units came from the user's own keys

    // Animation and frame loop
    bool animating = false;
    int frame_timer_period = 0; // 0 off, 15 or 33 ms
    // When the last frame's content next changes by the clock alone (frame_pacing.h): a frame
    // timer tick before then draws nothing.
    NextChange next_change;
    // The Water glass's waves run on a clock of their own that moves only while the level does.
    float water_wave_seconds = 0;
    std::optional<Instant> water_waves_moved;
    std::optional<Instant> frame_timer_armed_at;
    // When TIMER_CARET is armed for: the next blink of the Ask box's or the note's caret.
    std::optional<Instant> caret_timer_due;
    // When the one-second tick next comes (island_timers.h), and the delay it was last armed with.
    std::optional<Instant> tick_due;
    uint32_t tick_armed_ms = 0;
    std::optional<Instant> last_frame;
    int hud_poll_frames = 0;
    Instant started_at{};
    Instant compact_changed_at{};
    std::optional<Instant> blink_started;
    uint32_t blink_rng = 1;
    Instant level_clock{};
    uint64_t tick_count = 0;

    // Island state
    bool water_due = false;
    uint8_t agent_status = 4; // 0 needs you … 3 ready, 4 none
    HudSlot hud;                // the shown HUD (hud_win.cpp)
    KeyboardSeen keyboard_seen; // Caps Lock and layout at the last keyboard poll
    KeyboardWatch keyboard_watch; // what wakes that poll (hud_win.cpp)

    // Drawing resources
    ComPtr<ID2D1Factory> d2d_factory;
    ComPtr<ID2D1DCRenderTarget> render_target;
    ComPtr<ID2D1SolidColorBrush> brush;
    ComPtr<ID2D1SolidColorBrush> second_brush;
    ComPtr<ID2D1StrokeStyle> stroke_style;
    ComPtr<IDWriteFactory> dwrite_factory;
    D2D1_MATRIX_3X2_F transform{1, 0, 0, 1, 0, 0};
    // The frame painter's brushes, text styles and icon map (render/island_frame.h).
    std::shared_ptr<IslandRenderer> renderer;

    // Workers and shared records
    std::shared_ptr<SharedNowPlaying> now_playing;
    Sender<MediaCommand> media_commands;
    NowPlaying media; // the UI thread's copy
    MusicFrame music; // the cover's brushes and accent, the shown track, the audio level
    std::shared_ptr<SharedLyrics> lyrics;
    Sender<LyricsRequest> lyrics_requests;
    std::shared_ptr<SharedStatus> status;
    Sender<StatusRequest> status_requests;
    std::shared_ptr<CalendarStore> calendar;
    Sender<MonthRequest> month_requests;
    std::shared_ptr<NotificationInbox> notifications;

    // Notifications: the queue and the banner on show (island/notices.h), the banner's
    // bitmap, the per-app list, and the Bluetooth devices already warned of a low battery.
    BannerState banners;
    ComPtr<ID2D1Bitmap> banner_icon;
    std::vector<NotifyApp> notify_apps;
    std::vector<std::string> warned_devices;

    // Audio
    AudioEndpoint audio;
    float volume_level = 0;
    bool volume_muted = false;

    // System, power and the day's records
    SystemStats stats;
    BatteryState::Kind power_source = BatteryState::Kind::NoBattery; // written only by the power broadcast
    uint8_t battery_warned = 0;
    bool brightness_seen = false;
    FocusTimer focus;
    WaterDay water;

    // The Jalali month the Calendar page shows (its worker is asked for it and the next),
    // its selected day, the date the page saw last and the direction of its month slide.
    MonthRequest calendar_month;
    uint8_t calendar_day = 1;
    CivilDate calendar_today;
    float month_slide_direction = 1;

    // The Ask page: the box, the high surrogate of the text inputs waiting for its low half,
    // the last copy, the lookups' shared record, and the answer the page showed last.
    std::string ask_input;
    std::optional<uint16_t> pending_surrogate;
    std::optional<Instant> ask_copied_at;
    std::shared_ptr<AskWebState> ask_web = std::make_shared<AskWebState>();
    std::string ask_shown_answer;
    Instant ask_answer_changed_at{};
    bool ask_answer_drawn = false; // the last frame drew an answer card (its click area)

    // The shelf, clipboard history, note and to-do list (tools/tools_state.h), and the
    // shelf's thumbnails by path (no bitmap: the shell gave none, not asked again).
    ToolsState tools;
    // The screen-text capture's outcome, filled by its worker (tools/ocr.h).
    std::shared_ptr<OcrResultSlot> ocr_result = std::make_shared<OcrResultSlot>();
    std::unordered_map<std::string, ComPtr<ID2D1Bitmap>> shelf_thumbnails;

    // What the page bodies drew in the current frame, for the hit test (island/page_bodies.h),
    // and the page they drew it for: a click after a page turn, before the next frame, must
    // not find the old page's areas.
    std::optional<PageKind> areas_page;
    std::vector<HotArea> page_areas;
    std::vector<SessionDotArea> session_dots;
    std::vector<HotArea> ask_examples;

    // Agents
    bool codex_found = false;
    bool claude_hooks_seen = false; // a hook of ours in Claude Code's settings
    std::vector<AgentSession> sessions;
    std::optional<std::string> selected_session;
    Instant session_picked_at{}; // the shown session was picked or answered
    CardArming card_arming;      // the card in front, and from when its buttons take clicks
    std::optional<FrontCard> reply_card; // the card whose reply box has the keyboard
    std::vector<std::string> session_dot_ids; // the session of each dot in session_dots
    UsageLimits usage_limits{};
    std::vector<LimitWarning> limit_warnings;
    std::string reply_text;
    std::optional<wchar_t> reply_surrogate;
    std::vector<Instant> buddy_pokes;
    std::optional<Instant> buddy_dizzy_at;
};

// ---- the cell (app_win.cpp) ----

BorrowCell<App>& app_cell();

// Borrows the App for one handler; a message that finds the cell empty or borrowed is
// dropped (the neutral result, nothing done).
template <typename Handler> bool with_app(Handler&& handler) { return app_cell().with(handler); }
template <typename Handler, typename Result> Result with_app(Handler&& handler, Result neutral) {
    return app_cell().with(handler, neutral);
}

Result<std::unique_ptr<App>> build_app(HWND window, const Settings& settings);
// Drops an App already present, then stores the new one.
void install_app(std::unique_ptr<App> app);
// Takes the App out of the cell (WM_DESTROY); nothing when it is empty or borrowed.
std::unique_ptr<App> take_app();
// The teardown in its fixed order: waiting hook children, hotkeys, tray icon, surface,
// then every other resource and the channels (which ends the workers).
void drop_app(std::unique_ptr<App> app);

// The program's icon at size × size, else the system's application icon, else none.
HICON load_app_icon(int size);

// Resources the App made and has not released yet (GDI objects and the Direct2D factory's
// outstanding references), as counted by drop_app: 0 after a clean teardown.
int leaked_resource_count();

// ---- the frame loop (frame_loop_win.cpp) ----

// Drains messages first; runs frames while the App animates; otherwise waits for a message.
void run_message_loop();
void start_frames(App& app);
void schedule_frame_timer(App& app);
// Renders now (what differs from the last frame drawn), arms the frame timer and starts
// frames while something moves.
void redraw(App& app);
// The same, drawing the whole island and placing its window again: for a window that
// something else moved or sized (placed on its monitor, given back by the capture overlay).
void redraw_whole(App& app);
void on_frame_timer();
void on_caret_timer();
bool any_spring_moving(const App& app);

// ---- monitors and placement (display_win.cpp) ----

std::vector<MonitorEntry> list_monitors();
Result<void> place_window(App& app);
void relayout(App& app);

} // namespace orlu

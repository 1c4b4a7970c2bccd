#pragma once
// The settings window's state while the window is open, held in the UI thread's
// SETTINGS_STATE cell: its click regions, search text, activity list, city edit, clocks,
// drawing resources and springs. The island opens the window (MSG_OPEN_SETTINGS); the
// window procedure and the painter borrow the state from the cell for one message each.
// UI thread only.
#include <windows.h>

#include <d2d1.h>
#include <dwrite.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "agents/activity_log.h"
#include "core/borrow_cell.h"
#include "core/clock.h"
#include "core/settings.h"
#include "core/springs.h"
#include "core/user_clicks.h"
#include "platform/com_ptr.h"
#include "render/draw_win.h"
#include "settings_window/settings_hits.h"
#include "settings_window/settings_pages.h"
#include "settings_window/settings_resources_win.h"

namespace orlu {

inline constexpr wchar_t SETTINGS_WINDOW_CLASS[] = L"OrluSettingsWindow";
inline constexpr UINT_PTR TIMER_SETTINGS_REFRESH = 1;
// One frame of a running animation.
inline constexpr UINT_PTR TIMER_SETTINGS_FRAME = 2;
inline constexpr UINT SETTINGS_FRAME_MS = 15;

class CachedSettingsFacts;

// The window's picture: a 32-bit top-down DIB selected into a memory DC of its own, kept
// between paints. Moves, never copies; the DC and the bitmap go with it.
class SettingsPicture {
public:
    SettingsPicture() = default;
    static std::optional<SettingsPicture> make(UINT width, UINT height);
    SettingsPicture(SettingsPicture&& other) noexcept { *this = std::move(other); }
    SettingsPicture& operator=(SettingsPicture&& other) noexcept;
    ~SettingsPicture() { release(); }
    HDC dc() const { return dc_; }
    // Premultiplied BGRA, row after row, width() × 4 bytes each.
    const uint8_t* pixels() const { return pixels_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }

private:
    void release();
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_bitmap_ = nullptr;
    const uint8_t* pixels_ = nullptr;
    UINT width_ = 0;
    UINT height_ = 0;
};

// What the last paint showed of what the clock and the outside facts drive, for the
// one-second refresh to compare with: the page's rows and where each drawn row lies, and
// the header's clock and status.
struct SettingsShown {
    bool valid = false;
    std::shared_ptr<const std::vector<SettingsSection>> sections;
    // What the shown rows were built from when that alone decides them (the Activity page:
    // its records, the language, the day and the search), else empty: the same key gives
    // the same rows, which are then neither built again nor compared.
    std::string rows_key;
    std::vector<std::optional<Rect>> row_boxes; // window DIPs, by row counted over the sections
    std::string header;
    float header_height = 0;
};

struct SettingsWindowState {
    std::vector<SettingsHit> hits;
    std::string search;
    std::vector<ActivityRecord> activity;
    uint64_t activity_generation = 0; // counts the readings of `activity`
    // The day's figures over `activity`, and the generation and day they were counted for.
    ActivityStats activity_figures;
    std::string figures_key;
    std::optional<std::string> city_edit;
    Instant page_shown_at{};
    Instant opened_at{};
    std::optional<Instant> last_paint;
    std::optional<Instant> poke_at;
    // The island's factory when there is an island: under Wine each factory holds a device
    // of its own, about 140 MB of the graphics driver's memory.
    ComPtr<ID2D1Factory> d2d_factory;
    ComPtr<IDWriteFactory> dwrite_factory;
    // The window's picture, kept between paints so that a paint draws only what the update
    // region needs and copies that part to the window. Made at the client's size; dropped
    // with the resources below when the size changes or the device is lost.
    SettingsPicture picture;
    // Device resources: dropped when the device is lost and made again at the next paint.
    // A DC target bound to the picture once: it keeps its pixels between paints. (Under
    // Wine a WIC bitmap target holds some 80 MB of the driver's memory that its release
    // does not give back; a DC target about 20 MB.)
    ComPtr<ID2D1DCRenderTarget> render_target;
    ComPtr<ID2D1SolidColorBrush> brush;
    std::array<ComPtr<ID2D1RadialGradientBrush>, 4> glows;
    ComPtr<ID2D1StrokeStyle> stroke_style;
    ComPtr<IDWriteTextFormat> badge_format;
    SettingsFormats formats_en;
    SettingsFormats formats_fa;
    SpringMap springs;
    // Where each spring's element lies (window DIPs) as the last paint that drew it placed
    // it; a spring without one moves all of the window (the scroll, the theme).
    std::unordered_map<uint64_t, Rect> spring_areas;
    // What the last paint found still moving apart from the springs (the mascot, a caret,
    // the glow): the parts the next frame draws, or all of the window.
    std::vector<Rect> moving_areas;
    bool moving_everywhere = false;
    // When the first of them shows something new: a slow mascot asks for fewer frames than
    // a blinking caret. Springs still moving want the next frame at once.
    std::optional<Instant> next_frame_at;
    HWND hwnd = nullptr;
    size_t page = 0;
    bool pointer_inside = false;
    float pointer_x = 0;
    float pointer_y = 0;
    std::optional<wchar_t> pending_high_surrogate;
    UserClicks user_clicks; // the user's own press, which a click that needs the user ends
    float scale = 1;
    float scroll = 0;
    float content_height = 0;
    bool tracking_leave = false;
    bool search_focused = false;
    bool persian_layout = false; // the language of the last paint
    IconMap glyph_drawings; // settings_glyphs.h's drawings, made on first use
    bool icon_font = false;      // "Segoe Fluent Icons" is on this machine
    // The outside facts the pages show, each read at most once a second.
    std::shared_ptr<CachedSettingsFacts> facts;
    SettingsShown shown;
};

BorrowCell<SettingsWindowState>& settings_state_cell();
// Drops a state already there, then stores the new one.
void install_settings_state(std::unique_ptr<SettingsWindowState> state);
// Selects page min(n, 14) when the window is open.
void show_settings_page(size_t page);
// Re-reads the activity log and the theme and repaints, when the window is open.
void refresh_settings_window();
// Repaints the window when it is open, so that its agent cards show what the App holds now
// (a usage report has just arrived). Safe while the App is borrowed: the paint comes later.
void repaint_open_settings_window();
// Whether the settings window is open (its state present and not borrowed), and its window.
HWND settings_window_handle();

// Device resources for the window's current render target: brush and glows.
Result<void> create_settings_device_resources(SettingsWindowState& state);
// The picture at the client's size, its render target and the device resources.
Result<void> create_settings_render_target(SettingsWindowState& state);
// Drops the picture, its target and the device resources: made again at the next paint.
void drop_settings_render_target(SettingsWindowState& state);

// The state's own operations (the state borrowed by the caller).
void select_settings_page(SettingsWindowState& state, size_t page);
void restart_page_reveal(SettingsWindowState& state);
void set_search_query(SettingsWindowState& state, std::string text);
void repaint_settings_window(const SettingsWindowState& state);

// The live settings, copied from the App when it is free, else read from settings.txt.
Settings current_settings();
// run_command on the App when it is free; nothing otherwise.
void apply_settings_command(uint64_t code);
// Shows the preview on the island of this process (a call, not a message: the island takes
// no preview message from another program).
void run_settings_preview(uint64_t id);


LRESULT CALLBACK settings_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace orlu

#include "tools/ocr_win.h"

#include <gtest/gtest.h>


namespace orlu {
namespace {

HWND plain_window() {
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"island", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

void drain() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The memory the process has committed for its own use in MB: its private committed pages,
// as VirtualQuery walks them. The captured screen's surfaces are full-screen bitmaps, some
// 8 MB each at 1920 × 1080. The process's whole commit is no measure of what the overlay
// holds: under Wine it follows the Linux process's resident memory, which counts what Wine's
// own libraries keep or give back later (the C library's heap, the fonts' caches, the X
// window surfaces) along with the program's pages.
long committed_mb() {
    size_t committed = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
        if (region.RegionSize == 0) break;
    }
    return static_cast<long>(committed / (1024 * 1024));
}

// Counts the WM_DESTROY messages the overlay receives (none: it is kept), passing every
// message on; the first loss of the keyboard comes with a second cancel (Esc while the
// overlay is closing, as the loss of the keyboard during its closing brings).
WNDPROC overlay_proc = nullptr;
int destroy_messages = 0;
int focus_losses = 0;
LRESULT CALLBACK counting_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) ++destroy_messages;
    if (message == WM_KILLFOCUS && ++focus_losses == 1) SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    return CallWindowProcW(overlay_proc, window, message, wparam, lparam);
}
void count_destroys(HWND overlay) {
    destroy_messages = 0;
    focus_losses = 0;
    if (!overlay_proc)
        overlay_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(overlay, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&counting_proc)));
}

// Counts the times the island is given its place back (MSG_OCR_ISLAND_BACK).
WNDPROC island_proc = nullptr;
int island_backs = 0;
LRESULT CALLBACK island_counting_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == MSG_OCR_ISLAND_BACK) ++island_backs;
    return CallWindowProcW(island_proc, window, message, wparam, lparam);
}
void count_island_backs(HWND island) {
    island_backs = 0;
    island_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(island, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&island_counting_proc)));
}

LPARAM point(int x, int y) { return MAKELPARAM(x, y); }

// Out of sight while the overlay shows: hidden, or shrunk to one pixel that the overlay covers.
bool out_of_sight(HWND island, HWND overlay) {
    RECT r{};
    if (!IsWindowVisible(island)) return true;
    return GetWindowRect(island, &r) && r.right - r.left <= 1 && r.bottom - r.top <= 1 &&
           WindowFromPoint(POINT{r.left, r.top}) == overlay;
}

// Back as it stood before the capture: shown, in its place and at its size.
bool back_in_place(HWND island) {
    RECT r{};
    return IsWindowVisible(island) && GetWindowRect(island, &r) && r.left == 0 && r.top == 0 && r.right == 20 &&
           r.bottom == 20;
}

// The overlay between captures: still a window, but one pixel at most, with no keyboard,
// never the window under the pointer, and with no taskbar or Alt+Tab entry.
bool put_away(HWND overlay) {
    RECT r{};
    return IsWindow(overlay) && GetWindowRect(overlay, &r) && r.right - r.left <= 1 && r.bottom - r.top <= 1 &&
           GetFocus() != overlay && WindowFromPoint(POINT{r.left, r.top}) != overlay &&
           (GetWindowLongPtrW(overlay, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

// Over the whole virtual screen, on top, with the keyboard.
bool brought_out(HWND overlay) {
    RECT r{};
    return IsWindowVisible(overlay) && GetWindowRect(overlay, &r) &&
           r.right - r.left == GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
           r.bottom - r.top == GetSystemMetrics(SM_CYVIRTUALSCREEN) && GetFocus() == overlay &&
           WindowFromPoint(POINT{r.left + 5, r.top + 5}) == overlay;
}

// Esc, a right click or the loss of the keyboard: the overlay closes once (the messages its
// closing sends find the state free), for good, its surfaces are freed, the island shows
// again and the keyboard goes back to the window that had it; the overlay window is kept,
// out of the way, and the next capture opens in it.
TEST(OcrOverlay, CancelClosesOnceAndBringsTheIslandBack) {
    HWND island = plain_window();
    ASSERT_NE(island, nullptr);
    HWND had_keyboard = plain_window();
    SetForegroundWindow(had_keyboard);
    count_island_backs(island);
    auto slot = std::make_shared<OcrResultSlot>();
    long before = committed_mb();
    open_ocr_overlay({island, slot, UiLanguage::English});
    HWND overlay = FindWindowW(OCR_OVERLAY_CLASS, nullptr);
    if (!overlay) GTEST_SKIP() << "no screen to capture here";
    EXPECT_TRUE(ocr_overlay_open());
    EXPECT_TRUE(brought_out(overlay));
    EXPECT_TRUE(out_of_sight(island, overlay)) << "the island leaves the screen while the overlay shows";
    EXPECT_GE(committed_mb(), before + 8) << "the screen is held in memory while the overlay shows";

    open_ocr_overlay({island, slot, UiLanguage::English});
    EXPECT_EQ(FindWindowExW(nullptr, overlay, OCR_OVERLAY_CLASS, nullptr), nullptr) << "one overlay at a time";

    count_destroys(overlay);
    SetFocus(overlay);
    SendMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 0); // its closing takes the focus away
    SendMessageW(overlay, WM_KILLFOCUS, 0, 0);
    drain();
    EXPECT_GE(focus_losses, 1);
    EXPECT_EQ(island_backs, 1) << "closed once";
    EXPECT_EQ(destroy_messages, 0) << "the overlay window is kept";
    EXPECT_TRUE(put_away(overlay));
    EXPECT_EQ(GetForegroundWindow(), had_keyboard);
    EXPECT_FALSE(ocr_overlay_open());
    EXPECT_TRUE(back_in_place(island));
    EXPECT_LE(committed_mb(), before + 2) << "the captured screen is freed with the overlay";
    EXPECT_FALSE(slot->result) << "a cancel recognises nothing";

    for (UINT cancel : {UINT(WM_RBUTTONDOWN), UINT(WM_KILLFOCUS), UINT(WM_CLOSE)}) {
        open_ocr_overlay({island, slot, UiLanguage::Persian});
        HWND again = FindWindowW(OCR_OVERLAY_CLASS, nullptr);
        ASSERT_NE(again, nullptr) << "a new capture opens after a cancel";
        EXPECT_EQ(again, overlay) << "in the kept window";
        EXPECT_TRUE(brought_out(again));
        EXPECT_TRUE(out_of_sight(island, again));
        SendMessageW(again, cancel, 0, 0);
        drain();
        EXPECT_TRUE(put_away(again));
        EXPECT_EQ(GetForegroundWindow(), had_keyboard);
        EXPECT_FALSE(ocr_overlay_open());
        EXPECT_TRUE(back_in_place(island));
    }
    EXPECT_EQ(destroy_messages, 0);
    EXPECT_LE(committed_mb(), before + 2);
    DestroyWindow(had_keyboard);
    DestroyWindow(island);
}

// When a capture ends the keyboard goes back to the window that had it; when that one has
// gone meanwhile, to the next window below that takes it, never to the island.
TEST(OcrOverlay, TheKeyboardGoesBackToTheWindowThatHadIt) {
    enum class Meanwhile { Nothing, ItGoes };
    for (Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::ItGoes}) {
        HWND island = plain_window();
        HWND other = plain_window();
        HWND had_keyboard = plain_window();
        SetForegroundWindow(had_keyboard);
        auto slot = std::make_shared<OcrResultSlot>();
        open_ocr_overlay({island, slot, UiLanguage::English});
        HWND overlay = FindWindowW(OCR_OVERLAY_CLASS, nullptr);
        if (!overlay) GTEST_SKIP() << "no screen to capture here";
        ASSERT_EQ(GetForegroundWindow(), overlay);
        SetWindowPos(island, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); // next below it
        if (meanwhile == Meanwhile::ItGoes) DestroyWindow(had_keyboard);
        SendMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 0);
        drain();
        EXPECT_EQ(GetForegroundWindow(), meanwhile == Meanwhile::Nothing ? had_keyboard : other);
        EXPECT_NE(GetFocus(), overlay);
        if (IsWindow(had_keyboard)) DestroyWindow(had_keyboard);
        DestroyWindow(other);
        DestroyWindow(island);
    }
}

// A finished drag: the overlay goes, the worker reads the selection on its own thread and
// tells the island; nothing of the screen stays behind. A drag under 8 px reads nothing.
TEST(OcrOverlay, ADragIsReadAndTheIslandTold) {
    HWND island = plain_window();
    auto slot = std::make_shared<OcrResultSlot>();
    open_ocr_overlay({island, slot, UiLanguage::English});
    HWND overlay = FindWindowW(OCR_OVERLAY_CLASS, nullptr);
    if (!overlay) GTEST_SKIP() << "no screen to capture here";
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, point(30, 30));
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, point(33, 36));
    SendMessageW(overlay, WM_LBUTTONUP, 0, point(33, 36));
    drain();
    EXPECT_TRUE(put_away(overlay));
    EXPECT_TRUE(back_in_place(island));
    Sleep(300);
    EXPECT_FALSE(slot->result) << "3 × 6 px is too small to read";

    // A real read, up and to the left. The first one also sets up what the process keeps for
    // every later read (under Wine about 1 MB, the same after any number of reads), so the
    // memory is compared across the second.
    auto read_a_drag = [&] {
        open_ocr_overlay({island, slot, UiLanguage::English});
        overlay = FindWindowW(OCR_OVERLAY_CLASS, nullptr);
        ASSERT_NE(overlay, nullptr);
        SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, point(120, 90));
        SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, point(20, 40));
        SendMessageW(overlay, WM_LBUTTONUP, 0, point(20, 40));
        MSG message{};
        bool told = false;
        for (int i = 0; i < 200 && !told; ++i) {
            told = PeekMessageW(&message, island, MSG_OCR_RESULT_READY, MSG_OCR_RESULT_READY, PM_REMOVE);
            if (!told) Sleep(25);
        }
        drain();
        EXPECT_TRUE(told);
        EXPECT_TRUE(put_away(overlay));
        std::lock_guard lock(slot->mutex);
        ASSERT_TRUE(slot->result);
        slot->result.reset();
    };
    read_a_drag();
    long before = committed_mb();
    read_a_drag();
    EXPECT_LE(committed_mb(), before + 2) << "the captured screen and the scaled selection are freed";
    DestroyWindow(island);
}

// Without a recognition engine the outcome says so, whatever becomes of the image.
TEST(OcrWorker, NoEngineIsReportedAsSuch) {
    HWND island = plain_window();
    auto slot = std::make_shared<OcrResultSlot>();
    OcrJob job;
    job.width = 8;
    job.height = 8;
    job.pixels.assign(8 * 8 * 4, 255);
    job.slot = slot;
    job.island = island;
    run_ocr(std::move(job));
    ASSERT_TRUE(slot->result);
    if (ocr_language_names() && !ocr_language_names()->empty())
        GTEST_SKIP() << "this machine has a recognition language";
    EXPECT_EQ(slot->result->kind, OcrResult::Kind::NoEngine);
    EXPECT_EQ(slot.use_count(), 1) << "the worker lets go of the slot";
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, island, MSG_OCR_RESULT_READY, MSG_OCR_RESULT_READY, PM_REMOVE));
    EXPECT_FALSE(ocr_language_names().has_value() && !ocr_language_names()->empty());
    DestroyWindow(island);
}

} // namespace
} // namespace orlu

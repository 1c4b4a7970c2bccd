#include "tools/ocr_win.h"

#include <gtest/gtest.h>
#include <psapi.h>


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

// The process's committed memory in MB: the captured screen's surfaces are full-screen
// bitmaps, some 8 MB each at 1920 × 1080.
long committed_mb() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return -1;
    return static_cast<long>(counters.PagefileUsage / (1024 * 1024));
}

// Counts the WM_DESTROY messages the overlay receives, passing every message on; the
// first one comes with a second cancel (Esc while the window is being destroyed, as the
// loss of the keyboard focus during destruction brings).
WNDPROC overlay_proc = nullptr;
int destroy_messages = 0;
LRESULT CALLBACK counting_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY && ++destroy_messages == 1) SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    return CallWindowProcW(overlay_proc, window, message, wparam, lparam);
}
void count_destroys(HWND overlay) {
    destroy_messages = 0;
    overlay_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(overlay, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&counting_proc)));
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

// Esc, a right click or the loss of the keyboard: the overlay is destroyed once (the
// messages its destruction sends find the state free), it closes for good, its surfaces
// are freed and the island shows again; a new capture opens after it.
TEST(OcrOverlay, CancelClosesOnceAndBringsTheIslandBack) {
    HWND island = plain_window();
    ASSERT_NE(island, nullptr);
    auto slot = std::make_shared<OcrResultSlot>();
    long before = committed_mb();
    open_ocr_overlay({island, slot, UiLanguage::English});
    HWND overlay = FindWindowW(OCR_OVERLAY_CLASS, nullptr);
    if (!overlay) GTEST_SKIP() << "no screen to capture here";
    EXPECT_TRUE(ocr_overlay_open());
    EXPECT_TRUE(out_of_sight(island, overlay)) << "the island leaves the screen while the overlay shows";
    EXPECT_GE(committed_mb(), before + 8) << "the screen is held in memory while the overlay shows";

    open_ocr_overlay({island, slot, UiLanguage::English});
    EXPECT_EQ(FindWindowExW(nullptr, overlay, OCR_OVERLAY_CLASS, nullptr), nullptr) << "one overlay at a time";

    count_destroys(overlay);
    SetFocus(overlay);
    SendMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 0); // its destruction takes the focus away
    SendMessageW(overlay, WM_KILLFOCUS, 0, 0);
    drain();
    EXPECT_FALSE(IsWindow(overlay));
    EXPECT_EQ(destroy_messages, 1);
    EXPECT_FALSE(ocr_overlay_open());
    EXPECT_TRUE(back_in_place(island));
    EXPECT_LE(committed_mb(), before + 2) << "the captured screen is freed with the overlay";
    EXPECT_FALSE(slot->result) << "a cancel recognises nothing";

    for (UINT cancel : {UINT(WM_RBUTTONDOWN), UINT(WM_KILLFOCUS)}) {
        open_ocr_overlay({island, slot, UiLanguage::Persian});
        HWND again = FindWindowW(OCR_OVERLAY_CLASS, nullptr);
        ASSERT_NE(again, nullptr) << "a new capture opens after a cancel";
        SendMessageW(again, cancel, 0, 0);
        drain();
        EXPECT_FALSE(IsWindow(again));
        EXPECT_FALSE(ocr_overlay_open());
        EXPECT_TRUE(back_in_place(island));
    }
    EXPECT_LE(committed_mb(), before + 2);
    DestroyWindow(island);
}

// A finished drag: the overlay goes, the worker reads the selection on its own thread and
// tells the island; nothing of the screen stays behind. A drag under 8 px reads nothing.
TEST(OcrOverlay, ADragIsReadAndTheIslandTold) {
    HWND island = plain_window();
    auto slot = std::make_shared<OcrResultSlot>();
    long before = committed_mb();
    open_ocr_overlay({island, slot, UiLanguage::English});
    HWND overlay = FindWindowW(OCR_OVERLAY_CLASS, nullptr);
    if (!overlay) GTEST_SKIP() << "no screen to capture here";
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, point(30, 30));
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, point(33, 36));
    SendMessageW(overlay, WM_LBUTTONUP, 0, point(33, 36));
    drain();
    EXPECT_FALSE(IsWindow(overlay));
    EXPECT_TRUE(back_in_place(island));
    Sleep(300);
    EXPECT_FALSE(slot->result) << "3 × 6 px is too small to read";

    open_ocr_overlay({island, slot, UiLanguage::English});
    overlay = FindWindowW(OCR_OVERLAY_CLASS, nullptr);
    ASSERT_NE(overlay, nullptr);
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, point(120, 90));
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, point(20, 40)); // up and to the left
    SendMessageW(overlay, WM_LBUTTONUP, 0, point(20, 40));
    MSG message{};
    bool told = false;
    for (int i = 0; i < 200 && !told; ++i) {
        told = PeekMessageW(&message, island, MSG_OCR_RESULT_READY, MSG_OCR_RESULT_READY, PM_REMOVE);
        if (!told) Sleep(25);
    }
    drain();
    EXPECT_TRUE(told);
    EXPECT_FALSE(IsWindow(overlay));
    std::lock_guard lock(slot->mutex);
    ASSERT_TRUE(slot->result);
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

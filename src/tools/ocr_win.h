#pragma once
// Reading the text on the screen: the capture overlay (class OrluOcrOverlay) that freezes
// the virtual screen, dims it and lets the user drag a rectangle, and the recognition
// worker that reads the rectangle with the Windows Runtime's engines and hands the outcome
// to the island (MSG_OCR_RESULT_READY). The captured pixels stay in memory and are freed
// when recognition ends; they are never written anywhere.
// The overlay: UI thread only. run_ocr: its own thread.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/ocr.h"

namespace orlu {

inline constexpr UINT MSG_OCR_RESULT_READY = WM_APP + 49;
// Sent to the island when the overlay gives it its place back, in which it is to draw
// itself whole again (while the overlay showed it kept one pixel).
inline constexpr UINT MSG_OCR_ISLAND_BACK = WM_APP + 43;
inline constexpr wchar_t OCR_OVERLAY_CLASS[] = L"OrluOcrOverlay";

struct OcrCaptureRequest {
    HWND island = nullptr; // shrunk out of sight while the overlay shows, given its place back when it closes
    std::shared_ptr<OcrResultSlot> slot;
    UiLanguage language = UiLanguage::English;
};

// Freezes the screen and opens the overlay, in the window kept from the last capture once
// there has been one; nothing when one is open already or the screen cannot be captured
// (the island is given its place back then).
void open_ocr_overlay(const OcrCaptureRequest& request);
bool ocr_overlay_open();

// One recognition: the prepared pixels (BGRA, opaque, rows without gaps), the slot and
// the island to tell.
struct OcrJob {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    std::shared_ptr<OcrResultSlot> slot;
    HWND island = nullptr;
};
void run_ocr(OcrJob job);

// The engines' largest image side less 200, or 9,800 when it cannot be read.
uint32_t ocr_image_limit();

// The display names of the languages the engines read, in the system's order; nothing when
// recognition cannot be reached. For the settings window.
std::optional<std::vector<std::string>> ocr_language_names();

} // namespace orlu

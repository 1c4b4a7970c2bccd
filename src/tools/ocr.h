#pragma once
// Reading the text in a dragged rectangle of the screen: the rules the capture overlay and
// the recognition worker follow, apart from Windows. The selection clamped to the screen,
// the scale that small selections are read at, the light-on-dark test, the choice between
// engines, the result slot the worker fills, and the notice the island shows.
// Pure; any thread (the slot is locked).
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/i18n.h"
#include "core/jalali.h"

namespace orlu {

// What one recognition gives the island: the text, or why there is none.
struct OcrResult {
    enum class Kind : uint8_t { Text, Empty, NoEngine, Failed };
    Kind kind = Kind::Failed;
    std::string text; // trimmed and never empty for Text
    // "empty", "no-engine", "failed" for the others.
    std::string_view code() const;
};

// Filled by the worker, emptied by the island; guarded by its lock.
struct OcrResultSlot {
    std::mutex mutex;
    std::optional<OcrResult> result;
};

struct ScreenSelection {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

inline constexpr int32_t OCR_MIN_SELECTION = 8;
inline constexpr uint32_t OCR_DEFAULT_LIMIT = 9800;

// The rectangle spanned by the anchor and the current point, either way round, inside
// the overlay of `width` × `height`.
ScreenSelection clamp_selection(int32_t anchor_x, int32_t anchor_y, int32_t x, int32_t y, int32_t width, int32_t height);

// The top of the size label: 30 px above the selection, or 6 px below it when the
// selection's top is within 35 px of the screen's top.
int32_t size_label_top(const ScreenSelection& selection);

// The overlay's dimmed copy of the screen: every colour byte × 40 / 100, opaque.
void dim_pixels(std::span<const uint8_t> bgra, std::span<uint8_t> out);

// 3 below 80 px high, 2 below 250, else 1; lowered when the scaled image would pass
// `limit` (the engine's largest dimension less 200).
int32_t ocr_scale(int32_t width, int32_t height, uint32_t limit);

// BGRA pixels: true when the mean level of every seventh pixel is below 110 (light text on
// a dark ground, which the engines read badly).
bool is_light_on_dark(std::span<const uint8_t> bgra);
// Inverts light-on-dark pixels; makes every pixel opaque either way.
void prepare_ocr_pixels(std::span<uint8_t> bgra);

// The letters and digits of a text (Unicode alphabetic or numeric).
size_t ocr_score(std::string_view text);
// The engines' texts in engine order: the highest score wins, the earlier engine on a tie;
// trimmed; "empty" when nothing is left.
OcrResult best_ocr_result(std::span<const std::string> texts);

// What the worker reads an image with: the Windows Runtime's engines, or a fake in tests.
class OcrReader {
public:
    virtual ~OcrReader() = default;
    // Lists the recognition engines; answers how many there are.
    virtual size_t list_engines() = 0;
    // Hands a copy of the image to the engines; false when it cannot be handed over.
    virtual bool load_image(std::span<const uint8_t> bgra, int32_t width, int32_t height) = 0;
    // Engine i's reading of the loaded image, its lines joined by "\n"; nothing when the
    // engine fails.
    virtual std::optional<std::string> recognise(size_t engine) = 0;
};

// One recognition: the engines are listed first, so that a machine without a recognition
// language says so ("no-engine") whatever becomes of the image; then the image goes to
// every engine and the best text is kept ("failed" when it cannot be handed over).
OcrResult read_image(OcrReader& reader, std::span<const uint8_t> bgra, int32_t width, int32_t height);

// The size label: "120 × 36".
std::string selection_label(int32_t width, int32_t height);
TextPair ocr_hint();

// The notice for a result, in the interface language: for a text its first line that is
// not blank (at most 60 characters) over the count of its characters that are not white
// space; for the others what went wrong and what to do.
struct OcrNotice {
    std::string app_name;
    std::string title;
    std::string body;
};
OcrNotice ocr_notice(const OcrResult& result, UiLanguage language, PersianDigits digits);

} // namespace orlu

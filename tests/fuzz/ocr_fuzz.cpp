// Screen text: what the recognition engines read from whatever is on the screen (the
// engines' texts cut at "--" lines; the input's bytes are also the captured pixels). The
// best text is one engine's text trimmed, never empty, of the highest score; the notice
// keeps to its limits; the pixel steps keep to their buffers.
#include "core/text.h"
#include "fuzz/fuzz_support.h"
#include "tools/ocr.h"

#include <cstring>

namespace {

using namespace orlu;

class CannedEngines final : public OcrReader {
public:
    std::vector<std::string> texts;
    size_t list_engines() override { return texts.size(); }
    bool load_image(std::span<const uint8_t>, int32_t, int32_t) override { return true; }
    std::optional<std::string> recognise(size_t engine) override {
        if (engine >= texts.size() || texts[engine] == "!") return std::nullopt; // a failing engine
        return texts[engine];
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::text_of(data, size);
    std::vector<std::string> texts;
    for (std::string_view part : fuzz::parts(text, 4))
        if (!part.empty()) texts.push_back(sanitize_utf8(part)); // engines answer UTF-16 made UTF-8

    OcrResult best = best_ocr_result(texts);
    if (best.kind == OcrResult::Kind::Text) {
        fuzz::require(!best.text.empty() && trim(best.text) == best.text && is_valid_utf8(best.text));
        bool from_an_engine = false;
        size_t top = 0;
        for (const auto& each : texts) {
            from_an_engine = from_an_engine || trim(each) == best.text;
            top = std::max(top, ocr_score(trim(each)));
        }
        fuzz::require(from_an_engine && ocr_score(best.text) == top);
    } else {
        fuzz::require(best.kind == OcrResult::Kind::Empty);
    }
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Persian}) {
        OcrNotice notice = ocr_notice(best, language, PersianDigits::On);
        fuzz::require(is_valid_utf8(notice.title) && is_valid_utf8(notice.body));
        fuzz::require(!notice.title.empty() && utf8_char_count(notice.title) <= 60);
    }

    CannedEngines engines;
    engines.texts = texts;
    std::vector<uint8_t> pixels(data, data + size);
    int32_t width = static_cast<int32_t>(pixels.size() / 4);
    OcrResult read = read_image(engines, pixels, width, 1);
    if (texts.empty()) fuzz::require(read.kind == OcrResult::Kind::NoEngine);

    // The pixel steps on a buffer of any length, even one that is not whole pixels.
    std::vector<uint8_t> dimmed(pixels.size());
    dim_pixels(pixels, dimmed);
    prepare_ocr_pixels(pixels);
    for (size_t i = 3; i < pixels.size(); i += 4) fuzz::require(pixels[i] == 255 && dimmed[i] == 255);

    // Selections and scales from any pointer positions.
    if (size >= 24) {
        int32_t v[6];
        std::memcpy(v, data, sizeof v);
        ScreenSelection selection = clamp_selection(v[0], v[1], v[2], v[3], v[4], v[5]);
        if (v[4] >= 0 && v[5] >= 0) {
            fuzz::require(selection.left <= selection.right && selection.top <= selection.bottom);
            fuzz::require(selection.left >= 0 && selection.top >= 0 && selection.right <= v[4] && selection.bottom <= v[5]);
        }
        (void)size_label_top(selection);
        (void)selection_label(v[0], v[1]);
        int32_t scale = ocr_scale(v[0], v[1], static_cast<uint32_t>(v[2]));
        fuzz::require(scale >= 1 && scale <= 3);
    }
    return 0;
}

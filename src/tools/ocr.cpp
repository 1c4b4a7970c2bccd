#include "tools/ocr.h"

#include <algorithm>
#include <limits>

#include "core/text.h"
#include "core/unicode_tables.h"
#include "tools/data_files.h"

namespace orlu {
namespace {

constexpr TextPair APP_NAME{"OCR", "متن صفحه"};
constexpr TextPair COPIED{" characters copied", " نویسه کپی شد"};
constexpr TextPair NO_TEXT{"No text found", "متنی پیدا نشد"};
constexpr TextPair NO_TEXT_BODY{"Try a bigger or clearer area", "ناحیهٔ بزرگ‌تر یا شفاف‌تری را انتخاب کنید"};
constexpr TextPair NO_ENGINE{"No OCR language installed", "زبان OCR نصب نیست"};
constexpr TextPair NO_ENGINE_BODY{"Windows Settings › Time & language › Language", "تنظیمات ویندوز › زمان و زبان › زبان"};
constexpr TextPair FAILED{"Couldn't read that", "خواندن متن شکست خورد"};
constexpr TextPair FAILED_BODY{"Try again", "دوباره امتحان کنید"};
constexpr TextPair HINT{"Drag over the text to read it  ·  Esc to cancel", "متن را با ماوس انتخاب کنید،  Esc برای لغو"};

int32_t clamp_to(int32_t value, int32_t most) { return std::clamp<int32_t>(value, 0, std::max<int32_t>(most, 0)); }

int32_t level(const uint8_t* pixel) { return (pixel[0] + 2 * pixel[1] + pixel[2]) / 4; }

} // namespace

std::string_view OcrResult::code() const {
    switch (kind) {
    case Kind::Text: return "";
    case Kind::Empty: return "empty";
    case Kind::NoEngine: return "no-engine";
    case Kind::Failed: return "failed";
    }
    return "failed";
}

ScreenSelection clamp_selection(int32_t anchor_x, int32_t anchor_y, int32_t x, int32_t y, int32_t width, int32_t height) {
    return {clamp_to(std::min(anchor_x, x), width), clamp_to(std::min(anchor_y, y), height),
            clamp_to(std::max(anchor_x, x), width), clamp_to(std::max(anchor_y, y), height)};
}

int32_t size_label_top(const ScreenSelection& selection) {
    constexpr int32_t most = std::numeric_limits<int32_t>::max();
    if (selection.top < 35) return selection.bottom > most - 6 ? most : selection.bottom + 6;
    return selection.top - 30;
}

void dim_pixels(std::span<const uint8_t> bgra, std::span<uint8_t> out) {
    size_t bytes = std::min(bgra.size(), out.size()) / 4 * 4;
    for (size_t i = 0; i < bytes; i += 4) {
        for (size_t c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>(bgra[i + c] * 40 / 100);
        out[i + 3] = 255;
    }
}

int32_t ocr_scale(int32_t width, int32_t height, uint32_t limit) {
    int32_t scale = height < 80 ? 3 : height < 250 ? 2 : 1;
    if (height >= 250) return scale;
    auto fits = [&](int32_t s) {
        return static_cast<int64_t>(width) * s <= limit && static_cast<int64_t>(height) * s <= limit;
    };
    if (fits(scale)) return scale;
    if (scale == 3 && fits(2)) return 2;
    return 1;
}

bool is_light_on_dark(std::span<const uint8_t> bgra) {
    size_t pixels = bgra.size() / 4;
    if (pixels == 0) return false;
    int64_t sum = 0;
    int64_t count = 0;
    for (size_t i = 0; i < pixels; i += 7) {
        sum += level(&bgra[i * 4]);
        ++count;
    }
    return sum / count < 110;
}

void prepare_ocr_pixels(std::span<uint8_t> bgra) {
    bool invert = is_light_on_dark(bgra);
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        if (invert)
            for (size_t c = 0; c < 3; ++c) bgra[i + c] = static_cast<uint8_t>(255 - bgra[i + c]);
        bgra[i + 3] = 255;
    }
}

size_t ocr_score(std::string_view text) {
    size_t score = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t c = decode_utf8(text, i);
        if (is_alphabetic(c) || is_numeric(c)) ++score;
    }
    return score;
}

OcrResult best_ocr_result(std::span<const std::string> texts) {
    std::string_view best;
    size_t best_score = 0;
    for (const std::string& text : texts) {
        size_t score = ocr_score(text);
        if (score > best_score) {
            best = text;
            best_score = score;
        }
    }
    std::string_view trimmed = trim(best);
    if (trimmed.empty()) return {OcrResult::Kind::Empty, {}};
    return {OcrResult::Kind::Text, std::string(trimmed)};
}

OcrResult read_image(OcrReader& reader, std::span<const uint8_t> bgra, int32_t width, int32_t height) {
    size_t engines = reader.list_engines();
    if (engines == 0) return {OcrResult::Kind::NoEngine, {}};
    if (!reader.load_image(bgra, width, height)) return {OcrResult::Kind::Failed, {}};
    std::vector<std::string> texts;
    for (size_t i = 0; i < engines; ++i)
        if (auto text = reader.recognise(i)) texts.push_back(std::move(*text));
    return best_ocr_result(texts);
}

std::string selection_label(int32_t width, int32_t height) {
    return std::to_string(width) + " \u00D7 " + std::to_string(height);
}

TextPair ocr_hint() { return HINT; }

OcrNotice ocr_notice(const OcrResult& result, UiLanguage language, PersianDigits digits) {
    OcrNotice notice;
    notice.app_name = APP_NAME.pick(language);
    auto pair = [&](TextPair title, TextPair body) {
        notice.title = title.pick(language);
        notice.body = body.pick(language);
        return notice;
    };
    switch (result.kind) {
    case OcrResult::Kind::Empty: return pair(NO_TEXT, NO_TEXT_BODY);
    case OcrResult::Kind::NoEngine: return pair(NO_ENGINE, NO_ENGINE_BODY);
    case OcrResult::Kind::Failed: return pair(FAILED, FAILED_BODY);
    case OcrResult::Kind::Text: break;
    }
    LineCursor lines(result.text);
    while (auto line = lines.next_line()) {
        std::string_view text = trim(*line);
        if (text.empty()) continue;
        notice.title = std::string(utf8_prefix_chars(text, 60));
        break;
    }
    size_t count = 0;
    for (size_t i = 0; i < result.text.size();) {
        if (!is_white_space(decode_utf8(result.text, i))) ++count;
    }
    std::string number = std::to_string(count);
    if (language == UiLanguage::Persian) number = localize_digits(number, language, digits);
    notice.body = number + std::string(COPIED.pick(language));
    return notice;
}

} // namespace orlu

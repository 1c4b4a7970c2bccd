// The recognition worker: one thread per recognised selection, reading the image with the
// Windows Runtime's engines (Windows.Media.Ocr). The pixels live only in the job and in the
// engines' bitmap; both go when the thread ends, and nothing of them is written anywhere.
// run_ocr: its own thread; it touches only the job it was given and the slot's lock.
// ocr_language_names: any thread.
#include <string>
#include <utility>
#include <vector>

#include "platform/winrt_activation.h"
#include "platform/winrt_async.h"
#include "platform/winrt_media_ocr.h"
#include "platform/winrt_string.h"
#include "tools/ocr_win.h"

namespace orlu {
namespace {

using winrt::IOcrEngine;
using winrt::IOcrEngineStatics;

// The items of a Windows Runtime vector, read one after the other.
template <typename Item> struct VectorCursor {
    winrt::IVectorView<Item*>* vector = nullptr;
    UINT32 index = 0;
};

std::optional<std::string> text_of(winrt::IOcrLine* line) {
    HSTRING raw = nullptr;
    if (FAILED(line->get_Text(&raw))) return std::nullopt;
    return HString::adopt(raw).to_utf8();
}

std::optional<std::string> text_of(winrt::ILanguage* language) {
    HSTRING raw = nullptr;
    if (FAILED(language->get_DisplayName(&raw))) return std::nullopt;
    return HString::adopt(raw).to_utf8();
}

// The text of the next item that yields one (a line's Text, a language's DisplayName);
// nothing at the end, which is the first item that cannot be fetched.
template <typename Item> std::optional<std::string> next_vector_item_text(VectorCursor<Item>& cursor) {
    while (cursor.vector) {
        Item* raw = nullptr;
        if (FAILED(cursor.vector->GetAt(cursor.index, &raw)) || !raw) return std::nullopt;
        ++cursor.index;
        auto item = ComPtr<Item>::adopt(raw);
        if (auto text = text_of(item.get())) return text;
    }
    return std::nullopt;
}

struct Engine {
    ComPtr<IOcrEngine> engine;
    std::string tag;
};

std::string language_tag(winrt::ILanguage* language) {
    if (!language) return {};
    HSTRING raw = nullptr;
    if (FAILED(language->get_LanguageTag(&raw))) return {};
    return HString::adopt(raw).to_utf8();
}

// Appends the engine unless an engine of the same language is listed already (the new one
// is released then).
void add_ocr_engine(std::vector<Engine>& engines, winrt::ILanguage* language, ComPtr<IOcrEngine> engine) {
    std::string tag = language_tag(language);
    for (const Engine& known : engines)
        if (known.tag == tag) return;
    engines.push_back({std::move(engine), std::move(tag)});
}

// The user-profile engine first, then one for each installed language not yet listed.
std::vector<Engine> list_ocr_engines(IOcrEngineStatics* statics) {
    std::vector<Engine> engines;
    IOcrEngine* raw = nullptr;
    if (SUCCEEDED(statics->TryCreateFromUserProfileLanguages(&raw)) && raw) {
        auto engine = ComPtr<IOcrEngine>::adopt(raw);
        winrt::ILanguage* language = nullptr;
        ComPtr<winrt::ILanguage> owned;
        if (SUCCEEDED(engine->get_RecognizerLanguage(&language)) && language)
            owned = ComPtr<winrt::ILanguage>::adopt(language);
        add_ocr_engine(engines, owned.get(), std::move(engine));
    }
    winrt::LanguageList* languages = nullptr;
    if (FAILED(statics->get_AvailableRecognizerLanguages(&languages)) || !languages) return engines;
    auto list = ComPtr<winrt::LanguageList>::adopt(languages);
    for (UINT32 i = 0;; ++i) {
        winrt::ILanguage* language = nullptr;
        if (FAILED(list->GetAt(i, &language)) || !language) break;
        auto owned = ComPtr<winrt::ILanguage>::adopt(language);
        IOcrEngine* made = nullptr;
        if (SUCCEEDED(statics->TryCreateFromLanguage(owned.get(), &made)) && made)
            add_ocr_engine(engines, owned.get(), ComPtr<IOcrEngine>::adopt(made));
    }
    return engines;
}

// The pixels through a data writer into a buffer, and from it a software bitmap.
Result<ComPtr<winrt::ISoftwareBitmap>> bitmap_of(std::span<const uint8_t> bgra, int32_t width, int32_t height) {
    auto writer = TRY(activate_instance(winrt::DATA_WRITER_CLASS));
    ComPtr<winrt::IDataWriter> data;
    HRESULT queried = writer.query(data);
    if (FAILED(queried) || !data) return hresult_error(FAILED(queried) ? queried : E_NOINTERFACE);
    TRY(check(data->WriteBytes(static_cast<UINT32>(bgra.size()), const_cast<BYTE*>(bgra.data()))));
    winrt::IBuffer* raw = nullptr;
    HRESULT hr = data->DetachBuffer(&raw);
    auto buffer = TRY(check_interface(hr, ComPtr<winrt::IBuffer>::adopt(raw)));
    auto statics = TRY(activation_factory_as<winrt::ISoftwareBitmapStatics>(winrt::SOFTWARE_BITMAP_CLASS));
    winrt::ISoftwareBitmap* bitmap = nullptr;
    hr = statics->CreateCopyWithAlphaFromBuffer(buffer.get(), winrt::BitmapPixelFormat::Bgra8, width, height,
                                                winrt::BitmapAlphaMode::Ignore, &bitmap);
    return check_interface(hr, ComPtr<winrt::ISoftwareBitmap>::adopt(bitmap));
}

class WinRtOcrReader final : public OcrReader {
public:
    size_t list_engines() override {
        auto statics = activation_factory_as<IOcrEngineStatics>(winrt::OCR_ENGINE_CLASS);
        if (statics.is_error()) return 0; // no recognition on this system: no engine
        engines_ = list_ocr_engines(statics.value().get());
        return engines_.size();
    }

    bool load_image(std::span<const uint8_t> bgra, int32_t width, int32_t height) override {
        auto bitmap = bitmap_of(bgra, width, height);
        if (bitmap.is_error()) return false;
        bitmap_ = std::move(bitmap.value());
        return true;
    }

    std::optional<std::string> recognise(size_t index) override {
        if (index >= engines_.size() || !bitmap_) return std::nullopt;
        winrt::OcrResultOperation* raw = nullptr;
        if (FAILED(engines_[index].engine->RecognizeAsync(bitmap_.get(), &raw)) || !raw) return std::nullopt;
        auto operation = ComPtr<winrt::OcrResultOperation>::adopt(raw);
        auto result = wait_for_interface(operation.get());
        if (result.is_error() || !result.value()) return std::nullopt;
        winrt::OcrLineList* lines = nullptr;
        if (FAILED(result.value()->get_Lines(&lines)) || !lines) return std::nullopt;
        auto owned = ComPtr<winrt::OcrLineList>::adopt(lines);
        VectorCursor<winrt::IOcrLine> cursor{owned.get()};
        std::string text;
        bool first = true;
        while (auto line = next_vector_item_text(cursor)) {
            if (!first) text += '\n';
            text += *line;
            first = false;
        }
        return text;
    }

private:
    std::vector<Engine> engines_;
    ComPtr<winrt::ISoftwareBitmap> bitmap_;
};

} // namespace

uint32_t ocr_image_limit() {
    auto statics = activation_factory_as<IOcrEngineStatics>(winrt::OCR_ENGINE_CLASS);
    UINT32 largest = 0;
    if (statics.is_error() || FAILED(statics.value()->get_MaxImageDimension(&largest)) || largest <= 200)
        return OCR_DEFAULT_LIMIT;
    return largest - 200;
}

std::optional<std::vector<std::string>> ocr_language_names() {
    auto statics = activation_factory_as<IOcrEngineStatics>(winrt::OCR_ENGINE_CLASS);
    if (statics.is_error()) return std::nullopt;
    winrt::LanguageList* raw = nullptr;
    if (FAILED(statics.value()->get_AvailableRecognizerLanguages(&raw)) || !raw) return std::nullopt;
    auto languages = ComPtr<winrt::LanguageList>::adopt(raw);
    VectorCursor<winrt::ILanguage> cursor{languages.get()};
    std::vector<std::string> names;
    while (auto name = next_vector_item_text(cursor)) names.push_back(std::move(*name));
    return names;
}

void run_ocr(OcrJob job) {
    OcrResult result;
    {
        WinRtApartment apartment; // a thread already in another apartment still tries
        WinRtOcrReader reader;
        result = read_image(reader, job.pixels, job.width, job.height);
    } // the engines' bitmap goes with the reader
    // The screen's pixels go as soon as recognition has ended.
    std::vector<uint8_t>().swap(job.pixels);
    {
        std::lock_guard lock(job.slot->mutex);
        job.slot->result = std::move(result);
    }
    PostMessageW(job.island, MSG_OCR_RESULT_READY, 0, 0);
    job.slot.reset();
}

} // namespace orlu

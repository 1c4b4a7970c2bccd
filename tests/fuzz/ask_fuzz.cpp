// The Ask box's text, whatever is typed or pasted: the first byte picks the settings.
#include "fuzz/fuzz_support.h"
#include "tools/quick.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    if (size == 0) return 0;
    AskSettings settings;
    settings.language = (data[0] & 1) ? UiLanguage::Persian : UiLanguage::English;
    settings.currency = (data[0] & 2) != 0;
    settings.translate = (data[0] & 4) != 0;
    AskWebState web;
    if (data[0] & 8) web.rates = RatesMap{{"USD", 1.0}, {"EUR", 0.92}, {"IRR", 42000.0}, {"JPY", 150.0}};
    std::string_view text = fuzz::text_of(data + 1, size - 1);
    (void)normalize_ask_text(text);
    (void)compute_ask_answer(text, settings, CivilDate{2026, 3, 21}, web);
    return 0;
}

// settings.txt as another program, a crash or the user may have left it: any text reads,
// and what is written back reads back the same.
#include "core/settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    std::string_view text = fuzz::text_of(data, size);
    std::string written = format_settings(parse_settings(text));
    fuzz::require(format_settings(parse_settings(written)) == written);
    (void)parse_rest_items(text);
    (void)parse_warn_threshold(text);
    (void)clean_weather_city(text);
    return 0;
}

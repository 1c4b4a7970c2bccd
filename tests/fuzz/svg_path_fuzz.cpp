// Path data of the icon table's form, however malformed.
#include "fuzz/fuzz_support.h"
#include "render/svg_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)orlu::read_svg_path(orlu::fuzz::text_of(data, size));
    return 0;
}

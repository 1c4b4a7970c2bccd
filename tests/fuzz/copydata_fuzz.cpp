// WM_COPYDATA from any process: the first 8 bytes are the tag, the rest the payload.
#include "fuzz/fuzz_support.h"
#include "island/copydata.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    uint64_t tag = 0;
    std::memcpy(&tag, data, std::min(size, sizeof tag));
    const uint8_t* payload = size > sizeof tag ? data + sizeof tag : nullptr;
    size_t length = size > sizeof tag ? size - sizeof tag : 0;
    CopyDataKind kind = classify_copydata(static_cast<uintptr_t>(tag), payload, length);
    std::string_view text = fuzz::text_of(payload ? payload : data, length);
    if (kind == CopyDataKind::ShelfPaths)
        for (const auto& path : split_shelf_paths(text)) fuzz::require(!path.empty());
    // A child that waits must never be told TRUE for an event the island did not take.
    bool waits = false;
    bool took = false;
    bool answer = answer_hook_event(text, [&](const Json& event) {
        waits = event.is_object() && event.contains("rh");
        took = (tag & 1) != 0;
        return took;
    });
    if (waits && !took) fuzz::require(!answer);
    return 0;
}

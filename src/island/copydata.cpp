#include "island/copydata.h"

#include "core/text.h"

namespace orlu {

CopyDataKind classify_copydata(uintptr_t tag, const void* data, size_t size) {
    if (data == nullptr || size == 0 || size > COPYDATA_MAX_BYTES) return CopyDataKind::Rejected;
    if (tag == COPYDATA_EVENT) return CopyDataKind::HookEvent;
    if (tag == COPYDATA_SHELF_PATHS) return CopyDataKind::ShelfPaths;
    return CopyDataKind::Rejected;
}

std::vector<std::string> split_shelf_paths(std::string_view payload) {
    std::string text = sanitize_utf8(payload);
    std::vector<std::string> paths;
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view piece = trim(rest.substr(0, end));
        if (!piece.empty()) paths.emplace_back(piece);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return paths;
}

bool answer_hook_event(std::string_view payload, const std::function<bool(const Json&)>& take) {
    std::optional<Json> event = parse_json(payload);
    if (!event) return false; // a child that waits would wait for nothing
    bool taken = take(*event);
    bool waits = event->is_object() && event->contains("rh");
    return taken || !waits;
}

} // namespace orlu

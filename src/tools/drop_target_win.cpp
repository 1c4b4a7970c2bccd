#include "tools/drop_target_win.h"

#include "platform/win_error.h"

namespace orlu {

void register_drop_target(HWND) {}

Result<void> add_clipboard_listener(HWND island) {
    if (!AddClipboardFormatListener(island)) return last_error();
    return Ok{};
}

} // namespace orlu

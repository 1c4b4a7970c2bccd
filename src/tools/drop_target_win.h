#pragma once
// The island's shell integration for files and the clipboard.
// UI thread only.
#include <windows.h>

#include "core/result.h"

namespace orlu {

// Registers the island's OLE drop target; a failure is ignored. (Files dropped on the
// island arrive with the shelf; until then nothing is registered.)
void register_drop_target(HWND island);

// Listens for clipboard changes (WM_CLIPBOARDUPDATE) on the island window.
Result<void> add_clipboard_listener(HWND island);

} // namespace orlu

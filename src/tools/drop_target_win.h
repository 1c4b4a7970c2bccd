#pragma once
// The island's shell integration for files and the clipboard: the OLE drop target that
// hands dropped paths over through the UI thread's pending list, the drag of a shelf file
// out of the island, paths put on the shelf by another process, and the clipboard listener.
// UI thread only (OLE calls the drop target and the drop source there).
#include <windows.h>

#include <string>
#include <vector>

#include "core/result.h"

namespace orlu {

// Posted to the island: a file drag entered (wParam 1) or left (0), which the island takes as
// true only when file_drag_in_progress() agrees (any program can post it); paths wait in the
// pending list; start dragging shelf entry wParam out.
inline constexpr UINT MSG_DRAG_HOVER = WM_APP + 40;
inline constexpr UINT MSG_FILES_DROPPED = WM_APP + 41;
inline constexpr UINT MSG_SHELF_DRAG_OUT = WM_APP + 42;

inline constexpr size_t DROP_PATH_LIMIT = 64;

// Registers the island's OLE drop target; a failure is ignored (no drops then).
void register_drop_target(HWND island);

// Listens for clipboard changes (WM_CLIPBOARDUPDATE) on the island window.
Result<void> add_clipboard_listener(HWND island);
// Whether the clipboard changed since the listener was added or this last answered true:
// any program can post WM_CLIPBOARDUPDATE, and the clipboard's sequence number tells a real
// change from a forged one. UI thread only.
bool clipboard_changed();

// Whether a drag of files is over the island now, by the drop target's own calls
// (tools/drag_hover.h).
bool file_drag_in_progress();

// Takes every path the drop target has put in the pending list, leaving it empty.
std::vector<std::string> take_pending_drops();

// The modal drag of one file or folder (copy or link); returns when it ends. Runs a nested
// message loop: the caller must not hold the App borrowed.
void drag_file_out(const std::string& path);

// Paths another process sends (WM_COPYDATA "ORLD"): each goes through the drop target as
// if it were dropped. Only paths that exist count, at most 64 a message; nothing is opened.
void drop_paths_on_shelf(HWND island, std::vector<std::string> paths);

} // namespace orlu

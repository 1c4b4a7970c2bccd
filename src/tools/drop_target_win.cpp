#include "tools/drop_target_win.h"

#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdlib>

#include "core/borrow_cell.h"
#include "platform/agile_object.h"
#include "platform/com_ptr.h"
#include "platform/win_error.h"
#include "platform/win_strings.h"
#include "tools/drag_hover.h"
#include "tools/shelf.h"

namespace orlu {
namespace {

constexpr UINT DROP_PATH_UNITS = 1024;
// BHID_DataObject, written here so that no import library has to provide it.
constexpr GUID BHID_DATA_OBJECT = {0xb8c0bd9f, 0xed24, 0x455c, {0x83, 0xe6, 0xd5, 0x39, 0x0c, 0x4f, 0xe8, 0xc4}};

// The dropped paths between the drop target and the island's handler. Thread-local to the
// UI thread; touching it while it is borrowed is a broken invariant.
BorrowCell<std::vector<std::string>>& pending_drops() {
    thread_local BorrowCell<std::vector<std::string>> cell = [] {
        BorrowCell<std::vector<std::string>> made;
        (void)made.install(std::make_unique<std::vector<std::string>>());
        return made;
    }();
    return cell;
}

DragHover& drag_hover() {
    thread_local DragHover hover;
    return hover;
}

FORMATETC file_list_format() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

std::vector<std::string> read_dropped_paths(IDataObject* data) {
    std::vector<std::string> paths;
    if (!data) return paths;
    FORMATETC format = file_list_format();
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) return paths;
    if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
        UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        UINT n = count < DROP_PATH_LIMIT ? count : static_cast<UINT>(DROP_PATH_LIMIT);
        for (UINT i = 0; i < n; ++i) {
            wchar_t buffer[DROP_PATH_UNITS]{};
            UINT length = DragQueryFileW(drop, i, buffer, DROP_PATH_UNITS);
            if (length == 0) continue;
            paths.push_back(to_utf8(std::wstring_view(buffer, length < DROP_PATH_UNITS ? length : DROP_PATH_UNITS - 1)));
        }
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return paths;
}

// Holds the island window and nothing else; never touches the App, so it works while a
// handler has the App borrowed.
class ShelfDropTarget final : public AgileObject<IDropTarget> {
public:
    explicit ShelfDropTarget(HWND island) : island_(island) {}

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        FORMATETC format = file_list_format();
        if (!data || data->QueryGetData(&format) != S_OK) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        *effect = DROPEFFECT_COPY;
        drag_hover().enter(MonoClock::now());
        PostMessageW(island_, MSG_DRAG_HOVER, 1, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        if (*effect != DROPEFFECT_NONE) {
            *effect = DROPEFFECT_COPY;
            if (drag_hover().over(MonoClock::now())) PostMessageW(island_, MSG_DRAG_HOVER, 1, 0);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        drag_hover().leave();
        PostMessageW(island_, MSG_DRAG_HOVER, 0, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        drag_hover().leave();
        std::vector<std::string> paths = read_dropped_paths(data);
        std::erase_if(paths, [](const std::string& path) { return shelf_path_check(path) == ShelfPathCheck::Refuse; });
        if (effect) *effect = paths.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
        bool stored = pending_drops().with([&](std::vector<std::string>& list) {
            list.insert(list.end(), paths.begin(), paths.end());
        });
        if (!stored) std::abort(); // the pending list is only ever borrowed for a moment
        PostMessageW(island_, MSG_FILES_DROPPED, 0, 0);
        return S_OK;
    }

private:
    HWND island_;
};

class ShelfDropSource final : public AgileObject<IDropSource> {
public:
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

ComPtr<IDataObject> shell_data_object(const std::string& path) {
    ComPtr<IShellItem> item;
    std::wstring wide = to_wide(path);
    if (FAILED(SHCreateItemFromParsingName(wide.c_str(), nullptr, IID_PPV_ARGS(item.put()))) || !item) return {};
    ComPtr<IDataObject> data;
    if (FAILED(item->BindToHandler(nullptr, BHID_DATA_OBJECT, IID_PPV_ARGS(data.put())))) return {};
    return data;
}

bool path_exists(const std::string& path) {
    std::wstring wide = to_wide(path);
    return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

void register_drop_target(HWND island) {
    auto* target = new ShelfDropTarget(island);
    (void)RegisterDragDrop(island, target); // a failure leaves the island without drops
    target->Release(); // OLE keeps its own reference while registered
}

namespace {
DWORD seen_clipboard_sequence = 0;
}

Result<void> add_clipboard_listener(HWND island) {
    seen_clipboard_sequence = GetClipboardSequenceNumber();
    if (!AddClipboardFormatListener(island)) return last_error();
    return Ok{};
}

bool clipboard_changed() {
    DWORD sequence = GetClipboardSequenceNumber();
    if (sequence == seen_clipboard_sequence) return false;
    seen_clipboard_sequence = sequence;
    return true;
}

bool file_drag_in_progress() { return drag_hover().in_progress(MonoClock::now()); }

std::vector<std::string> take_pending_drops() {
    std::vector<std::string> taken;
    bool took = pending_drops().with([&](std::vector<std::string>& list) { taken.swap(list); });
    if (!took) std::abort();
    return taken;
}

void drag_file_out(const std::string& path) {
    ComPtr<IDataObject> data = shell_data_object(path);
    if (!data) return;
    auto* source = new ShelfDropSource();
    DWORD effect = DROPEFFECT_NONE;
    // The entry stays on the shelf whatever the target did with it.
    (void)DoDragDrop(data.get(), source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
    source->Release();
}

void drop_paths_on_shelf(HWND island, std::vector<std::string> paths) {
    if (paths.size() > DROP_PATH_LIMIT) paths.resize(DROP_PATH_LIMIT);
    // Another process names the paths: no device, and a local file only when it exists. A
    // network path is not looked up here (a round trip that could hold the island for
    // seconds); the shelf looks at it only when it is clicked.
    std::erase_if(paths, [](const std::string& path) {
        switch (shelf_path_check(path)) {
        case ShelfPathCheck::Refuse: return true;
        case ShelfPathCheck::TakeAsItIs: return false;
        case ShelfPathCheck::TakeIfFound: return !path_exists(path);
        }
        return true;
    });
    if (paths.empty()) return;
    bool stored = pending_drops().with([&](std::vector<std::string>& list) {
        list.insert(list.end(), paths.begin(), paths.end());
    });
    if (!stored) std::abort(); // the pending list is only ever borrowed for a moment
    PostMessageW(island, MSG_FILES_DROPPED, 0, 0);
}

} // namespace orlu

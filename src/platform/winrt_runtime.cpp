#include "platform/winrt_runtime.h"

namespace orlu {
namespace {

struct RuntimeEntries {
    decltype(&::RoInitialize) initialize = nullptr;
    decltype(&::RoUninitialize) uninitialize = nullptr;
    decltype(&::RoGetActivationFactory) get_activation_factory = nullptr;
    decltype(&::WindowsCreateString) create_string = nullptr;
    decltype(&::WindowsDuplicateString) duplicate_string = nullptr;
    decltype(&::WindowsDeleteString) delete_string = nullptr;
    decltype(&::WindowsGetStringRawBuffer) get_string_raw_buffer = nullptr;
    decltype(&::WindowsGetStringLen) get_string_len = nullptr;
};

template <typename F> void look_up(HMODULE module, const char* name, F& entry) {
    entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Looked up once; the library stays loaded for the life of the process.
const RuntimeEntries& runtime() {
    static const RuntimeEntries entries = [] {
        RuntimeEntries found;
        HMODULE module = LoadLibraryExW(L"combase.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module) return found;
        look_up(module, "RoInitialize", found.initialize);
        look_up(module, "RoUninitialize", found.uninitialize);
        look_up(module, "RoGetActivationFactory", found.get_activation_factory);
        look_up(module, "WindowsCreateString", found.create_string);
        look_up(module, "WindowsDuplicateString", found.duplicate_string);
        look_up(module, "WindowsDeleteString", found.delete_string);
        look_up(module, "WindowsGetStringRawBuffer", found.get_string_raw_buffer);
        look_up(module, "WindowsGetStringLen", found.get_string_len);
        return found;
    }();
    return entries;
}

} // namespace

HRESULT ro_initialize(RO_INIT_TYPE type) {
    auto entry = runtime().initialize;
    return entry ? entry(type) : E_NOTIMPL;
}

void ro_uninitialize() {
    if (auto entry = runtime().uninitialize) entry();
}

HRESULT ro_get_activation_factory(HSTRING class_id, REFIID iid, void** factory) {
    if (factory) *factory = nullptr;
    auto entry = runtime().get_activation_factory;
    return entry ? entry(class_id, iid, factory) : E_NOTIMPL;
}

HRESULT windows_create_string(const wchar_t* text, UINT32 length, HSTRING* out) {
    if (out) *out = nullptr;
    auto entry = runtime().create_string;
    return entry ? entry(text, length, out) : E_NOTIMPL;
}

HRESULT windows_duplicate_string(HSTRING text, HSTRING* out) {
    if (out) *out = nullptr;
    auto entry = runtime().duplicate_string;
    return entry ? entry(text, out) : E_NOTIMPL;
}

HRESULT windows_delete_string(HSTRING text) {
    auto entry = runtime().delete_string;
    return entry ? entry(text) : S_OK; // nothing can have been made without it
}

const wchar_t* windows_get_string_raw_buffer(HSTRING text, UINT32* length) {
    auto entry = runtime().get_string_raw_buffer;
    if (entry) return entry(text, length);
    if (length) *length = 0;
    return L"";
}

UINT32 windows_get_string_len(HSTRING text) {
    auto entry = runtime().get_string_len;
    return entry ? entry(text) : 0;
}

} // namespace orlu

#pragma once
// The few Windows Runtime entry points this program calls, looked up in combase.dll on
// first use instead of being imported: an import would load combase (and the window
// libraries it needs) into every process, the hook children too, before main runs.
// When the library or an entry point is missing every call fails with E_NOTIMPL (the
// string calls give the empty string), so a feature falls back as when activation fails.
#include <windows.h>
#include <roapi.h>
#include <winstring.h>

namespace orlu {

HRESULT ro_initialize(RO_INIT_TYPE type);
void ro_uninitialize();
HRESULT ro_get_activation_factory(HSTRING class_id, REFIID iid, void** factory);

HRESULT windows_create_string(const wchar_t* text, UINT32 length, HSTRING* out);
HRESULT windows_duplicate_string(HSTRING text, HSTRING* out);
HRESULT windows_delete_string(HSTRING text);
const wchar_t* windows_get_string_raw_buffer(HSTRING text, UINT32* length);
UINT32 windows_get_string_len(HSTRING text);

} // namespace orlu

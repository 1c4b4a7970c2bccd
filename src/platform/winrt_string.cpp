#include "platform/winrt_string.h"

#include "platform/win_error.h"
#include "platform/win_strings.h"

namespace orlu {

Result<HString> HString::make(std::wstring_view text) {
    if (text.size() > UINT32_MAX) return hresult_error(E_INVALIDARG);
    HString out;
    TRY(check(windows_create_string(text.data(), static_cast<UINT32>(text.size()), out.put())));
    return out;
}

Result<HString> HString::from_utf8(std::string_view text) { return make(to_wide(text)); }

Result<HString> HString::duplicate() const {
    HString out;
    TRY(check(windows_duplicate_string(handle_, out.put())));
    return out;
}

std::wstring_view HString::view() const {
    UINT32 length = 0;
    const wchar_t* buffer = windows_get_string_raw_buffer(handle_, &length);
    if (!buffer) return {};
    return std::wstring_view(buffer, length);
}

std::string HString::to_utf8() const { return orlu::to_utf8(view()); }

} // namespace orlu

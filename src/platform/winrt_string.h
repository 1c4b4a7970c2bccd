#pragma once
// An owned Windows Runtime string (HSTRING). The empty string is the null handle, as the
// runtime has it.
#include <windows.h>
#include <winstring.h>

#include "platform/winrt_runtime.h"

#include <string>
#include <string_view>
#include <utility>

#include "core/result.h"

namespace orlu {

class HString {
public:
    HString() = default;
    ~HString() { reset(); }
    HString(HString&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    HString& operator=(HString&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    HString(const HString&) = delete;
    HString& operator=(const HString&) = delete;

    static Result<HString> make(std::wstring_view text);
    static Result<HString> from_utf8(std::string_view text);
    // Takes ownership of a string the caller already owns (an out-parameter's value).
    static HString adopt(HSTRING handle) {
        HString out;
        out.handle_ = handle;
        return out;
    }
    Result<HString> duplicate() const;

    HSTRING get() const { return handle_; }
    // For out-parameters: frees what was held and hands out the slot.
    HSTRING* put() {
        reset();
        return &handle_;
    }
    void reset() {
        if (handle_) windows_delete_string(std::exchange(handle_, nullptr));
    }
    bool empty() const { return windows_get_string_len(handle_) == 0; }

    // The characters without their terminator; embedded nulls are kept.
    std::wstring_view view() const;
    // UTF-8, with every unpaired surrogate replaced by U+FFFD.
    std::string to_utf8() const;

private:
    HSTRING handle_ = nullptr;
};

} // namespace orlu

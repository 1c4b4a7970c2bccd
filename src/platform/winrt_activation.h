#pragma once
// Windows Runtime activation: a worker's apartment, activation factories and instances.
// Agile factories are kept for the life of the process (looking one up costs a registry
// walk and a library load); others belong to their apartment and are looked up each time.
// Any thread that has initialised the Windows Runtime may call these.
#include <windows.h>
#include <activation.h>
#include <inspectable.h>
#include <roapi.h>

#include <string_view>

#include "platform/com_ptr.h"
#include "platform/win_error.h"
#include "platform/winrt_runtime.h"

namespace orlu {

// Joins the calling thread to the multithreaded apartment for its lifetime.
class WinRtApartment {
public:
    WinRtApartment() : result_(ro_initialize(RO_INIT_MULTITHREADED)) {}
    ~WinRtApartment() {
        if (SUCCEEDED(result_)) ro_uninitialize();
    }
    WinRtApartment(const WinRtApartment&) = delete;
    WinRtApartment& operator=(const WinRtApartment&) = delete;
    // Fails when the thread already lives in a single-threaded apartment.
    Result<void> status() const { return check(result_); }

private:
    HRESULT result_;
};

// The class's activation factory, from the process cache when it is agile.
Result<ComPtr<IActivationFactory>> activation_factory(std::wstring_view class_id);

// The factory asked for one of its interfaces (statics or a factory interface).
template <typename T> Result<ComPtr<T>> activation_factory_as(std::wstring_view class_id) {
    auto factory = TRY(activation_factory(class_id));
    ComPtr<T> out;
    HRESULT hr = factory.query(out);
    return check_interface(hr, std::move(out));
}

// A new instance through the class's default constructor.
Result<ComPtr<IInspectable>> activate_instance(std::wstring_view class_id);

} // namespace orlu

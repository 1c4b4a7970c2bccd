#pragma once
// Blocking waits for Windows Runtime asynchronous actions and operations. For worker
// threads in the multithreaded apartment: the wait pumps no messages.
//
//     ComPtr<winrt::IAsyncAction> action = ...;
//     TRY(wait_for_completion(action.get()));
//     auto radios = TRY(wait_for_interface(operation.get())); // IAsyncOperation<I*>
#include "platform/agile_object.h"
#include <windows.h>
#include <asyncinfo.h>
#include <objidl.h>

#include <atomic>

#include "platform/com_ptr.h"
#include "platform/win_error.h"
#include "platform/winrt_foundation.h"

namespace orlu {

inline constexpr DWORD WAIT_WITHOUT_TIME_OUT = INFINITE;

namespace async_detail {

template <typename C, typename H> H handler_of(HRESULT (STDMETHODCALLTYPE C::*)(H*));
template <typename C, typename O> O invoked_with(HRESULT (STDMETHODCALLTYPE C::*)(O, AsyncStatus));

// The completion handler handed to put_Completed: it only signals an event. The operation
// may call it on any thread, before put_Completed returns or long after a timed-out wait
// gave up, so it is reference counted and agile.
template <typename Handler> class CompletionSignal final : public AgileObject<Handler> {
public:
    using Operation = decltype(invoked_with(&Handler::Invoke));

    CompletionSignal() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    HANDLE event() const { return event_; }
    AsyncStatus status() const { return status_; }

    HRESULT STDMETHODCALLTYPE Invoke(Operation, AsyncStatus status) override {
        status_ = status;
        SetEvent(event_);
        return S_OK;
    }

private:
    ~CompletionSignal() override {
        if (event_) CloseHandle(event_);
    }
    std::atomic<AsyncStatus> status_{AsyncStatus::Started};
    HANDLE event_;
};

// How a finished operation ended. The status is the one the completion handler was given:
// Wine's operations answer IAsyncInfo::get_Status with E_NOTIMPL.
inline Result<void> outcome(IUnknown* operation, AsyncStatus status) {
    switch (status) {
    case AsyncStatus::Completed:
        return Ok{};
    case AsyncStatus::Error: {
        HRESULT code = E_FAIL;
        ComPtr<IAsyncInfo> info;
        if (SUCCEEDED(operation->QueryInterface(__uuidof(IAsyncInfo), info.put_void())) && info &&
            FAILED(info->get_ErrorCode(&code)))
            code = E_FAIL;
        return hresult_error(FAILED(code) ? code : E_FAIL);
    }
    case AsyncStatus::Canceled:
        return hresult_error(HRESULT_FROM_WIN32(ERROR_CANCELLED));
    default:
        return hresult_error(E_UNEXPECTED);
    }
}

} // namespace async_detail

// Waits until the operation finishes and says how it ended: success, the operation's own
// error code, or cancellation. When `time_out_ms` passes first, the operation is cancelled
// and the wait fails with ERROR_TIMEOUT.
template <typename Operation>
Result<void> wait_for_completion(Operation* operation, DWORD time_out_ms = WAIT_WITHOUT_TIME_OUT) {
    if (!operation) return hresult_error(E_POINTER);
    using Handler = decltype(async_detail::handler_of(&Operation::put_Completed));
    auto* signal = new async_detail::CompletionSignal<Handler>();
    ComPtr<async_detail::CompletionSignal<Handler>> owner = ComPtr<async_detail::CompletionSignal<Handler>>::adopt(signal);
    if (!signal->event()) return last_error();
    TRY(check(operation->put_Completed(signal)));
    if (WaitForSingleObject(signal->event(), time_out_ms) != WAIT_OBJECT_0) {
        ComPtr<IAsyncInfo> info;
        if (SUCCEEDED(operation->QueryInterface(__uuidof(IAsyncInfo), info.put_void())) && info) info->Cancel();
        return hresult_error(HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    }
    return async_detail::outcome(operation, signal->status());
}

// For operations whose result is an interface: the result, owned. An operation that
// succeeds without handing one back counts as a failure.
template <typename I>
Result<ComPtr<I>> wait_for_interface(winrt::IAsyncOperation<I*>* operation,
                                     DWORD time_out_ms = WAIT_WITHOUT_TIME_OUT) {
    TRY(wait_for_completion(operation, time_out_ms));
    I* raw = nullptr;
    HRESULT hr = operation->GetResults(&raw);
    return check_interface(hr, ComPtr<I>::adopt(raw));
}

} // namespace orlu

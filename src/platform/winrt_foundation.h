#pragma once
// Windows.Foundation: the asynchronous action and operation interfaces the feeds wait on.
// MinGW ships IAsyncInfo and AsyncStatus (asyncinfo.h) but not these.
//
// IAsyncOperation<T> and its handler are parameterised types: each instantiation has an
// IID of its own, derived from its type signature. Whoever uses one gives the
// instantiation a name and declares that IID once, beside the interfaces of its namespace:
//     using RadioListOperation = winrt::IAsyncOperation<IVectorView_Radio*>;
//     __CRT_UUID_DECL(RadioListOperation, ...)
// and the same for its AsyncOperationCompletedHandler.
#include <windows.h>
#include <asyncinfo.h>
#include <inspectable.h>

namespace orlu::winrt {

struct IAsyncAction;

// Windows.Foundation.AsyncActionCompletedHandler
struct AsyncActionCompletedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncAction* operation, AsyncStatus status) = 0;
};

// Windows.Foundation.IAsyncAction
struct IAsyncAction : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(AsyncActionCompletedHandler* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(AsyncActionCompletedHandler** handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults() = 0;
};

template <typename TResult> struct IAsyncOperation;

// Windows.Foundation.AsyncOperationCompletedHandler`1
template <typename TResult> struct AsyncOperationCompletedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<TResult>* operation, AsyncStatus status) = 0;
};

// Windows.Foundation.IAsyncOperation`1; TResult is the ABI type of the result (an
// interface pointer, HSTRING, a number or an enumeration).
template <typename TResult> struct IAsyncOperation : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(AsyncOperationCompletedHandler<TResult>* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(AsyncOperationCompletedHandler<TResult>** handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults(TResult* results) = 0;
};

// Windows.Foundation.IReference`1: a boxed value (an optional property's value). Each
// instantiation's IID is declared beside the namespace that uses it, as for IAsyncOperation.
template <typename T> struct IReference : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Value(T* value) = 0;
};

} // namespace orlu::winrt

__CRT_UUID_DECL(orlu::winrt::IAsyncAction, 0x5a648006, 0x843a, 0x4da9, 0x86, 0x5b, 0x9d, 0x26, 0xe5, 0xdf, 0xad, 0x7b)
__CRT_UUID_DECL(orlu::winrt::AsyncActionCompletedHandler, 0xa4ed5c81, 0x76c9, 0x40bd, 0x8b, 0xe6, 0xb1, 0xd9, 0x0f,
                0xb2, 0x0a, 0xe7)

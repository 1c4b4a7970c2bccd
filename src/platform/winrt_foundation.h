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
#include <eventtoken.h>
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

// Windows.Foundation.IReference`1: an optional value (a null pointer means no value).
template <typename T> struct IReference : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Value(T* value) = 0;
};

// Windows.Foundation.PropertyType, the kinds an IPropertyValue can hold (the scalars).
enum class PropertyType : int32_t {
    Empty = 0, UInt8 = 1, Int16 = 2, UInt16 = 3, Int32 = 4, UInt32 = 5, Int64 = 6, UInt64 = 7,
    Single = 8, Double = 9, Char16 = 10, Boolean = 11, String = 12, Inspectable = 13,
};

// Windows.Foundation.IPropertyValue: a boxed value, such as a device property. Only the
// scalar getters are declared; the array getters that follow them are never called.
struct IPropertyValue : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Type(PropertyType* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsNumericScalar(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUInt8(BYTE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInt16(INT16* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUInt16(UINT16* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInt32(INT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUInt32(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInt64(INT64* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUInt64(UINT64* value) = 0;
};

// Parameterised types get their IIDs from their type signatures (the SHA-1 scheme of the
// Windows Runtime; scripts/winrt-iid prints one). Generic interfaces named here:
//   IReference`1           {61c17706-2d65-11e0-9ae8-d48564015472}
//   IAsyncOperation`1      {9fc2b0bb-e446-44e2-aa61-9cab8f636af2}
//   AsyncOperationCompletedHandler`1 {fcdcf02c-e5d8-4478-915a-4d90b74b83a5}
using ByteReference = IReference<BYTE>; // pinterface({61c17706-...};u1)

} // namespace orlu::winrt

__CRT_UUID_DECL(orlu::winrt::IAsyncAction, 0x5a648006, 0x843a, 0x4da9, 0x86, 0x5b, 0x9d, 0x26, 0xe5, 0xdf, 0xad, 0x7b)
__CRT_UUID_DECL(orlu::winrt::AsyncActionCompletedHandler, 0xa4ed5c81, 0x76c9, 0x40bd, 0x8b, 0xe6, 0xb1, 0xd9, 0x0f,
                0xb2, 0x0a, 0xe7)
__CRT_UUID_DECL(orlu::winrt::IPropertyValue, 0x4bd682dd, 0x7554, 0x40e9, 0x9a, 0x9b, 0x82, 0x65, 0x4e, 0xde, 0x7e, 0x62)
__CRT_UUID_DECL(orlu::winrt::ByteReference, 0xe5198cc8, 0x2873, 0x55f5, 0xb0, 0xa1, 0x84, 0xff, 0x9e, 0x4a, 0xad, 0x62)

/*
 * Declares what is needed to list the machine's radios, read their state and switch them. The
 * statics interface starts two asynchronous requests, one for access and one for the list; each
 * radio in the list then answers for its kind and state directly, while a change of state is again
 * an operation to wait for. Access should be granted before a change is attempted.
 */
#pragma once
// Windows.Devices.Radios: the Wi-Fi and Bluetooth radios the status poller reads and turns
// on or off. IIDs and method order from the published metadata.
#include "platform/winrt_collections.h"
#include "platform/winrt_foundation.h"

namespace orlu::winrt {

inline constexpr wchar_t RADIO_CLASS[] = L"Windows.Devices.Radios.Radio";

// Not being On does not mean that software can switch the radio on: Disabled is a state of its
// own, set by hardware or firmware, and differs from Off.
enum class RadioState : int32_t { Unknown = 0, On = 1, Off = 2, Disabled = 3 };
enum class RadioKind : int32_t { Other = 0, WiFi = 1, MobileBroadband = 2, Bluetooth = 3, FM = 4 };
// Only Allowed means success. The zero value is Unspecified, so a zero-initialised result doesn't
// pass for permission.
enum class RadioAccessStatus : int32_t { Unspecified = 0, Allowed = 1, DeniedByUser = 2, DeniedBySystem = 3 };

// Declared early because the list alias needs the name, and the interface itself uses the access
// operation alias defined after it.
struct IRadio;
using RadioList = IVectorView<IRadio*>;
using RadioListOperation = IAsyncOperation<RadioList*>;
using RadioListHandler = AsyncOperationCompletedHandler<RadioList*>;
using RadioAccessOperation = IAsyncOperation<RadioAccessStatus>;
using RadioAccessHandler = AsyncOperationCompletedHandler<RadioAccessStatus>;

// Windows.Devices.Radios.IRadio
struct IRadio : IInspectable {
    // Check both the HRESULT, for starting the request, and the RadioAccessStatus from GetResults,
    // which can be a denial even though the operation completed.
    virtual HRESULT STDMETHODCALLTYPE SetStateAsync(RadioState value, RadioAccessOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_StateChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_State(RadioState* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(HSTRING* value) = 0;
    // The list mixes all kinds of radio, so a caller picks Wi-Fi or Bluetooth by this value; the
    // name is only for display.
    virtual HRESULT STDMETHODCALLTYPE get_Kind(RadioKind* value) = 0;
};

// Windows.Devices.Radios.IRadioStatics
struct IRadioStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetRadiosAsync(RadioListOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceSelector(HSTRING* selector) = 0;
    // Neither this nor the selector is needed to list radios, but both hold their slots so that
    // RequestAccessAsync stays at slot 9.
    virtual HRESULT STDMETHODCALLTYPE FromIdAsync(HSTRING device_id, IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE RequestAccessAsync(RadioAccessOperation** operation) = 0;
};

} // namespace orlu::winrt

// The IIDs of the handler aliases serve the caller's own objects: their QueryInterface must
// recognise them when the runtime asks.
__CRT_UUID_DECL(orlu::winrt::IRadio, 0x252118df, 0xb33e, 0x416a, 0x87, 0x5f, 0x1c, 0xf3, 0x8a, 0xe2, 0xd8, 0x3e)
__CRT_UUID_DECL(orlu::winrt::IRadioStatics, 0x5fb6a12e, 0x67cb, 0x46ae, 0xaa, 0xe9, 0x65, 0x91, 0x9f, 0x86, 0xef, 0xf4)
// pinterface({bbe1fa4c-...};rc(Windows.Devices.Radios.Radio;{252118df-b33e-416a-875f-1cf38ae2d83e}))
__CRT_UUID_DECL(orlu::winrt::RadioList, 0x65066c36, 0x090b, 0x5466, 0xb8, 0xe5, 0xe7, 0x56, 0x5d, 0xc3, 0x41, 0x75)
// pinterface({9fc2b0bb-...};<RadioList>) and pinterface({fcdcf02c-...};<RadioList>)
__CRT_UUID_DECL(orlu::winrt::RadioListOperation, 0x040b54a1, 0x203e, 0x58f5, 0x94, 0x3f, 0xc1, 0xcc, 0xa8, 0x6b, 0xd5, 0x32)
__CRT_UUID_DECL(orlu::winrt::RadioListHandler, 0xd30691e6, 0x60a0, 0x59c9, 0x89, 0x65, 0x5b, 0xbe, 0x28, 0x2e, 0x82, 0x08)
// pinterface({9fc2b0bb-...};enum(Windows.Devices.Radios.RadioAccessStatus;i4)) and its handler
__CRT_UUID_DECL(orlu::winrt::RadioAccessOperation, 0x21fb30ef, 0x072f, 0x502c, 0x98, 0x98, 0xd0, 0xc3, 0xb2, 0xcd, 0x9a, 0xc5)
__CRT_UUID_DECL(orlu::winrt::RadioAccessHandler, 0xbd248e73, 0xf05f, 0x574c, 0xae, 0x3d, 0x9b, 0x95, 0xc4, 0xbf, 0x28, 0x2a)

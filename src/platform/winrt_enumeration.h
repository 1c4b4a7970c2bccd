#pragma once
// Windows.Devices.Enumeration: finding devices by selector with extra properties, and
// reading a device's name and property bag. IIDs and method order from the published
// metadata; methods after the last one called are not declared.
#include "platform/winrt_collections.h"
#include "platform/winrt_foundation.h"

#include <optional>
#include <string_view>

namespace orlu::winrt {

inline constexpr wchar_t DEVICE_INFORMATION_CLASS[] = L"Windows.Devices.Enumeration.DeviceInformation";

// Windows.Devices.Enumeration.IDeviceInformation
struct IDeviceInformation : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Id(HSTRING* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(HSTRING* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsDefault(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EnclosureLocation(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Properties(PropertyMapView** properties) = 0;
};

// DeviceInformationCollection's default interface.
using DeviceInformationList = IVectorView<IDeviceInformation*>;
using DeviceInformationListOperation = IAsyncOperation<DeviceInformationList*>;
using DeviceInformationListHandler = AsyncOperationCompletedHandler<DeviceInformationList*>;

enum class DeviceClass : int32_t { All = 0 };
enum class DeviceInformationKind : int32_t { Unknown = 0, DeviceInterface = 1, AssociationEndpoint = 5 };

// Windows.Devices.Enumeration.IDeviceInformationStatics
struct IDeviceInformationStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateFromIdAsync(HSTRING id, IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateFromIdAsyncAdditionalProperties(HSTRING id, StringIterable* properties,
                                                                            IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllAsync(DeviceInformationListOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllAsyncDeviceClass(DeviceClass device_class,
                                                              DeviceInformationListOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllAsyncAqsFilter(HSTRING filter,
                                                            DeviceInformationListOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllAsyncAqsFilterAndAdditionalProperties(
        HSTRING filter, StringIterable* properties, DeviceInformationListOperation** operation) = 0;
};

// Windows.Devices.Enumeration.IDeviceInformationStatics2 (the kind-taking forms)
struct IDeviceInformationStatics2 : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetAqsFilterFromDeviceClass(DeviceClass device_class, HSTRING* filter) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateFromIdAsyncWithKindAndAdditionalProperties(
        HSTRING id, StringIterable* properties, DeviceInformationKind kind, IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllAsyncWithKindAqsFilterAndAdditionalProperties(
        HSTRING filter, StringIterable* properties, DeviceInformationKind kind,
        DeviceInformationListOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateWatcherWithKindAqsFilterAndAdditionalProperties(
        HSTRING filter, StringIterable* properties, DeviceInformationKind kind, IInspectable** watcher) = 0;
};

} // namespace orlu::winrt

__CRT_UUID_DECL(orlu::winrt::IDeviceInformation, 0xaba0fb95, 0x4398, 0x489d, 0x8e, 0x44, 0xe6, 0x13, 0x09, 0x27, 0x01,
                0x1f)
__CRT_UUID_DECL(orlu::winrt::IDeviceInformationStatics, 0xc17f100e, 0x3a46, 0x4a78, 0x80, 0x13, 0x76, 0x9d, 0xc9, 0xb9,
                0x73, 0x90)
__CRT_UUID_DECL(orlu::winrt::IDeviceInformationStatics2, 0x493b4f34, 0xa84f, 0x45fd, 0x91, 0x67, 0x15, 0xd1, 0xcb, 0x1b,
                0xd1, 0xf9)
// pinterface({bbe1fa4c-...};rc(Windows.Devices.Enumeration.DeviceInformation;{aba0fb95-4398-489d-8e44-e6130927011f}))
__CRT_UUID_DECL(orlu::winrt::DeviceInformationList, 0xe170688f, 0x3495, 0x5bf6, 0xaa, 0xb5, 0x9c, 0xac, 0x17, 0xe0, 0xf1,
                0x0f)
// pinterface({9fc2b0bb-...};rc(Windows.Devices.Enumeration.DeviceInformationCollection;<DeviceInformationList>)) and
// the same with {fcdcf02c-...} for the handler
__CRT_UUID_DECL(orlu::winrt::DeviceInformationListOperation, 0x45180254, 0x082e, 0x5274, 0xb2, 0xe7, 0xac, 0x05, 0x17,
                0xf4, 0x4d, 0x07)
__CRT_UUID_DECL(orlu::winrt::DeviceInformationListHandler, 0x4a458732, 0x527e, 0x5c73, 0x9a, 0x68, 0xa7, 0x3d, 0xa3,
                0x70, 0xf7, 0x82)

namespace orlu {

// The devices a Bluetooth selector finds (association endpoints: the selectors of
// BluetoothDevice and BluetoothLEDevice name those), each with the named extra properties,
// waited for without a time-out.
Result<std::vector<ComPtr<winrt::IDeviceInformation>>> find_devices(HSTRING selector,
                                                                   const std::vector<std::wstring>& properties);

// The query find_devices starts: the plain form through `statics` when there is one, else
// the kind-taking form through `statics2`, asking for association endpoints.
Result<ComPtr<winrt::DeviceInformationListOperation>> start_device_query(winrt::IDeviceInformationStatics* statics,
                                                                        winrt::IDeviceInformationStatics2* statics2,
                                                                        HSTRING selector,
                                                                        winrt::StringIterable* properties);

// A property of the device readable as an unsigned 8-bit number; none when it is absent or
// of another kind.
std::optional<uint32_t> device_byte_property(winrt::IDeviceInformation* device, std::wstring_view key);

} // namespace orlu

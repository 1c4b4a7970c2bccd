#pragma once
// Windows.Devices.Bluetooth: the device selectors for connected classic and low-energy
// devices. IIDs and method order from the published metadata.
#include "platform/winrt_foundation.h"

namespace orlu::winrt {

inline constexpr wchar_t BLUETOOTH_DEVICE_CLASS[] = L"Windows.Devices.Bluetooth.BluetoothDevice";
inline constexpr wchar_t BLUETOOTH_LE_DEVICE_CLASS[] = L"Windows.Devices.Bluetooth.BluetoothLEDevice";

enum class BluetoothConnectionStatus : int32_t { Disconnected = 0, Connected = 1 };

// Windows.Devices.Bluetooth.IBluetoothDeviceStatics2
struct IBluetoothDeviceStatics2 : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetDeviceSelectorFromPairingState(boolean paired, HSTRING* selector) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceSelectorFromConnectionStatus(BluetoothConnectionStatus status,
                                                                            HSTRING* selector) = 0;
};

// Windows.Devices.Bluetooth.IBluetoothLEDeviceStatics2
struct IBluetoothLEDeviceStatics2 : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetDeviceSelectorFromPairingState(boolean paired, HSTRING* selector) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceSelectorFromConnectionStatus(BluetoothConnectionStatus status,
                                                                            HSTRING* selector) = 0;
};

} // namespace orlu::winrt

__CRT_UUID_DECL(orlu::winrt::IBluetoothDeviceStatics2, 0xc29e8e2f, 0x4e14, 0x4477, 0xaa, 0x1b, 0xb8, 0xb4, 0x7e, 0x5b,
                0x7e, 0xce)
__CRT_UUID_DECL(orlu::winrt::IBluetoothLEDeviceStatics2, 0x5f12c06b, 0x3bac, 0x43e8, 0xad, 0x16, 0x56, 0x32, 0x71, 0xbd,
                0x41, 0xc2)

#pragma once
// Windows.Networking.Connectivity: the internet connection profile, its Wi-Fi details and
// its signal bars. IIDs and method order from the published metadata; methods after the
// last one called are not declared.
#include "platform/winrt_foundation.h"

namespace orlu::winrt {

inline constexpr wchar_t NETWORK_INFORMATION_CLASS[] = L"Windows.Networking.Connectivity.NetworkInformation";

struct IConnectionProfile;

// Windows.Networking.Connectivity.INetworkInformationStatics
struct INetworkInformationStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetConnectionProfiles(IInspectable** profiles) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInternetConnectionProfile(IConnectionProfile** profile) = 0;
};

// Windows.Networking.Connectivity.IConnectionProfile
struct IConnectionProfile : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_ProfileName(HSTRING* name) = 0;
};

// Windows.Networking.Connectivity.IWlanConnectionProfileDetails
struct IWlanConnectionProfileDetails : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetConnectedSsid(HSTRING* ssid) = 0;
};

// Windows.Networking.Connectivity.IConnectionProfile2
struct IConnectionProfile2 : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_IsWwanConnectionProfile(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsWlanConnectionProfile(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WwanConnectionProfileDetails(IInspectable** details) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WlanConnectionProfileDetails(IWlanConnectionProfileDetails** details) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ServiceProviderGuid(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSignalBars(ByteReference** bars) = 0;
};

} // namespace orlu::winrt

__CRT_UUID_DECL(orlu::winrt::INetworkInformationStatics, 0x5074f851, 0x950d, 0x4165, 0x9c, 0x15, 0x36, 0x56, 0x19, 0x48,
                0x1e, 0xea)
__CRT_UUID_DECL(orlu::winrt::IConnectionProfile, 0x71ba143c, 0x598e, 0x49d0, 0x84, 0xeb, 0x8f, 0xeb, 0xae, 0xdc, 0xc1,
                0x95)
__CRT_UUID_DECL(orlu::winrt::IConnectionProfile2, 0xe2045145, 0x4c9f, 0x400c, 0x91, 0x50, 0x7e, 0xc7, 0xd6, 0xe2, 0x88,
                0x8a)
__CRT_UUID_DECL(orlu::winrt::IWlanConnectionProfileDetails, 0x562098cb, 0xb35a, 0x4bf1, 0xa8, 0x84, 0xb7, 0x55, 0x7e,
                0x88, 0xff, 0x86)

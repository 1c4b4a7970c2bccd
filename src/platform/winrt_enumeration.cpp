#include "platform/winrt_enumeration.h"

#include "platform/winrt_activation.h"
#include "platform/winrt_async.h"

namespace orlu {

Result<ComPtr<winrt::DeviceInformationListOperation>> start_device_query(winrt::IDeviceInformationStatics* statics,
                                                                        winrt::IDeviceInformationStatics2* statics2,
                                                                        HSTRING selector,
                                                                        winrt::StringIterable* properties) {
    ComPtr<winrt::DeviceInformationListOperation> operation;
    if (statics) {
        TRY(check(statics->FindAllAsyncAqsFilterAndAdditionalProperties(selector, properties, operation.put())));
    } else if (statics2) {
        TRY(check(statics2->FindAllAsyncWithKindAqsFilterAndAdditionalProperties(
            selector, properties, winrt::DeviceInformationKind::AssociationEndpoint, operation.put())));
    } else {
        return hresult_error(E_POINTER);
    }
    if (!operation) return hresult_error(E_POINTER);
    return operation;
}

Result<std::vector<ComPtr<winrt::IDeviceInformation>>> find_devices(HSTRING selector,
                                                                   const std::vector<std::wstring>& properties) {
    auto names = TRY(make_string_iterable(properties));
    ComPtr<winrt::DeviceInformationListOperation> operation;
    auto statics = activation_factory_as<winrt::IDeviceInformationStatics>(winrt::DEVICE_INFORMATION_CLASS);
    if (statics.is_ok()) {
        operation = TRY(start_device_query(statics.value().get(), nullptr, selector, names.get()));
    } else {
        auto statics2 = TRY(activation_factory_as<winrt::IDeviceInformationStatics2>(winrt::DEVICE_INFORMATION_CLASS));
        operation = TRY(start_device_query(nullptr, statics2.get(), selector, names.get()));
    }
    auto list = TRY(wait_for_interface(operation.get()));
    return vector_items(list.get());
}

std::optional<uint32_t> device_byte_property(winrt::IDeviceInformation* device, std::wstring_view key) {
    if (!device) return std::nullopt;
    ComPtr<winrt::PropertyMapView> properties;
    if (FAILED(device->get_Properties(properties.put())) || !properties) return std::nullopt;
    auto name = HString::make(key);
    if (name.is_error()) return std::nullopt;
    ComPtr<IInspectable> boxed;
    if (FAILED(properties->Lookup(name.value().get(), boxed.put())) || !boxed) return std::nullopt;
    ComPtr<winrt::IPropertyValue> value;
    BYTE number = 0;
    if (FAILED(boxed.query(value)) || !value || FAILED(value->GetUInt8(&number))) return std::nullopt;
    return number;
}

} // namespace orlu

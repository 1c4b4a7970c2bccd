#include "platform/winrt_activation.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/winrt_string.h"

namespace orlu {

namespace {

struct FactoryCache {
    std::mutex mutex;
    std::unordered_map<std::wstring, ComPtr<IActivationFactory>> factories;
};

// Never destroyed: releasing factories after the runtime has been torn down at exit
// would call into unloaded libraries.
FactoryCache& factory_cache() {
    static FactoryCache* cache = new FactoryCache;
    return *cache;
}

} // namespace

Result<ComPtr<IActivationFactory>> activation_factory(std::wstring_view class_id) {
    std::wstring key(class_id);
    FactoryCache& cache = factory_cache();
    {
        std::lock_guard lock(cache.mutex);
        auto found = cache.factories.find(key);
        if (found != cache.factories.end()) return found->second;
    }
    auto name = TRY(HString::make(class_id));
    ComPtr<IActivationFactory> factory;
    HRESULT hr = ro_get_activation_factory(name.get(), __uuidof(IActivationFactory), factory.put_void());
    factory = TRY(check_interface(hr, std::move(factory)));

    ComPtr<IAgileObject> agile;
    if (SUCCEEDED(factory.query(agile)) && agile) {
        std::lock_guard lock(cache.mutex);
        cache.factories.emplace(std::move(key), factory);
    }
    return factory;
}

Result<ComPtr<IInspectable>> activate_instance(std::wstring_view class_id) {
    auto factory = TRY(activation_factory(class_id));
    ComPtr<IInspectable> instance;
    HRESULT hr = factory->ActivateInstance(instance.put());
    return check_interface(hr, std::move(instance));
}

} // namespace orlu

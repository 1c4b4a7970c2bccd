#include "platform/winrt_collections.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/winrt_activation.h"
#include "platform/winrt_enumeration.h"

namespace orlu::winrt {

// Windows.System.UserProfile.IGlobalizationPreferencesStatics, declared here for the test
// only: its Languages list is a vector of strings that every runtime (Wine's included)
// makes itself, so the vector code meets a real runtime object.
struct IGlobalizationPreferencesStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Calendars(StringVectorView** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Clocks(StringVectorView** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Currencies(StringVectorView** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Languages(StringVectorView** value) = 0;
};

} // namespace orlu::winrt

__CRT_UUID_DECL(orlu::winrt::IGlobalizationPreferencesStatics, 0x01bf4326, 0xed37, 0x4e96, 0xb0, 0xe9, 0xc1, 0x34,
                0x0d, 0x1e, 0xa1, 0x58)

namespace orlu {
namespace {

// Workers join the multithreaded apartment on threads of their own.
template <typename Body> void on_worker(Body body) {
    std::thread([&] {
        WinRtApartment apartment;
        ASSERT_TRUE(apartment.status().is_ok());
        body();
    }).join();
}

TEST(StringIterable, IteratesItsTextsOnceEachIterator) {
    on_worker([] {
        auto iterable = make_string_iterable({L"{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2", L"", L"\x0628"});
        ASSERT_TRUE(iterable.is_ok());
        for (int round = 0; round < 2; ++round) { // a second First starts again
            ComPtr<winrt::StringIterator> it;
            ASSERT_EQ(iterable.value()->First(it.put()), S_OK);
            std::vector<std::wstring> seen;
            boolean has = false;
            ASSERT_EQ(it->get_HasCurrent(&has), S_OK);
            while (has) {
                HString text;
                ASSERT_EQ(it->get_Current(text.put()), S_OK);
                seen.emplace_back(text.view());
                ASSERT_EQ(it->MoveNext(&has), S_OK);
            }
            EXPECT_EQ(seen, (std::vector<std::wstring>{L"{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2", L"", L"\x0628"}));
            HString past;
            EXPECT_TRUE(FAILED(it->get_Current(past.put()))); // past the end
        }
        ComPtr<winrt::StringIterator> it;
        ASSERT_EQ(iterable.value()->First(it.put()), S_OK);
        HSTRING many[4]{};
        UINT32 got = 0;
        ASSERT_EQ(it->GetMany(4, many, &got), S_OK);
        EXPECT_EQ(got, 3u);
        for (UINT32 i = 0; i < got; ++i) windows_delete_string(many[i]);
        ComPtr<IAgileObject> agile;
        EXPECT_EQ(iterable.value().query(agile), S_OK); // handed to the system, called anywhere
    });
}

TEST(StringIterable, AnswersForIInspectableAsEveryRuntimeObject) {
    on_worker([] {
        auto iterable = make_string_iterable({L"{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2"});
        ASSERT_TRUE(iterable.is_ok());
        ComPtr<winrt::StringIterator> iterator;
        ASSERT_EQ(iterable.value()->First(iterator.put()), S_OK);
        for (IUnknown* object : {static_cast<IUnknown*>(iterable.value().get()), static_cast<IUnknown*>(iterator.get())}) {
            ComPtr<IInspectable> inspectable;
            ASSERT_EQ(object->QueryInterface(__uuidof(IInspectable), inspectable.put_void()), S_OK);
            TrustLevel level{};
            EXPECT_EQ(inspectable->GetTrustLevel(&level), S_OK);
            ComPtr<IAgileObject> agile;
            EXPECT_EQ(object->QueryInterface(__uuidof(IAgileObject), agile.put_void()), S_OK);
            // One object behind every interface: its IUnknown is the same from each.
            ComPtr<IUnknown> from_object, from_inspectable;
            ASSERT_EQ(object->QueryInterface(__uuidof(IUnknown), from_object.put_void()), S_OK);
            ASSERT_EQ(inspectable->QueryInterface(__uuidof(IUnknown), from_inspectable.put_void()), S_OK);
            EXPECT_EQ(from_object.get(), from_inspectable.get());
        }
    });
}

TEST(VectorView, ReadsTheRuntimesOwnVectorOfStrings) {
    on_worker([] {
        auto preferences = activation_factory_as<winrt::IGlobalizationPreferencesStatics>(
            L"Windows.System.UserProfile.GlobalizationPreferences");
        ASSERT_TRUE(preferences.is_ok()) << preferences.error().describe();
        ComPtr<winrt::StringVectorView> languages;
        ASSERT_EQ(preferences.value()->get_Languages(languages.put()), S_OK);
        auto texts = vector_texts(languages.get());
        ASSERT_TRUE(texts.is_ok()) << texts.error().describe();
        ASSERT_FALSE(texts.value().empty());
        EXPECT_NE(texts.value().front().find('-'), std::string::npos) << texts.value().front(); // a tag like en-US
        EXPECT_TRUE(vector_texts(nullptr).is_error());
    });
}

// Stand-ins for the DeviceInformation statics that record the query they are asked for,
// taking the list of property names as the runtime does (as an object, then its items),
// and end it there.
struct DeviceQuerySeen {
    std::wstring selector;
    std::optional<winrt::DeviceInformationKind> kind; // none: the plain form
    HRESULT inspectable = E_FAIL;                     // the names' answer for IInspectable
    std::vector<std::wstring> names;
    int calls = 0;

    HRESULT take(HSTRING filter, winrt::StringIterable* properties) {
        ++calls;
        UINT32 length = 0;
        const wchar_t* text = windows_get_string_raw_buffer(filter, &length);
        selector.assign(text ? text : L"", length);
        if (!properties) return E_INVALIDARG;
        ComPtr<IInspectable> object;
        inspectable = properties->QueryInterface(__uuidof(IInspectable), object.put_void());
        ComPtr<winrt::StringIterator> it;
        if (FAILED(properties->First(it.put()))) return E_FAIL;
        boolean has = false;
        for (HRESULT hr = it->get_HasCurrent(&has); SUCCEEDED(hr) && has; hr = it->MoveNext(&has)) {
            HString name;
            if (FAILED(it->get_Current(name.put()))) return E_FAIL;
            names.emplace_back(name.view());
        }
        return E_ABORT; // the query ends here
    }
};

template <typename Interface> class InspectableStandIn : public ComObject<Interface> {
public:
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override {
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override {
        *name = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override {
        *level = BaseTrust;
        return S_OK;
    }
};

class PlainStatics final : public InspectableStandIn<winrt::IDeviceInformationStatics> {
public:
    explicit PlainStatics(DeviceQuerySeen& seen) : seen_(seen) {}
    HRESULT STDMETHODCALLTYPE CreateFromIdAsync(HSTRING, IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateFromIdAsyncAdditionalProperties(HSTRING, winrt::StringIterable*,
                                                                    IInspectable**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindAllAsync(winrt::DeviceInformationListOperation**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindAllAsyncDeviceClass(winrt::DeviceClass,
                                                      winrt::DeviceInformationListOperation**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindAllAsyncAqsFilter(HSTRING, winrt::DeviceInformationListOperation**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindAllAsyncAqsFilterAndAdditionalProperties(
        HSTRING filter, winrt::StringIterable* properties, winrt::DeviceInformationListOperation** operation) override {
        *operation = nullptr;
        return seen_.take(filter, properties);
    }

private:
    DeviceQuerySeen& seen_;
};

class KindStatics final : public InspectableStandIn<winrt::IDeviceInformationStatics2> {
public:
    explicit KindStatics(DeviceQuerySeen& seen) : seen_(seen) {}
    HRESULT STDMETHODCALLTYPE GetAqsFilterFromDeviceClass(winrt::DeviceClass, HSTRING*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateFromIdAsyncWithKindAndAdditionalProperties(HSTRING, winrt::StringIterable*,
                                                                               winrt::DeviceInformationKind,
                                                                               IInspectable**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindAllAsyncWithKindAqsFilterAndAdditionalProperties(
        HSTRING filter, winrt::StringIterable* properties, winrt::DeviceInformationKind kind,
        winrt::DeviceInformationListOperation** operation) override {
        *operation = nullptr;
        seen_.kind = kind;
        return seen_.take(filter, properties);
    }
    HRESULT STDMETHODCALLTYPE CreateWatcherWithKindAqsFilterAndAdditionalProperties(HSTRING, winrt::StringIterable*,
                                                                                    winrt::DeviceInformationKind,
                                                                                    IInspectable**) override {
        return E_NOTIMPL;
    }

private:
    DeviceQuerySeen& seen_;
};

// The Bluetooth selectors name association endpoints (System.Devices.Aep.*): the
// kind-taking form must ask for those, or it finds nothing.
TEST(DeviceQuery, AsksForAssociationEndpointsWithTheNamesAsARuntimeList) {
    on_worker([] {
        const std::wstring selector = L"System.Devices.Aep.ProtocolId:=\"{e0cbf06c-cd8b-4647-bb8a-263b43f0f974}\"";
        const std::wstring battery = L"{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2";
        auto filter = HString::make(selector);
        auto names = make_string_iterable({battery});
        ASSERT_TRUE(filter.is_ok() && names.is_ok());
        struct Case {
            bool plain;
            bool with_kind;
            std::optional<winrt::DeviceInformationKind> kind;
        };
        const Case cases[] = {
            {true, true, std::nullopt},                                   // the plain form first
            {false, true, winrt::DeviceInformationKind::AssociationEndpoint}, // else the kind-taking one
        };
        for (const Case& c : cases) {
            DeviceQuerySeen plain_seen, kind_seen;
            auto plain = ComPtr<winrt::IDeviceInformationStatics>::adopt(new PlainStatics(plain_seen));
            auto kind = ComPtr<winrt::IDeviceInformationStatics2>::adopt(new KindStatics(kind_seen));
            auto started = start_device_query(c.plain ? plain.get() : nullptr, c.with_kind ? kind.get() : nullptr,
                                              filter.value().get(), names.value().get());
            ASSERT_TRUE(started.is_error());
            EXPECT_EQ(static_cast<HRESULT>(started.error().code), E_ABORT);
            DeviceQuerySeen& seen = c.plain ? plain_seen : kind_seen;
            EXPECT_EQ(seen.calls, 1);
            EXPECT_EQ((c.plain ? kind_seen : plain_seen).calls, 0);
            EXPECT_EQ(seen.kind, c.kind);
            EXPECT_EQ(seen.selector, selector);
            EXPECT_EQ(seen.inspectable, S_OK);
            EXPECT_EQ(seen.names, std::vector<std::wstring>{battery});
        }
        EXPECT_TRUE(start_device_query(nullptr, nullptr, filter.value().get(), names.value().get()).is_error());
    });
}

// The device query on the runtime's own DeviceInformation class: whatever the runtime can
// do with it (Wine's answers the query as not implemented), the call comes back with a
// list whose devices can be read, or with an error; it never hangs or crashes.
TEST(DeviceQuery, TheRuntimesDeviceInformationAnswers) {
    on_worker([] {
        auto factory = activation_factory(winrt::DEVICE_INFORMATION_CLASS);
        ASSERT_TRUE(factory.is_ok()) << factory.error().describe();
        auto selector = HString::make(L"System.Devices.Aep.ProtocolId:=\"{e0cbf06c-cd8b-4647-bb8a-263b43f0f974}\"");
        ASSERT_TRUE(selector.is_ok());
        auto devices = find_devices(selector.value().get(), {L"{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2"});
        if (devices.is_ok()) {
            for (const auto& device : devices.value()) {
                HString name;
                EXPECT_EQ(device->get_Name(name.put()), S_OK);
                auto battery = device_byte_property(device.get(), L"{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2");
                if (battery) {
                    EXPECT_LE(*battery, 255u);
                }
            }
        } else {
            EXPECT_TRUE(FAILED(static_cast<HRESULT>(devices.error().code))) << devices.error().describe();
        }
        EXPECT_FALSE(device_byte_property(nullptr, L"x"));
    });
}

} // namespace
} // namespace orlu

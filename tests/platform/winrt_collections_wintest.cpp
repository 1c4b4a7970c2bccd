#include "platform/winrt_collections.h"

#include <gtest/gtest.h>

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

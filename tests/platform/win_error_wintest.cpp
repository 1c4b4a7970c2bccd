#include "platform/win_error.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(WinError, WindowsCodesBecomeHresultsWithTheSystemsText) {
    struct Case {
        uint32_t win32;
        uint32_t hresult;
    } cases[] = {
        {ERROR_ACCESS_DENIED, 0x80070005u},
        {ERROR_FILE_NOT_FOUND, 0x80070002u},
        {0x12345u, 0x80072345u}, // only the low 16 bits survive
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(Error::from_win32(c.win32).code), c.hresult) << c.win32;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    Error missing = last_error();
    EXPECT_EQ(static_cast<uint32_t>(missing.code), 0x80070002u);
    EXPECT_FALSE(missing.message.empty());
    EXPECT_EQ(missing.describe().rfind("0x80070002: ", 0), 0u) << missing.describe();
    // The text has no trailing line break of FormatMessage's.
    EXPECT_NE(missing.message.back(), '\n');
    EXPECT_NE(missing.message.back(), '\r');

    // A failure whose code was lost is still a failure.
    SetLastError(0);
    EXPECT_TRUE(FAILED(static_cast<HRESULT>(last_error().code)));
}

TEST(WinError, CheckPassesSuccessAndCarriesFailures) {
    EXPECT_TRUE(check(S_OK).is_ok());
    EXPECT_TRUE(check(S_FALSE).is_ok());
    auto denied = check(E_ACCESSDENIED);
    ASSERT_TRUE(denied.is_error());
    EXPECT_EQ(static_cast<uint32_t>(denied.error().code), 0x80070005u);
    EXPECT_FALSE(denied.error().message.empty());
}

class CountedObject final : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 1;
};

TEST(WinError, CheckInterfaceWantsBothSuccessAndAnInterface) {
    CountedObject object;
    {
        auto ok = check_interface(S_OK, ComPtr<IUnknown>::adopt(&object));
        ASSERT_TRUE(ok.is_ok());
        EXPECT_EQ(ok.value().get(), &object);
    }
    EXPECT_EQ(object.references, 0u); // the one reference was released exactly once

    auto empty = check_interface(S_OK, ComPtr<IUnknown>());
    ASSERT_TRUE(empty.is_error());
    EXPECT_EQ(empty.error().code, E_POINTER);

    auto failed = check_interface(E_NOINTERFACE, ComPtr<IUnknown>());
    ASSERT_TRUE(failed.is_error());
    EXPECT_EQ(failed.error().code, E_NOINTERFACE);
}

} // namespace
} // namespace orlu

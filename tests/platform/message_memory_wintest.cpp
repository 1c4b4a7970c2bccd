#include "platform/message_memory_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace orlu {
namespace {

// {8FFEE2C6-2D01-46BE-ADB9-398ADDC5B4FF}
constexpr GUID BRIGHTNESS = {0x8ffee2c6, 0x2d01, 0x46be, {0xad, 0xb9, 0x39, 0x8a, 0xdd, 0xc5, 0xb4, 0xff}};

TEST(MessageMemory, BadAddressesAreReportedNotFaulted) {
    char out[16];
    EXPECT_FALSE(copy_from_address(0x10, out, sizeof out));
    EXPECT_FALSE(copy_from_address(0, out, 1));
    EXPECT_FALSE(copy_from_address(~uintptr_t{0} - 7, out, sizeof out));
    char here[16] = "readable";
    EXPECT_TRUE(copy_from_address(reinterpret_cast<uintptr_t>(here), out, sizeof out));
    EXPECT_STREQ(out, "readable");
}

// A power setting with its data, laid out as POWERBROADCAST_SETTING.
struct SettingBlock {
    GUID setting;
    DWORD length;
    unsigned char data[8];
};

std::optional<PowerSettingChange> LAST_READ;
bool READ_RAN = false;

LRESULT CALLBACK power_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_POWERBROADCAST) {
        READ_RAN = true;
        LAST_READ = read_power_setting(lparam);
        return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

struct PowerWindow {
    HWND window = nullptr;
    PowerWindow() {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = power_proc;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"OrluTestPowerWindow";
        RegisterClassW(&window_class);
        window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 window_class.hInstance, nullptr);
    }
    ~PowerWindow() { DestroyWindow(window); }

    // Sends from another thread, as the system does, while this thread serves the message.
    void send_from_another_thread(LPARAM lparam) {
        READ_RAN = false;
        LAST_READ.reset();
        HWND target = window;
        std::thread sender([target, lparam] {
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(target, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, lparam, SMTO_NORMAL, 5000, &ignored);
        });
        while (!READ_RAN) {
            MSG message;
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            else MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT | QS_SENDMESSAGE);
        }
        sender.join();
    }
};

TEST(MessageMemory, PowerSettingOfASentMessageIsRead) {
    PowerWindow power;
    ASSERT_NE(power.window, nullptr);
    SettingBlock block{BRIGHTNESS, 4, {70, 0, 0, 0}};
    power.send_from_another_thread(reinterpret_cast<LPARAM>(&block));
    ASSERT_TRUE(LAST_READ.has_value());
    EXPECT_TRUE(IsEqualGUID(LAST_READ->setting, BRIGHTNESS));
    ASSERT_EQ(LAST_READ->data.size(), 4u);
    EXPECT_EQ(LAST_READ->data[0], 70);
}

TEST(MessageMemory, BogusPowerSettingsAreRefused) {
    PowerWindow power;
    ASSERT_NE(power.window, nullptr);
    // A number that points nowhere, sent as another program would.
    power.send_from_another_thread(0x10);
    EXPECT_FALSE(LAST_READ.has_value());
    // A length far beyond the structure.
    SettingBlock huge{BRIGHTNESS, 0x7FFFFFFF, {}};
    power.send_from_another_thread(reinterpret_cast<LPARAM>(&huge));
    EXPECT_FALSE(LAST_READ.has_value());
    // A readable structure that was posted, not sent: anybody's.
    SettingBlock posted{BRIGHTNESS, 4, {70, 0, 0, 0}};
    READ_RAN = false;
    PostMessageW(power.window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(&posted));
    MSG message;
    while (!READ_RAN && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    EXPECT_FALSE(LAST_READ.has_value());
}

TEST(MessageMemory, DpiSuggestionOnlyWithTheWindowsOwnDpiAndAReadableRectangle) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    UINT dpi = GetDpiForWindow(window);
    ASSERT_NE(dpi, 0u);
    WPARAM own = MAKEWPARAM(dpi, dpi);
    RECT good{10, 20, 810, 620};
    RECT empty{10, 20, 10, 620};
    auto at = [](const RECT& rect) { return reinterpret_cast<LPARAM>(&rect); };
    struct Case {
        const char* name;
        WPARAM wparam;
        LPARAM lparam;
        bool taken;
    };
    const Case cases[] = {
        {"the window's dpi and a rectangle", own, at(good), true},
        {"a pointer into nowhere", own, 0x10, false},
        {"all bits set", own, -1, false},
        {"a high bogus address", own, static_cast<LPARAM>(0xDEADBEEF), false},
        {"no pointer", own, 0, false},
        {"an empty rectangle", own, at(empty), false},
        {"another dpi", MAKEWPARAM(dpi * 2, dpi * 2), at(good), false},
        {"zero dpi", 0, at(good), false},
        {"two different words", MAKEWPARAM(dpi, dpi + 1), at(good), false},
        {"a power code", PBT_POWERSETTINGCHANGE, at(good), false},
    };
    for (const Case& c : cases) {
        auto read = read_dpi_suggestion(window, c.wparam, c.lparam);
        EXPECT_EQ(read.has_value(), c.taken) << c.name;
        if (read && c.taken) {
            EXPECT_EQ(read->right, 810) << c.name;
        }
    }
    DestroyWindow(window);
}

} // namespace
} // namespace orlu

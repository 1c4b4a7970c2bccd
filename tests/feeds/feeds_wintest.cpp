// The feeds' Windows sources on a system without the classes they need (Wine has no
// notification listener, radios, network information or Bluetooth): each falls back as the
// island expects, without an error reaching the user.
#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

#include "feeds/notif.h"
#include "feeds/notif_access_win.h"
#include "feeds/status.h"
#include "platform/winrt_activation.h"
#include "support/scoped_env.h"

namespace orlu {
namespace {

bool class_present(const wchar_t* name) {
    bool present = false;
    std::thread([&] {
        WinRtApartment apartment;
        present = activation_factory(name).is_ok();
    }).join();
    return present;
}

TEST(FeedFallbacks, NoListenerMeansNoWatcher) {
    if (class_present(L"Windows.UI.Notifications.Management.UserNotificationListener"))
        GTEST_SKIP() << "this system has a notification listener";
    ScopedEnv fake("ORLU_FAKE_NOTIFICATIONS", std::nullopt);
    std::thread([] {
        auto listener = create_notification_listener();
        EXPECT_EQ(listener, nullptr);
        auto inbox = std::make_shared<NotificationInbox>();
        watch_notifications(inbox, nullptr, std::move(listener)); // returns at once
        EXPECT_TRUE(inbox->items.empty());
    }).join();
}

TEST(FeedFallbacks, NoListenerMeansNoNotificationAccess) {
    if (class_present(L"Windows.UI.Notifications.Management.UserNotificationListener"))
        GTEST_SKIP() << "this system has a notification listener";
    auto allowed_on_a_ui_thread = [] {
        bool allowed = true;
        std::thread([&] {
            (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            allowed = notification_access_allowed_now();
            CoUninitialize();
        }).join();
        return allowed;
    };
    {
        ScopedEnv fake("ORLU_FAKE_NOTIFICATIONS", std::nullopt);
        EXPECT_FALSE(allowed_on_a_ui_thread());
    }
    ScopedEnv fake("ORLU_FAKE_NOTIFICATIONS", "toasts.txt"); // the stand-in asks no permission
    EXPECT_TRUE(allowed_on_a_ui_thread());
}

TEST(FeedFallbacks, NoRadiosNetworkOrBluetoothMeansNotKnown) {
    if (class_present(L"Windows.Devices.Radios.Radio")) GTEST_SKIP() << "this system has radios";
    std::thread([] {
        auto sources = create_status_sources();
        sources->request_radio_access();
        EXPECT_FALSE(sources->radios());
        sources->toggle_radios(RadioKind::Wifi); // nothing to turn; nothing fails
        EXPECT_FALSE(sources->devices(DeviceList::Classic));
        EXPECT_FALSE(sources->devices(DeviceList::LowEnergy));
        if (!class_present(L"Windows.Networking.Connectivity.NetworkInformation")) {
            EXPECT_FALSE(sources->network());
        }
    }).join();
}

TEST(FeedFallbacks, TheFakeListenerReadsItsFileAtEveryPoll) {
    char folder[MAX_PATH]{};
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    std::string path = std::string(folder) + "orlu-toasts-wintest.txt";
    DeleteFileA(path.c_str());
    ScopedEnv fake("ORLU_FAKE_NOTIFICATIONS", path);
    std::thread([&] {
        NotificationWatcher watcher(create_notification_listener(), NotificationWatcher::Replay::No);
        EXPECT_TRUE(watcher.poll().empty()); // no file yet: a failed poll
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fclose(file);
        EXPECT_TRUE(watcher.poll().empty()); // an empty list sets up the seen set
        file = fopen(path.c_str(), "ab");
        fputs("{\"id\":3,\"app\":\"Chat\",\"aumid\":\"\",\"texts\":[\"Sara\",\"Hi\"]}\n", file);
        fclose(file);
        auto fresh = watcher.poll();
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_EQ(fresh[0].title, "Sara");
        EXPECT_EQ(fresh[0].body, "Hi");
        EXPECT_TRUE(fresh[0].icon.empty());
    }).join();
    DeleteFileA(path.c_str());
}

} // namespace
} // namespace orlu

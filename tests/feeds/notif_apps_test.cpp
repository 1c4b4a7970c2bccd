#include "feeds/notif_apps.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace orlu {
namespace {

TEST(NotifyApps, LearningPutsNewAppsFirstAndKeepsForty) {
    std::vector<NotifyApp> apps;
    for (int i = 0; i < 40; ++i) {
        AppLearning learning = learn_notify_app(apps, "app" + std::to_string(i));
        EXPECT_TRUE(learning.show);
        EXPECT_TRUE(learning.learned);
    }
    apps.back().muted = true; // app0, the oldest
    ASSERT_EQ(apps.size(), 40u);
    EXPECT_EQ(apps.front().name, "app39");

    AppLearning again = learn_notify_app(apps, "app0");
    EXPECT_FALSE(again.show); // muted
    EXPECT_FALSE(again.learned);

    EXPECT_TRUE(learn_notify_app(apps, "app40").learned); // the 41st pushes the oldest out, mute and all
    ASSERT_EQ(apps.size(), 40u);
    EXPECT_EQ(apps.front().name, "app40");
    EXPECT_EQ(apps.back().name, "app1");
    AppLearning back = learn_notify_app(apps, "app0");
    EXPECT_TRUE(back.show);
    EXPECT_TRUE(back.learned);

    AppLearning nameless = learn_notify_app(apps, "");
    EXPECT_TRUE(nameless.show);
    EXPECT_FALSE(nameless.learned);
    EXPECT_EQ(apps.front().name, "app0");
}

TEST(NotifyApps, NamesMatchByteForByte) {
    std::vector<NotifyApp> apps{{"Mail", true}};
    EXPECT_TRUE(learn_notify_app(apps, "mail").learned);
    EXPECT_FALSE(learn_notify_app(apps, "Mail").show);
}

TEST(NotifyApps, MuteToggles) {
    std::vector<NotifyApp> apps{{"A", false}, {"B", true}};
    EXPECT_TRUE(toggle_notify_app_muted(apps, 1));
    EXPECT_FALSE(apps[1].muted);
    EXPECT_FALSE(toggle_notify_app_muted(apps, 2)); // past the list: nothing
    EXPECT_EQ(apps, (std::vector<NotifyApp>{{"A", false}, {"B", false}}));
}

TEST(NotifyApps, LinesAreCompactJsonWithEscapedNames) {
    EXPECT_EQ(notify_app_line({"Mail", false}), "{\"n\":\"Mail\",\"m\":false}\n");
    EXPECT_EQ(notify_app_line({"Q\"uote\\ \n\x01", true}), "{\"n\":\"Q\\\"uote\\\\ \\n\\u0001\",\"m\":true}\n");
}

TEST(NotifyApps, LenientRead) {
    auto apps = parse_notify_apps("{\"n\":\"Mail\",\"m\":true}\n"
                                  "{\"n\":\"Chat\"}\n"           // no "m": not muted
                                  "{\"n\":5,\"m\":true}\n"        // "n" not a string: skipped
                                  "\n"
                                  "garbage\n"
                                  "{\"m\":true,\"n\":\"Late\",\"x\":1}\r\n"
                                  "{\"n\":\"Odd\",\"m\":\"yes\"}");
    EXPECT_EQ(apps, (std::vector<NotifyApp>{{"Mail", true}, {"Chat", false}, {"Late", true}, {"Odd", false}}));
}

TEST(NotifyApps, FileRoundTripKeepsGoodLinesOfABadFile) {
    TempDir appdata;
    ScopedEnv env("APPDATA", path_to_utf8(appdata.path()));
    std::vector<NotifyApp> apps{{"Telegram", true}, {"\u0628\u0644\u0647", false}};
    ASSERT_TRUE(save_notify_apps(apps));
    EXPECT_EQ(*read_text_file(notify_apps_path()),
              "{\"n\":\"Telegram\",\"m\":true}\n{\"n\":\"\u0628\u0644\u0647\",\"m\":false}\n");
    EXPECT_EQ(load_notify_apps(), apps);

    ASSERT_TRUE(write_file_atomic(notify_apps_path(), "{\"n\":\"Ma\xFFil\",\"m\":true}\n{\"n\":\"Ok\",\"m\":false}\n"));
    EXPECT_EQ(load_notify_apps(), (std::vector<NotifyApp>{{"Ma\uFFFDil", true}, {"Ok", false}}));
    ASSERT_TRUE(save_notify_apps({}));
    EXPECT_EQ(*read_text_file(notify_apps_path()), "");
}

} // namespace
} // namespace orlu

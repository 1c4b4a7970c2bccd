#include "render/banner.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

MirroredNotification sample() {
    MirroredNotification n;
    n.app_name = "telegram";
    n.title = "Sara";
    n.body = "line one\nline two";
    return n;
}

TEST(BannerTexts, MessageLineFollowsTheSettingExceptForOwnNotices) {
    BannerTexts shown = banner_texts(sample(), true, UiLanguage::English);
    EXPECT_EQ(shown.message, "line one line two"); // line feeds become spaces
    EXPECT_EQ(shown.initial, "t");
    EXPECT_EQ(shown.time_label, "now");
    EXPECT_EQ(banner_texts(sample(), false, UiLanguage::English).message, "New message");
    EXPECT_EQ(banner_texts(sample(), false, UiLanguage::Persian).message, "\u067E\u06CC\u0627\u0645 \u062C\u062F\u06CC\u062F");
    EXPECT_EQ(banner_texts(sample(), false, UiLanguage::Persian).time_label, "\u0627\u0644\u0627\u0646");

    MirroredNotification own = sample();
    own.own = true;
    EXPECT_EQ(banner_texts(own, false, UiLanguage::English).message, "line one line two");
    // An app id is the sender's to choose: a prefix of ours does not make a notice ours.
    MirroredNotification spoof = sample();
    spoof.aumid = "orlu:ocr";
    EXPECT_EQ(banner_texts(spoof, false, UiLanguage::English).message, "New message");

    MirroredNotification empty = sample();
    empty.body.clear();
    empty.app_name.clear();
    EXPECT_EQ(banner_texts(empty, true, UiLanguage::English).message, "");
    EXPECT_EQ(banner_texts(empty, true, UiLanguage::English).initial, "");
    MirroredNotification persian = sample();
    persian.app_name = "\u0628\u0644\u0647";
    EXPECT_EQ(banner_texts(persian, true, UiLanguage::English).initial, "\u0628");
}

} // namespace
} // namespace orlu

/*
 * Checks how the texts of a toast become a mirrored notification, which toasts a watcher reports
 * from one poll to the next, and how fake toasts are read from lines of JSON. The watcher tests
 * need no system listener: the fixture owns the toast list and the log of icon requests, and a
 * scripted listener reaches both through pointers. A test edits the list between polls, and the
 * next poll sees the edit. The replay choice is fixed when the watcher is made and decides whether
 * its first poll reports what is already there.
 */
#include "feeds/notif.h"

#include <gtest/gtest.h>

#include <map>

namespace orlu {
namespace {

// The first text that is not blank becomes the title, and the rest are joined into the body. Blank
// texts drop out before the joining, so the four texts of the second case give one separator in
// the body, not two.
TEST(ToastTexts, TitleAndBodyFromTheNonBlankTexts) {
    struct Case {
        std::vector<std::string> texts;
        const char* title;
        const char* body;
    };
    const Case cases[] = {
        {{"Alice", "  ", "See you at 5"}, "Alice", "See you at 5"},
        {{"Alice", "  ", "See you at 5", "Bring cake"}, "Alice", "See you at 5 \u00B7 Bring cake"},
        {{"", "\t", " Sara  ", "  hi  "}, " Sara  ", "  hi  "}, // each text keeps its own spacing
        {{"Only a title"}, "Only a title", ""},
        {{"\u3000", "\u00A0x"}, "\u00A0x", ""}, // Unicode white space counts as blank
    };
    for (const Case& c : cases) {
        auto mirrored = build_mirrored_notification({"Chat", "chat.app", c.texts});
        // Has to be an ASSERT, because the checks below dereference the result.
        ASSERT_TRUE(mirrored) << c.title;
        EXPECT_EQ(mirrored->title, c.title);
        EXPECT_EQ(mirrored->body, c.body);
        EXPECT_EQ(mirrored->app_name, "Chat");
        EXPECT_EQ(mirrored->aumid, "chat.app");
        EXPECT_FALSE(mirrored->own);
    }
}

TEST(ToastTexts, BlankToastsAndToastsWithoutABindingAreNeverMirrored) {
    EXPECT_FALSE(build_mirrored_notification({"Chat", "", std::vector<std::string>{"", "   ", "\n"}}));
    // An empty vector is a binding without texts, while nullopt below is no binding at all. A bare
    // {} would make an empty optional and test that second case twice.
    EXPECT_FALSE(build_mirrored_notification({"Chat", "", std::vector<std::string>{}}));
    EXPECT_FALSE(build_mirrored_notification({"Chat", "", std::nullopt}));
}

// A listener whose "current list" the test sets before each poll.
class ScriptedListener final : public NotificationListener {
public:
    struct Item {
        // Empty stands for a toast whose id cannot be read.
        std::optional<uint32_t> id;
        ToastTexts toast;
    };
    // Not owned and without a default value: make() has to set this and icon_requests before the
    // first poll.
    std::vector<Item>* items;
    bool fail = false;
    std::vector<std::string>* icon_requests;

    bool refresh() override { return !fail; }
    size_t count() const override { return items->size(); }
    std::optional<uint32_t> id(size_t i) const override { return (*items)[i].id; }
    ToastTexts texts(size_t i) override { return (*items)[i].toast; }
    std::vector<uint8_t> app_icon(std::string_view aumid) override {
        icon_requests->emplace_back(aumid);
        // A full-sized icon, so that its size tells a fetched icon from the empty one of a toast
        // without an app id.
        return std::vector<uint8_t>(NOTIFICATION_ICON_BYTES, 0xFF);
    }
};

ToastTexts toast(const char* app, const char* aumid, std::vector<std::string> texts) {
    return {app, aumid, std::move(texts)};
}

class Watcher : public ::testing::Test {
protected:
    std::vector<ScriptedListener::Item> items;
    std::vector<std::string> icons;
    // Owned by the watcher that make() returned last, and valid only while that watcher lives.
    ScriptedListener* listener = nullptr;

    std::unique_ptr<NotificationWatcher> make(NotificationWatcher::Replay replay) {
        auto scripted = std::make_unique<ScriptedListener>();
        scripted->items = &items;
        scripted->icon_requests = &icons;
        // Taken before the move below, which leaves the unique_ptr null.
        listener = scripted.get();
        return std::make_unique<NotificationWatcher>(std::move(scripted), replay);
    }
    static std::vector<std::string> titles(const std::vector<MirroredNotification>& list) {
        std::vector<std::string> out;
        for (const auto& n : list) out.push_back(n.title);
        return out;
    }
};

TEST_F(Watcher, ToastsPresentAtStartAreOnlyRecorded) {
    items = {{1, toast("Mail", "", {"Old"})}};
    auto watcher = make(NotificationWatcher::Replay::No);
    EXPECT_TRUE(watcher->poll().empty());
    items.push_back({2, toast("Chat", "", {"New one"})});
    items.push_back({3, toast("Chat", "", {"Second"})});
    items.push_back({4, toast("Chat", "", {"  "})}); // skipped, but its id is seen
    EXPECT_EQ(titles(watcher->poll()), (std::vector<std::string>{"New one", "Second"})); // system order
    EXPECT_TRUE(watcher->poll().empty());
}

// Started with nothing present, the first toast that arrives is mirrored (an empty list
// still sets up the seen set).
TEST_F(Watcher, TheFirstToastAfterAnEmptyStartIsMirrored) {
    auto watcher = make(NotificationWatcher::Replay::No);
    // This poll has to come before the list is filled: with Replay::No, the first poll only
    // records what it finds.
    EXPECT_TRUE(watcher->poll().empty());
    items = {{9, toast("Chat", "", {"Hello"})}};
    EXPECT_EQ(titles(watcher->poll()), (std::vector<std::string>{"Hello"}));
}

TEST_F(Watcher, ReplayReportsWhatIsPresent) {
    items = {{7, toast("Mail", "", {"Old"})}, {std::nullopt, toast("Mail", "", {"No id"})}};
    auto watcher = make(NotificationWatcher::Replay::Yes);
    EXPECT_EQ(titles(watcher->poll()), (std::vector<std::string>{"Old"})); // an unreadable id is left out
}

TEST_F(Watcher, AToastComesBackOnlyAfterMissingFromAPoll) {
    items = {{1, toast("Mail", "", {"A"})}};
    auto watcher = make(NotificationWatcher::Replay::Yes);
    EXPECT_EQ(watcher->poll().size(), 1u);
    listener->fail = true;
    EXPECT_TRUE(watcher->poll().empty()); // a failed poll keeps the seen set
    listener->fail = false;
    EXPECT_TRUE(watcher->poll().empty());
    // A poll that succeeds without id 1 drops it from the seen set, so the same id counts as new
    // when it is listed again below.
    items = {{2, toast("Mail", "", {"B"})}};
    EXPECT_EQ(watcher->poll().size(), 1u);
    items = {{1, toast("Mail", "", {"A"})}};
    EXPECT_EQ(titles(watcher->poll()), (std::vector<std::string>{"A"}));
}

TEST_F(Watcher, IconsOnlyForAppsWithAnIdAndOnlyForNewToasts) {
    items = {{1, toast("Chat", "chat.app!App", {"A"})}, {2, toast("Legacy", "", {"B"})}};
    auto watcher = make(NotificationWatcher::Replay::Yes);
    auto fresh = watcher->poll();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].icon.size(), NOTIFICATION_ICON_BYTES);
    EXPECT_TRUE(fresh[1].icon.empty());
    EXPECT_EQ(icons, (std::vector<std::string>{"chat.app!App"}));
    watcher->poll();
    EXPECT_EQ(icons.size(), 1u); // known toasts cost only an id lookup
}

TEST(FakeToasts, LinesThatParseAreToasts) {
    // Each line stands alone. The second is not JSON and the third has a negative id, so both are
    // skipped without losing the fourth. The number 3 among the texts is dropped, and its toast
    // stays.
    auto toasts = parse_fake_toasts("{\"id\":5,\"app\":\"Chat\",\"aumid\":\"c!A\",\"texts\":[\"Sara\",\"Hi\",3]}\n"
                                    "not json\n"
                                    "{\"id\":-1,\"texts\":[]}\n"
                                    "{\"id\":6,\"app\":\"Mail\"}\n");
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].id, 5u);
    EXPECT_EQ(toasts[0].toast.app_name, "Chat");
    EXPECT_EQ(toasts[0].toast.aumid, "c!A");
    EXPECT_EQ(*toasts[0].toast.texts, (std::vector<std::string>{"Sara", "Hi"}));
    EXPECT_FALSE(toasts[1].toast.texts); // no texts: like a toast without a generic binding
}

} // namespace
} // namespace orlu

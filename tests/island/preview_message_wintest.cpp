// MSG_SETTINGS_PREVIEW from another program: the settings window lives in the island's
// process and calls its previews itself, so the message shows nothing, neither the agent
// demo over a real waiting prompt nor a sample HUD or banner.
#include <gtest/gtest.h>

#include "island/app.h"
#include "island/island_window.h"

namespace orlu {
namespace {

TEST(PreviewMessage, FromAnotherProgramShowsNothing) {
    auto app = std::make_unique<App>();
    Json request = *parse_json(
        R"({"e":"PermissionRequest","sid":"real","cwd":"C:\\w","tool":"Bash","detail":"rm -rf build","ag":"claude","rh":1})");
    (void)apply_hook_event(app->sessions, request, MonoClock::now());
    install_app(std::move(app));
    // Every kind of preview: HUDs, the battery warning, the agent demo's steps, the banner,
    // the usage warning, sounds.
    const WPARAM IDS[] = {0, 2, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 30, 40};
    for (WPARAM id : IDS) {
        island_wndproc(nullptr, MSG_SETTINGS_PREVIEW, id, 0);
        with_app([id](App& held) {
            ASSERT_EQ(held.sessions.size(), 1u) << id;
            EXPECT_EQ(held.sessions[0].id, "real") << id;
            EXPECT_TRUE(held.sessions[0].pending) << id;
            EXPECT_FALSE(held.hud.shown) << id;
            EXPECT_FALSE(held.banners.banner) << id;
        });
    }
    std::unique_ptr<App> taken = take_app();
}

} // namespace
} // namespace orlu

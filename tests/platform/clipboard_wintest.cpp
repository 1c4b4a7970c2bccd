#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/clipboard_win.h"
#include "support/test_program_win.h"

namespace orlu {
namespace {

// A clipboard opened without an owner cannot take data: a message-only window owns it.
HWND owner() {
    static HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    return window;
}

TEST(Clipboard, TextSetHereIsReadByAnotherProcess) {
    const std::string text = "Orlu \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xf0\x9f\x99\x82 84"; // Persian and an emoji
    ASSERT_TRUE(set_clipboard_text(owner(), text));
    TestProgram peer(L"clipboard_peer", L"get");
    ASSERT_TRUE(peer.started());
    EXPECT_EQ(peer.read_until(), text);
    EXPECT_EQ(peer.exit_code(), 0u);
    EXPECT_EQ(read_clipboard_text(nullptr), text);
    EXPECT_EQ(read_clipboard_for_history(nullptr), text);
}

TEST(Clipboard, ContentMarkedPrivateElsewhereStaysOutOfTheHistory) {
    struct Case {
        const wchar_t* mark;
        bool kept;
    };
    for (Case c : {Case{L"exclude", false}, Case{L"viewer-ignore", false}, Case{L"history-0", false},
                   Case{L"history-1", true}, Case{L"none", true}}) {
        SCOPED_TRACE(testing::Message() << "mark " << std::string(c.mark, c.mark + wcslen(c.mark)));
        TestProgram peer(L"clipboard_peer", std::wstring(L"set secret-84 ") + c.mark + L" 3000");
        ASSERT_TRUE(peer.started());
        ASSERT_NE(peer.read_until("ready\n").find("ready"), std::string::npos);
        // The paste reader does not look at the marks; the history reader does.
        EXPECT_EQ(read_clipboard_text(nullptr), "secret-84");
        if (c.kept)
            EXPECT_EQ(read_clipboard_for_history(nullptr), "secret-84");
        else
            EXPECT_EQ(read_clipboard_for_history(nullptr), std::nullopt);
        peer.end();
    }
}

TEST(Clipboard, ReadersStopAtTheirLimitsWithoutSplittingAPair) {
    // 4,095 letters and then an emoji: the paste reader's cut falls inside the pair.
    std::string text(4095, 'a');
    text += "\xf0\x9f\x99\x82";
    text += std::string(100, 'b');
    ASSERT_TRUE(set_clipboard_text(owner(), text));
    EXPECT_EQ(read_clipboard_text(nullptr), std::string(4095, 'a'));
    EXPECT_EQ(read_clipboard_for_history(nullptr), text);

    std::string long_text(40005, 'c');
    ASSERT_TRUE(set_clipboard_text(owner(), long_text));
    EXPECT_EQ(read_clipboard_for_history(nullptr), std::string(40000, 'c'));
}

HANDLE refused_block = nullptr;
HANDLE refuse_hand_over(UINT, HANDLE memory) {
    refused_block = memory;
    return nullptr;
}

TEST(Clipboard, ARefusedHandOverFreesTheBlockAndLeavesTheClipboardEmpty) {
    ASSERT_TRUE(set_clipboard_text(owner(), "before"));
    set_clipboard_hand_over(refuse_hand_over);
    bool handed = set_clipboard_text(owner(), "never there");
    set_clipboard_hand_over(nullptr);
    EXPECT_FALSE(handed);
    ASSERT_NE(refused_block, nullptr);
    // A freed handle is no longer a valid global block.
    EXPECT_EQ(GlobalFlags(refused_block), static_cast<UINT>(GMEM_INVALID_HANDLE));
    EXPECT_EQ(read_clipboard_text(nullptr), std::nullopt);
}

} // namespace
} // namespace orlu

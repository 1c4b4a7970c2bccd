#include "platform/own_program_win.h"

#include <gtest/gtest.h>

#include <set>

namespace orlu {
namespace {

TEST(OwnProgram, PathsCompareAsTheOwnCommandCheckDoes) {
    EXPECT_EQ(comparable_program_path(L"  C:\\Tools\\Orlu\\ORLU.exe "), "c:/tools/orlu/orlu.exe");
    EXPECT_EQ(comparable_program_path(L"C:/tools/orlu/orlu.exe"), comparable_program_path(L"c:\\TOOLS\\Orlu\\Orlu.EXE"));
    EXPECT_NE(comparable_program_path(L"C:\\Tools\\Orlu\\orlu.exe"), comparable_program_path(L"C:\\Tools\\orlu.exe"));
}

TEST(OwnProgram, OwnWindowsRunThisProgramAndOthersDoNot) {
    HWND own = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(window_runs_this_program(own));
    DestroyWindow(own);
    EXPECT_FALSE(window_runs_this_program(own)); // gone
    EXPECT_FALSE(window_runs_this_program(nullptr));
    // The desktop window belongs to another program (the system's).
    EXPECT_FALSE(window_runs_this_program(GetDesktopWindow()));
}

TEST(OwnProgram, OwnImagePathIsTheModulePath) {
    auto image = process_image_path(GetCurrentProcessId());
    ASSERT_TRUE(image.has_value());
    wchar_t module[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    EXPECT_EQ(comparable_program_path(*image), comparable_program_path(std::wstring_view(module, length)));
    EXPECT_FALSE(process_image_path(0xFFFFFFF0).has_value());
}

TEST(OwnProgram, TokensAre128RandomBitsInLowerCaseHex) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        auto token = random_token_hex();
        ASSERT_TRUE(token.has_value());
        ASSERT_EQ(token->size(), 32u);
        EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos) << *token;
        seen.insert(*token);
    }
    EXPECT_EQ(seen.size(), 50u);
}

} // namespace
} // namespace orlu

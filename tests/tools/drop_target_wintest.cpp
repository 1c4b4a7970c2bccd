#include "tools/drop_target_win.h"

#include <gtest/gtest.h>
#include <ole2.h>

#include <fstream>

#include "core/files.h"
#include "support/temp_dir.h"

namespace orlu {
namespace {

// Paths sent by another process go through the drop target like a drop: only paths that
// exist, and at most 64 of one message, wait for the island.
TEST(ShelfPathsFromOtherProcesses, OnlyExistingPathsAndAtMost64) {
    OleInitialize(nullptr);
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    TempDir folder;
    std::vector<std::string> paths;
    paths.push_back(path_to_utf8(folder.path() / "not-there.txt"));
    for (int i = 0; i < 66; ++i) {
        std::filesystem::path file = folder.path() / ("file" + std::to_string(i) + ".txt");
        std::ofstream(file) << i;
        paths.push_back(path_to_utf8(file));
    }
    (void)take_pending_drops();
    drop_paths_on_shelf(window, paths);
    std::vector<std::string> pending = take_pending_drops();
    // The first 64 of the message are looked at; the missing one among them is skipped.
    ASSERT_EQ(pending.size(), 63u);
    EXPECT_EQ(pending.front(), paths[1]);
    EXPECT_EQ(pending.back(), paths[63]);
    EXPECT_TRUE(take_pending_drops().empty()) << "taking empties the list";

    MSG message;
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {}
    DestroyWindow(window);
    OleUninitialize();
}

// Devices are not files: a reserved device name in any component is refused, whatever the
// system's own lookup says of it (it finds "…\CON" as readily as a file). A network path is
// taken as it is: looking it up on the island's thread could hold it for seconds.
TEST(ShelfPathsFromOtherProcesses, DevicesAreRefusedAndNetworkPathsTakenUnlooked) {
    OleInitialize(nullptr);
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    TempDir folder;
    std::filesystem::path file = folder.path() / "report.txt";
    std::ofstream(file) << "report";
    std::string in = path_to_utf8(folder.path());
    const std::string network = "\\\\orlu-no-such-host\\share\\plan.txt";
    std::vector<std::string> paths = {
        in + "\\CON", in + "\\NUL", in + "\\COM1", in + "\\LPT1", in + "\\CONIN$", in + "\\nul.txt",
        in + "\\aux\\x.txt", "\\\\.\\PhysicalDrive0", network, path_to_utf8(file),
    };
    (void)take_pending_drops();
    drop_paths_on_shelf(window, paths);
    EXPECT_EQ(take_pending_drops(), (std::vector<std::string>{network, path_to_utf8(file)}));

    MSG message;
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {}
    DestroyWindow(window);
    OleUninitialize();
}

} // namespace
} // namespace orlu

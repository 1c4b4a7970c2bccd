// A writer killed at random moments while it rewrites a file leaves the old or the new file,
// byte for byte, never a torn or empty one. POSIX processes here (rename); the Windows
// form (MoveFileExW under Wine) is tests/e2e/writers_crash.sh.
#include <gtest/gtest.h>

#include <iostream>
#include <random>

#include "support/crash_writes.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orlu {
namespace {

TEST(CrashedWriters, KilledMidRewriteLeaveTheOldOrTheNewFile) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows form runs as an end-to-end script";
#else
    constexpr int KILLS_EACH = 100;
    std::mt19937 random(20260321);
    for (CrashWrite kind : CRASH_WRITES) {
        TempDir dir;
        auto path = dir.path() / crash_write_file(kind);
        ASSERT_TRUE(crash_write(kind, path, 0));
        const std::string versions[] = {crash_expected(kind, 0), crash_expected(kind, 1)};
        ASSERT_EQ(read_file_bytes(path).value_or(""), versions[0]);
        int torn = 0, mid_write = 0;
        for (int round = 0; round < KILLS_EACH; ++round) {
            pid_t writer = fork();
            ASSERT_GE(writer, 0);
            if (writer == 0) {
                for (int version = 1;; version ^= 1) (void)crash_write(kind, path, version);
            }
            usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
            kill(writer, SIGKILL);
            int status = 0;
            waitpid(writer, &status, 0);
            std::string now = read_file_bytes(path).value_or("<missing>");
            if (now != versions[0] && now != versions[1]) ++torn;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                if (entry.path().filename().string().find(".tmp") != std::string::npos) ++mid_write;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                if (entry.path().filename().string().find(".tmp") != std::string::npos) std::filesystem::remove(entry.path());
        }
        EXPECT_EQ(torn, 0) << crash_write_file(kind);
        std::cout << crash_write_file(kind) << ": " << KILLS_EACH << " kills, " << torn << " torn, " << mid_write
                  << " of them between the temporary file and the move\n";
    }
#endif
}

} // namespace
} // namespace orlu

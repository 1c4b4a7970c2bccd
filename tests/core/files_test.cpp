#include "core/files.h"
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/temp_dir.h"

namespace orlu {
namespace {

TEST(Files, AtomicWriteReplacesWholeFileAndCreatesTheFolder) {
    TempDir dir;
    auto path = dir.path() / "sub" / "data.txt";
    ASSERT_TRUE(write_file_atomic(path, "first"));
    ASSERT_TRUE(write_file_atomic(path, "second version"));
    EXPECT_EQ(read_file_bytes(path).value_or(""), "second version");
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST(Files, InterruptedWriteLeavesTheOldFileWhole) {
    TempDir dir;
    auto path = dir.path() / "settings.txt";
    ASSERT_TRUE(write_file_atomic(path, "old contents\n"));
    // A writer that dies after writing its temporary file but before the move: the
    // temporary holds a half-written new version, the old file is untouched.
    auto temporary = path;
    temporary += ".tmp-crashed";
    ASSERT_TRUE(append_to_file(temporary, "new cont"));
    EXPECT_EQ(read_file_bytes(path).value_or(""), "old contents\n");
    // A move that cannot happen (the target is a folder) fails and keeps what was there.
    auto folder = dir.path() / "folder";
    std::filesystem::create_directories(folder / "inner");
    EXPECT_FALSE(write_file_atomic(folder, "x"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inner"));
}

TEST(Files, RewriteFollowsASymbolicLinkAndKeepsIt) {
    TempDir dir;
    auto target = dir.path() / "dotfiles" / "settings.json";
    ASSERT_TRUE(write_file_atomic(target, "old"));
    auto link = dir.path() / "profile" / "settings.json";
    std::filesystem::create_directories(link.parent_path());
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    ASSERT_TRUE(write_file_atomic(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_file_bytes(target).value_or(""), "new");
    EXPECT_EQ(read_file_bytes(link).value_or(""), "new");
    // No temporary file is left beside the link or the target.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(link.parent_path())) ++files;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(target.parent_path())) ++files;
    EXPECT_EQ(files, 2);
}

TEST(Files, ReadOnlyFileIsNotReplaced) {
    TempDir dir;
    auto path = dir.path() / "settings.txt";
    ASSERT_TRUE(write_file_atomic(path, "the user's\n"));
    std::filesystem::permissions(path, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_TRUE(is_read_only_file(path));
    EXPECT_FALSE(write_file_atomic(path, "ours\n"));
    EXPECT_EQ(read_file_bytes(path).value_or(""), "the user's\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_FALSE(is_read_only_file(path));
    EXPECT_TRUE(write_file_atomic(path, "ours\n"));
    EXPECT_FALSE(is_read_only_file(dir.path() / "missing.txt"));
}

TEST(Files, TextIsDecodedLenientlyKeepingGoodLines) {
    TempDir dir;
    auto path = dir.path() / "lines.txt";
    ASSERT_TRUE(write_file_atomic(path, "good=1\nbad=\xFF\ngood=2\n"));
    EXPECT_EQ(read_text_file(path).value_or(""), "good=1\nbad=\xEF\xBF\xBD\ngood=2\n");
    EXPECT_FALSE(read_text_file(dir.path() / "missing.txt").has_value());
}

TEST(Files, NonAsciiPathsRoundTrip) {
    TempDir dir;
    auto path = dir.path() / path_from_utf8("\xD9\x81\xD8\xA7\xDB\x8C\xD9\x84.txt");
    ASSERT_TRUE(write_file_atomic(path, "x"));
    EXPECT_EQ(path_to_utf8(path.filename()), "\xD9\x81\xD8\xA7\xDB\x8C\xD9\x84.txt");
    EXPECT_EQ(read_file_bytes(path).value_or(""), "x");
}

TEST(Numeric, FloatToIntSaturatesAndNanIsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(saturating_cast<int32_t>(nan), 0);
    EXPECT_EQ(saturating_cast<int32_t>(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturating_cast<int32_t>(-1e20), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(saturating_cast<uint8_t>(-3.0), 0);
    EXPECT_EQ(saturating_cast<uint8_t>(300.0), 255);
    EXPECT_EQ(saturating_cast<int32_t>(-2.7), -2);
    EXPECT_EQ(saturating_cast<int64_t>(INFINITY), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(nan_safe_max(nan, 0.0), 0.0);
    EXPECT_EQ(nan_safe_max(-1.0, 0.0), 0.0);
    EXPECT_EQ(nan_safe_max(2.5, 0.0), 2.5);
}

} // namespace
} // namespace orlu

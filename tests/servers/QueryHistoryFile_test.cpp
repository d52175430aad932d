#include "servers/QueryHistoryFile.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <vector>

namespace brenmar {
namespace {

using Entries = std::vector<Text>;

TEST(QueryHistoryFile, WrittenInTheListFormAndReadBack) {
    const test::TempFolder folder;
    const std::string path = folder.path("BrenmarWhois/History.LST");
    EXPECT_EQ(ReadQueryHistoryFile(path), Entries{}); // nothing kept yet
    ASSERT_TRUE(WriteQueryHistoryFile(path, {"example.jp", "\x93\xfa\x96\x7b.jp"}));
    EXPECT_EQ(folder.read("BrenmarWhois/History.LST"), "example.jp\r\n\x93\xfa\x96\x7b.jp\r\n");
    EXPECT_EQ(ReadQueryHistoryFile(path), Entries({"example.jp", "\x93\xfa\x96\x7b.jp"}));
}

TEST(QueryHistoryFile, PipeFolderOrUnreadableFileIsLeftAlone) {
    const test::TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.path("pipe").c_str(), 0600), 0);
    // Neither reading nor writing opens the pipe, so neither waits for a writer.
    EXPECT_EQ(ReadQueryHistoryFile(folder.path("pipe")), std::nullopt);
    EXPECT_FALSE(WriteQueryHistoryFile(folder.path("pipe"), {"example.jp"}));
    EXPECT_EQ(ReadQueryHistoryFile(folder.path("")), std::nullopt);

    folder.write("locked", "secret.jp\r\n");
    ::chmod(folder.path("locked").c_str(), 0);
    const test::WithoutRootRights restricted;
    if (!restricted.permissionBitsApply()) {
        GTEST_SKIP() << "cannot leave root's rights here";
    }
    EXPECT_EQ(ReadQueryHistoryFile(folder.path("locked")), std::nullopt);
}

TEST(QueryHistoryFile, FailedWriteKeepsTheEarlierFile) {
    const test::TempFolder folder;
    const std::string path = folder.path("History.LST");
    folder.write("History.LST", "kept.jp\r\n");
    ::chmod(path.c_str(), 0444);
    const test::WithoutRootRights restricted;
    if (!restricted.permissionBitsApply()) {
        GTEST_SKIP() << "cannot leave root's rights here";
    }
    EXPECT_FALSE(WriteQueryHistoryFile(path, {"new.jp"}));
    EXPECT_EQ(ReadQueryHistoryFile(path), Entries({"kept.jp"}));
}

} // namespace
} // namespace brenmar

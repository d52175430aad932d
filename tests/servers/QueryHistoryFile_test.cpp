#include "servers/QueryHistoryFile.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <vector>

namespace brenmar {
namespace {

using Entries = std::vector<HistoryLine>;
constexpr std::size_t Capacity = 1000;

TEST(QueryHistoryFile, WithoutServersWrittenInTheListFormEarlierVersionsRead) {
    const test::TempFolder folder;
    const std::string path = folder.path("BrenmarWhois/History.LST");
    EXPECT_EQ(ReadQueryHistoryFile(path, Capacity), Entries{}); // nothing kept yet
    const Entries entries{{"example.jp", ""}, {"\x93\xfa\x96\x7b.jp", ""}};
    ASSERT_TRUE(WriteQueryHistoryFile(path, entries));
    EXPECT_EQ(folder.read("BrenmarWhois/History.LST"), "example.jp\r\n\x93\xfa\x96\x7b.jp\r\n");
    EXPECT_EQ(ReadQueryHistoryFile(path, Capacity), entries);
}

TEST(QueryHistoryFile, ServersFollowTheHeaderAndAnOlderFileStillReads) {
    const test::TempFolder folder;
    const std::string path = folder.path("History.LST");
    // A query may hold a tab; the server, before the first tab, never does.
    const Entries entries{{"dns.jp", "whois.jprs.jp"}, {"a\tb", ""}, {"x.com", "\x8e\xa9\x93\xae"}};
    ASSERT_TRUE(WriteQueryHistoryFile(path, entries));
    EXPECT_EQ(folder.read("History.LST"), std::string(HistoryHeader) +
                                              "\r\nwhois.jprs.jp\tdns.jp\r\n\ta\tb\r\n"
                                              "\x8e\xa9\x93\xae\tx.com\r\n");
    EXPECT_EQ(ReadQueryHistoryFile(path, Capacity), entries);

    // An earlier version's file: one query a line, any line end, a tab part of the query.
    folder.write("Old.LST", "a.jp\nb\tc.jp\rd.jp\r\n");
    EXPECT_EQ(ReadQueryHistoryFile(folder.path("Old.LST"), Capacity),
              Entries({{"a.jp", ""}, {"b\tc.jp", ""}, {"d.jp", ""}}));
}

TEST(QueryHistoryFile, QueryThatReadsAsTheHeaderRoundTrips) {
    // Found by fuzzing: an earlier version's file may hold the header's text as a query.
    const Entries entries{{Text(HistoryHeader), ""}, {"a.jp", ""}};
    EXPECT_EQ(ParseQueryHistory(FormatQueryHistory(entries), Capacity), entries);
}

TEST(QueryHistoryFile, NulLineIsSkippedAndTheLinesAfterItKept) {
    const test::TempFolder folder;
    folder.write("History.LST", Text("a.jp\r\nbroken\0line\r\nb.jp\r\na.jp\r\nc.jp\r\n", 37));
    EXPECT_EQ(ReadQueryHistoryFile(folder.path("History.LST"), Capacity),
              Entries({{"a.jp", ""}, {"b.jp", ""}, {"c.jp", ""}}));
    EXPECT_EQ(ReadQueryHistoryFile(folder.path("History.LST"), 2),
              Entries({{"a.jp", ""}, {"b.jp", ""}}));
}

TEST(QueryHistoryFile, WrittenForTheUserAloneEvenOverAnOpenFile) {
    const test::TempFolder folder;
    const std::string path = folder.path("History.LST");
    const auto mode = [&path] {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_mode & 07777;
    };
    ASSERT_TRUE(WriteQueryHistoryFile(path, {{"a.jp", ""}}));
    EXPECT_EQ(mode(), 0600u);
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(WriteQueryHistoryFile(path, {{"b.jp", ""}}));
    EXPECT_EQ(mode(), 0600u);
}

TEST(QueryHistoryFile, PipeFolderOrUnreadableFileIsLeftAlone) {
    const test::TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.path("pipe").c_str(), 0600), 0);
    // Neither reading nor writing opens the pipe, so neither waits for a writer.
    EXPECT_EQ(ReadQueryHistoryFile(folder.path("pipe"), Capacity), std::nullopt);
    EXPECT_FALSE(WriteQueryHistoryFile(folder.path("pipe"), {{"example.jp", ""}}));
    EXPECT_EQ(ReadQueryHistoryFile(folder.path(""), Capacity), std::nullopt);

    folder.write("locked", "secret.jp\r\n");
    ::chmod(folder.path("locked").c_str(), 0);
    const test::WithoutRootRights restricted;
    if (!restricted.permissionBitsApply()) {
        GTEST_SKIP() << "cannot leave root's rights here";
    }
    EXPECT_EQ(ReadQueryHistoryFile(folder.path("locked"), Capacity), std::nullopt);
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
    EXPECT_FALSE(WriteQueryHistoryFile(path, {{"new.jp", ""}}));
    EXPECT_EQ(ReadQueryHistoryFile(path, Capacity), Entries({{"kept.jp", ""}}));
}

} // namespace
} // namespace brenmar

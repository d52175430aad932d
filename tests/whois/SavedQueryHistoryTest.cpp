#include "whois/SavedQueryHistory.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace brenmar {
namespace {

using Entries = std::vector<Text>;

TEST(SavedQueryHistory, EveryChangeIsWrittenAndReadAtTheNextStart) {
    const test::TempFolder folder;
    const std::string path = folder.path("History.LST");
    folder.write("History.LST", "older.jp\r\n");
    {
        SavedQueryHistory history(path);
        EXPECT_EQ(history.entries(), Entries{"older.jp"});
        EXPECT_TRUE(history.record("example.jp"));
        EXPECT_EQ(folder.read("History.LST"), "example.jp\r\nolder.jp\r\n");
        EXPECT_FALSE(history.record("")); // nothing to keep, nothing written
    }
    EXPECT_EQ(SavedQueryHistory(path).entries(), Entries({"example.jp", "older.jp"}));
    SavedQueryHistory(path).clear();
    EXPECT_EQ(folder.read("History.LST"), "");
}

TEST(SavedQueryHistory, TwoRunningCopiesKeepBothSetsOfEntries) {
    const test::TempFolder folder;
    const std::string path = folder.path("History.LST");
    SavedQueryHistory first(path);
    SavedQueryHistory second(path);
    first.record("a.jp", "whois.jprs.jp");
    second.record("b.com", "whois.verisign-grs.com");
    first.record("c.jp", "whois.jprs.jp");
    EXPECT_EQ(first.entries(), Entries({"c.jp", "b.com", "a.jp"}));
    EXPECT_EQ(SavedQueryHistory(path).entries(), Entries({"c.jp", "b.com", "a.jp"}));
    // The other copy takes the file's entries in when asked.
    EXPECT_TRUE(second.refresh());
    EXPECT_EQ(second.entries(), first.entries());
}

TEST(SavedQueryHistory, TwoProcessesRecordingAtOnceLoseNothing) {
    const test::TempFolder folder;
    const std::string path = folder.path("History.LST");
    constexpr int Each = 150;
    const auto recordMany = [&path](const char* prefix) {
        SavedQueryHistory history(path);
        for (int i = 0; i < Each; ++i) {
            history.record(prefix + std::to_string(i) + ".jp", "whois.jprs.jp");
        }
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        recordMany("child");
        ::_exit(0);
    }
    recordMany("parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(SavedQueryHistory(path).entries().size(), 2u * Each);
    // Nothing but the history is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path("")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(SavedQueryHistory, ClearInOneCopyHoldsWhenTheOtherRecordsNext) {
    const test::TempFolder folder;
    const std::string path = folder.path("History.LST");
    SavedQueryHistory first(path);
    first.record("secret.jp", "whois.jprs.jp");
    SavedQueryHistory second(path);
    ASSERT_EQ(second.entries(), Entries{"secret.jp"});
    first.clear();
    second.record("next.jp", "whois.jprs.jp");
    EXPECT_EQ(second.entries(), Entries{"next.jp"});
    EXPECT_EQ(SavedQueryHistory(path).entries(), Entries{"next.jp"});
}

TEST(SavedQueryHistory, RecalledQueryBringsItsServerBackAfterARestart) {
    const test::TempFolder folder;
    const std::string path = folder.path("History.LST");
    SavedQueryHistory(path).record("dns.jp", "whois.jprs.jp");
    SavedQueryHistory(path).record("8.8.8.8", "\x8e\xa9\x93\xae");
    const SavedQueryHistory restarted(path);
    EXPECT_EQ(restarted.entries(), Entries({"8.8.8.8", "dns.jp"}));
    EXPECT_EQ(restarted.servers(), Entries({"\x8e\xa9\x93\xae", "whois.jprs.jp"}));
}

TEST(SavedQueryHistory, WhatCannotBeReadIsNeverWrittenOver) {
    const test::TempFolder folder;
    const std::string path = folder.path("History.LST");
    std::filesystem::create_directory(path);
    SavedQueryHistory history(path);
    EXPECT_TRUE(history.record("example.jp"));
    history.clear();
    EXPECT_TRUE(history.record("kept.jp"));
    // The queries of this run stay in memory; the folder is as it was.
    EXPECT_EQ(history.entries(), Entries{"kept.jp"});
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

} // namespace
} // namespace brenmar

#include "whois/SavedQueryHistory.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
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

#include "choices/UserChoicesFile.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace brenmar {
namespace {

UserChoices Chosen() {
    UserChoices choices;
    choices.paneFont = Text("IPAGothic,13,-1,5,400,0,0,0,0,0,0,0,0,0,0,1");
    choices.zoomPercent = 150;
    choices.window = WindowPlace{-20, 40, 800, 600, true};
    choices.server = Text("\x93\xfa\x96\x7b.example"); // Japanese in code page 932
    choices.findMatchCase = true;
    return choices;
}

TEST(UserChoices, KeptInAFileAndReadBackAsTheyWere) {
    const test::TempFolder folder;
    const std::string path = folder.path("BrenmarWhois/Choices.LST");
    EXPECT_EQ(ReadUserChoicesFile(path), UserChoices{}); // nothing kept yet: the defaults
    ASSERT_TRUE(WriteUserChoicesFile(path, Chosen()));
    EXPECT_EQ(folder.read("BrenmarWhois/Choices.LST"),
              "pane-font=IPAGothic,13,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\r\n"
              "zoom=150\r\n"
              "window=-20,40,800,600,maximised\r\n"
              "server=\x93\xfa\x96\x7b.example\r\n"
              "find-match-case=1\r\n");
    EXPECT_EQ(ReadUserChoicesFile(path), Chosen());

    // An empty server box is a choice too.
    UserChoices empty;
    empty.server = Text();
    EXPECT_EQ(ParseUserChoices(FormatUserChoices(empty)), empty);
}

TEST(UserChoices, WhatCannotBeReadKeepsItsDefaultAndTheRestStands) {
    const struct {
        const char* line;
    } unreadable[] = {
        {"zoom=120"},                  // no step of the zoom
        {"zoom=1e2"},                  // no number
        {"zoom=99999999999999999999"}, // out of range
        {"window=10,10,0,300"},        // no width
        {"window=10,10,300"},          // a field missing
        {"window=10,10,300,200,minimised"},
        {"window=10,10,300,200,"},
        {"window=a,10,300,200"},
        {"find-match-case=yes"},
        {"pane-font="},
        {"no equals sign"},
        {"colour=red"}, // a name this version does not know
    };
    for (const auto& row : unreadable) {
        SCOPED_TRACE(row.line);
        const UserChoices read = ParseUserChoices({row.line, "server=whois.jprs.jp"});
        UserChoices expected;
        expected.server = Text("whois.jprs.jp");
        EXPECT_EQ(read, expected);
    }
}

TEST(UserChoices, SomethingThereThatIsNoFileIsLeftAlone) {
    const test::TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.path("pipe").c_str(), 0600), 0);
    // Neither reading nor writing opens the pipe, so neither waits for a writer.
    EXPECT_EQ(ReadUserChoicesFile(folder.path("pipe")), UserChoices{});
    EXPECT_FALSE(WriteUserChoicesFile(folder.path("pipe"), Chosen()));
    EXPECT_EQ(ReadUserChoicesFile(folder.path("")), UserChoices{});
}

TEST(Zoom, StepsThroughTheTableAndStopsAtItsEnds) {
    EXPECT_EQ(ZoomedIn(100), 110);
    EXPECT_EQ(ZoomedOut(100), 90);
    EXPECT_EQ(ZoomedIn(400), 400);
    EXPECT_EQ(ZoomedOut(50), 50);
    // Between two steps, to the nearest one that way.
    EXPECT_EQ(ZoomedIn(120), 125);
    EXPECT_EQ(ZoomedOut(120), 110);
    int percent = 100;
    for (int i = 0; i < 20; ++i) {
        percent = ZoomedIn(percent);
    }
    EXPECT_EQ(percent, 400);
}

} // namespace
} // namespace brenmar

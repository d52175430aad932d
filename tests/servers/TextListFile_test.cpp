#include "servers/TextListFile.h"

#include "tests/support/TestFiles.h"
#include "text/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenmar {
namespace {

using namespace std::string_literals;
using Lines = std::vector<Text>;

// "表示": the second byte of 表 is 0x5C, the backslash of ASCII.
const Text Hyouji = "\x95\x5C\x8E\xA6";

struct ReadCase {
    const char* name;
    Text content;
    Lines lines;
};

// Failure messages name the row, not its bytes.
void PrintTo(const ReadCase& row, std::ostream* out) {
    *out << row.name;
}

const ReadCase ReadCases[] = {
    {"LfWithoutFinalLineEnd", "alpha\nbeta", {"alpha", "beta"}},
    {"LoneCrThenCrLf", "alpha\rbeta\r\n", {"alpha", "beta"}},
    {"CrLfCrLfInTheMiddleIsAnEmptyLine", "alpha\r\n\r\nbeta\r\n", {"alpha", "", "beta"}},
    {"LfCrIsTwoLineEnds", "alpha\n\rbeta", {"alpha", "", "beta"}},
    {"CrCrLfIsTwoLineEnds", "alpha\r\r\nbeta", {"alpha", "", "beta"}},
    {"CrLfAloneIsOneEmptyLine", "\r\n", {""}},
    {"LoneCrAtTheEndAddsNoLine", "alpha\r", {"alpha"}},
    {"EmptyLineBeforeTheEndIsKept", "alpha\n\n", {"alpha", ""}},
    {"EmptyFile", "", {}},
    {"NulEndsTheLineAndTheContent", "alpha\0beta\r\n"s, {"alpha"}},
    {"NulAfterALineEnd", "alpha\r\n\0beta\r\n"s, {"alpha"}},
    {"NulFirst", "\0alpha"s, {}},
    {"SpacesAndTabsKept", " alpha \r\n\tbeta\t", {" alpha ", "\tbeta\t"}},
    {"ShiftJisKept", Hyouji + "\r\n" + "\xB1\xB2\r\n", {Hyouji, "\xB1\xB2"}},
};

class ReadTextList : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTextList, GivesTheLinesOfTheFile) {
    const test::TempFolder folder;
    folder.write("list.LST", GetParam().content);
    EXPECT_EQ(ReadTextListFile(folder.path("list.LST")), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Contents, ReadTextList, testing::ValuesIn(ReadCases), test::RowName());

TEST(ReadTextListFile, ReadsFilesLargerThanOneBufferWhole) {
    const test::TempFolder folder;
    Lines lines;
    for (int i = 0; i < 20000; ++i)
        lines.push_back("whois" + std::to_string(i) + ".example.jp");
    folder.write("big.LST", FormatTextList(lines));
    EXPECT_EQ(ReadTextListFile(folder.path("big.LST")), lines);
}

TEST(ReadTextListFile, ThrowsOpenErrorNamingThePath) {
    const test::TempFolder folder;
    folder.write("file", "x");
    std::filesystem::create_directory(folder.path("folder"));
    for (const char* name : {"missing.LST", "folder", "file/inside.LST"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.path(name);
        try {
            ReadTextListFile(path);
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.message(), "ファイル " + path + " は開けません");
        }
    }
}

struct WriteCase {
    const char* name;
    Lines lines;
    Text bytes;
};

void PrintTo(const WriteCase& row, std::ostream* out) {
    *out << row.name;
}

const WriteCase WriteCases[] = {
    {"EveryLineEndsWithCrLf", {"alpha", "beta", "gamma"}, "alpha\r\nbeta\r\ngamma\r\n"},
    {"EmptyLineIsCrLfAlone", {"", "beta", ""}, "\r\nbeta\r\n\r\n"},
    {"EmptyListIsNoBytes", {}, ""},
    {"BytesAsTheyAre", {" " + Hyouji + "\t"}, " " + Hyouji + "\t\r\n"},
};

class WriteTextList : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteTextList, WritesExactlyTheseBytes) {
    const test::TempFolder folder;
    WriteTextListFile(folder.path("list.LST"), GetParam().lines);
    EXPECT_EQ(folder.read("list.LST"), GetParam().bytes);
}

TEST_P(WriteTextList, ReplacesALongerFile) {
    const test::TempFolder folder;
    folder.write("list.LST", Text(5000, 'x'));
    WriteTextListFile(folder.path("list.LST"), GetParam().lines);
    EXPECT_EQ(folder.read("list.LST"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Lists, WriteTextList, testing::ValuesIn(WriteCases), test::RowName());

TEST(WriteTextListFile, ThrowsCreateErrorNamingThePath) {
    const test::TempFolder folder;
    folder.write("file", "x");
    std::filesystem::create_directory(folder.path("folder"));
    for (const char* name : {"missing/list.LST", "folder", "file/list.LST"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.path(name);
        try {
            WriteTextListFile(path, {"alpha"});
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.message(), "ファイル " + path + " を作成できません");
        }
    }
    EXPECT_EQ(folder.read("file"), "x");
}

TEST(TextListFile, WrittenListReadsBackTheSame) {
    const test::TempFolder folder;
    const Lines lines = {"", "whois.nic.ad.jp", " spaced ", "", Hyouji, "\xB1\xB2", "tab\tin", ""};
    WriteTextListFile(folder.path("list.LST"), lines);
    EXPECT_EQ(ReadTextListFile(folder.path("list.LST")), lines);
}

} // namespace
} // namespace brenmar

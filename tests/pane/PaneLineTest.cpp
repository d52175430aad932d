#include "Unit1/pane/PaneLine.h"
#include "Unit1/pane/PaneSelectionData.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace brenmar {
namespace {

using namespace std::string_literals;

// The characters counted from the bytes, and the text made without the bytes under each
// character, are the ones ShowLine shows, in random lines read either
// way (only well-formed UTF-8 as UTF-8, as the store flags lines), with CR, LF and 0x00 inside,
// a CR at the end, and pairs and four-byte characters cut where a line is shortened.
TEST(PaneLine, TheLengthCountedFromTheBytesIsTheShownOne) {
    std::mt19937 random(29);
    const std::vector<std::string> utf8Pieces = {"a",        "\r",           "\n",
                                                 "\0"s,      "\xe3\x81\x82", "\xf0\x9f\x98\x80",
                                                 "\xc3\xa9", "\xe2\x80\xa9", "\xef\xbb\xbf"};
    const std::vector<std::string> cp932Pieces = {"a",    "\r",   "\n",   "\0"s,  "\x82\xa0",
                                                  "\x81", "\x80", "\xa0", "\xfd", "\x82"};
    for (const bool utf8 : {true, false}) {
        const std::vector<std::string>& pieces = utf8 ? utf8Pieces : cp932Pieces;
        for (int round = 0; round < 3000; ++round) {
            std::string line;
            for (int piece = static_cast<int>(random() % 30); piece > 0; --piece) {
                line += pieces[random() % pieces.size()];
            }
            const std::size_t longest = random() % 2 == 0 ? 1 << 16 : random() % 12 + 1;
            ASSERT_EQ(ShownTextOfLine(line, utf8, longest), ShowLine(line, utf8, longest).text)
                << (utf8 ? "UTF-8 " : "code page 932 ") << testing::PrintToString(line);
            ASSERT_EQ(ShownLength(line, utf8, longest), ShowLine(line, utf8, longest).text.size())
                << (utf8 ? "UTF-8 " : "code page 932 ") << testing::PrintToString(line)
                << " longest " << longest;
        }
    }
}

// What the clipboard offers as UTF-8 is the shown text of the selected lines, whole UTF-8 lines
// taken as their bytes included, over runs of random lines and columns.
TEST(PaneLine, TheClipboardsUtf8IsTheShownText) {
    std::mt19937 random(27);
    const std::vector<std::string> pieces = {
        "ab",           "\r",       "\n",   "\0"s,   "\xE3\x81\x82", "\xE2\x80\xA9",
        "\xEF\xB7\x90", "\x82\xA0", "\x81", "\x5C~", "\xFD",         "\x80"};
    const std::atomic<bool> stop = false;
    for (int round = 0; round < 2000; ++round) {
        std::string lines;
        std::vector<bool> utf8;
        for (int line = static_cast<int>(random() % 4); line >= 0; --line) {
            std::string bytes;
            for (int piece = static_cast<int>(random() % 6); piece > 0; --piece) {
                bytes += pieces[random() % pieces.size()];
            }
            // Pieces that meet as CR LF would make two lines of one.
            for (std::size_t at; (at = bytes.find("\r\n")) != std::string::npos;) {
                bytes.erase(at + 1, 1);
            }
            utf8.push_back(random() % 2 == 0 &&
                           QString::fromUtf8(bytes).toUtf8() == QByteArray::fromStdString(bytes));
            lines += bytes;
            if (line > 0) {
                lines += "\r\n";
            }
        }
        const std::size_t longest = random() % 2 == 0 ? 1 << 16 : random() % 8 + 1;
        const QString first =
            ShowLine(lines.substr(0, lines.find("\r\n")), utf8.front(), longest).text;
        const qsizetype fromColumn =
            static_cast<qsizetype>(random() % static_cast<std::size_t>(first.size() + 1));
        const std::size_t lastStart =
            lines.rfind("\r\n") == std::string::npos ? 0 : lines.rfind("\r\n") + 2;
        const QString lastLine = ShowLine(lines.substr(lastStart), utf8.back(), longest).text;
        const qsizetype toColumn =
            utf8.size() == 1
                ? fromColumn +
                      static_cast<qsizetype>(
                          random() % static_cast<std::size_t>(lastLine.size() - fromColumn + 1))
                : static_cast<qsizetype>(random() % static_cast<std::size_t>(lastLine.size() + 1));
        ASSERT_EQ(ShownUtf8Of(lines, utf8, longest, fromColumn, toColumn, stop),
                  ShownTextOf(lines, utf8, longest, fromColumn, toColumn).toUtf8())
            << testing::PrintToString(lines);
    }
}

} // namespace
} // namespace brenmar

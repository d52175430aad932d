#include "Unit1/pane/OutputPane.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordedReplies.h"
#include "tests/support/ShownPane.h"
#include "tests/support/TestText.h"
#include "text/JisDecode.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace brenmar {
namespace {

using namespace std::string_literals;

using test::ShownLines;
using test::U;

void PutCaret(OutputPane& pane, int line, int column) {
    pane.select({line, column}, {line, column});
}

// Text arrives from an input method as a committed string.
void Type(OutputPane& pane, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&pane, &event);
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated += piece;
    }
    return repeated;
}

struct LineRow {
    const char* name;
    std::string bytes;
    const char* shown;
};

const std::vector<LineRow>& LineRows() {
    static const std::vector<LineRow> rows = {
        {"ASCII", "Domain Name: EXAMPLE.JP", "Domain Name: EXAMPLE.JP"},
        {"Shift_JIS Japanese", "[\x8F\xF3\x91\xD4] \x93\xFA\x96\x7B\x8C\xEA", "[状態] 日本語"},
        {"UTF-8 Japanese", "[\xE7\x8A\xB6\xE6\x85\x8B] \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
         "[状態] 日本語"},
        {"UTF-8 Korean, which has no code page 932 form", "\xED\x95\x9C\xEA\xB5\xAD", "한국"},
        {"ISO-8859-1, not UTF-8", "Internet \xE1 \xCDslandi hf.", "Internet � ﾍslandi hf."},
        {"valid as code page 932 and as UTF-8", "caf\xC3\xA9", "café"},
        {"CR before the line break is not shown", "abc\r", "abc"},
        {"UTF-8 line with its CR", "\xE6\x97\xA5\r", "日"},
        {"Shift_JIS line with its CR", "\x93\xFA\r", "日"},
        {"CR inside the line", "a\rb", "ab"},
        {"two CRs at the end", "a\r\r", "a"},
        {"bytes without a code page 932 character", "\x80\xA0\xFD\xFE\xFF", "�����"},
        {"lead byte at the line's end", "A\x82", "A�"},
        {"NEC row 13 ≒", "\x87\x90", "≒"},
        {"JIS row 2 ≒", "\x81\xE0", "≒"},
        {"NEC-selected IBM extension 纊", "\xED\x40", "纊"},
        {"IBM extension 纊", "\xFA\x5C", "纊"},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "abc",
         "\xEF\xBB\xBF"
         "abc"},
        {"UTF-8 paragraph separator",
         "a\xE2\x80\xA9"
         "b",
         "a�b"},
        {"escape and tab", "\x1B(B\tx", "\x1B(B\tx"},
        {"empty line", "", ""},
    };
    return rows;
}

TEST(OutputPane, ShowsEachLineAndGivesItsBytesBack) {
    for (const LineRow& row : LineRows()) {
        SCOPED_TRACE(row.name);
        OutputPane pane;
        pane.appendLines({row.bytes});
        EXPECT_EQ(pane.text(), row.bytes + "\r\n");
        EXPECT_EQ(ShownLines(pane), QStringList({U(row.shown), ""}));
    }
}

// The start shown is every character wholly within the first LongestShownLine bytes.
TEST(OutputPane, LongLineShowsItsStartAndGivesItsBytesBack) {
    const std::size_t cut = OutputPane::LongestShownLine;
    const auto shownCut = static_cast<qsizetype>(cut);
    struct LongLineRow {
        const char* name;
        std::string bytes;
        QString shown;
    };
    const LongLineRow rows[] = {
        {"Shift_JIS, a character split by the cut", "a" + Repeat("\x93\xFA", cut),
         "a" + U("日").repeated(shownCut / 2 - 1) + U(" …")},
        {"UTF-8 with its CR, a character split by the cut", Repeat("\xE6\x97\xA5", cut) + "\r",
         U("日").repeated(shownCut / 3) + U(" …")},
        {"as long as is shown whole", std::string(cut, 'x') + "\r", QString(shownCut, u'x')},
    };
    for (const LongLineRow& row : rows) {
        SCOPED_TRACE(row.name);
        OutputPane pane;
        pane.appendLines({row.bytes, "next"});
        EXPECT_EQ(pane.text(), row.bytes + "\r\nnext\r\n");
        EXPECT_EQ(ShownLines(pane), QStringList({row.shown, "next", ""}));
    }
}

TEST(OutputPane, OneCallPerLineAndOneCallForAllGiveTheSameText) {
    OutputPane perLine;
    OutputPane together;
    perLine.setText("BrenmarWhois\r\n");
    together.setText("BrenmarWhois\r\n");
    std::vector<Text> lines;
    Text expected = "BrenmarWhois\r\n";
    QStringList shown = {"BrenmarWhois"};
    for (const LineRow& row : LineRows()) {
        perLine.appendLines({row.bytes});
        lines.push_back(row.bytes);
        expected += row.bytes + "\r\n";
        shown << U(row.shown);
    }
    // One edit operation for the whole read event.
    QSignalSpy changes(&together, &OutputPane::textChanged);
    together.appendLines(lines);
    EXPECT_EQ(changes.count(), 1);
    shown << "";
    EXPECT_EQ(perLine.text(), expected);
    EXPECT_EQ(together.text(), expected);
    EXPECT_EQ(ShownLines(perLine), shown);
    EXPECT_EQ(ShownLines(together), shown);
}

struct AppendRow {
    const char* name;
    std::string before;
    std::vector<Text> lines;
    std::string after;
};

TEST(OutputPane, PlacesLineBreaksAndCutsAtNul) {
    const AppendRow rows[] = {
        {"first line into an empty pane", "", {"A"}, "A\r\n"},
        {"after the start-up line", "BrenmarWhois\r\n", {"A", "B"}, "BrenmarWhois\r\nA\r\nB\r\n"},
        {"an empty line", "X\r\n", {""}, "X\r\n\r\n"},
        {"a text without a final CR LF gets CR LF before each line",
         "X",
         {"A", "B"},
         "X\r\nA\r\nB"},
        {"a hidden CR at the end leaves the text open", "X\r", {"A"}, "X\r\r\nA"},
        {"a lone LF at the end leaves the text open", "X\n", {"A"}, "X\n\r\nA"},
        {"0x00 cuts the line and its CR LF", "", {"A\0B\r"s, "C"}, "A\r\nC"},
        {"a line beginning with 0x00 adds nothing after CR LF", "X\r\n", {"\0A"s}, "X\r\n"},
        {"a line beginning with 0x00 adds CR LF alone to an open text",
         "X",
         {"\0A"s, "B"},
         "X\r\nB\r\n"},
        {"a line holding CR LF is two lines", "", {"A\r\nB"}, "A\r\nB\r\n"},
    };
    for (const AppendRow& row : rows) {
        SCOPED_TRACE(row.name);
        OutputPane together;
        OutputPane perLine;
        OutputPane reference;
        together.setText(row.before);
        perLine.setText(row.before);
        reference.setText(row.after);
        together.appendLines(row.lines);
        for (const Text& line : row.lines) {
            perLine.appendLines({line});
        }
        EXPECT_EQ(together.text(), row.after);
        EXPECT_EQ(perLine.text(), row.after);
        EXPECT_EQ(ShownLines(together), ShownLines(reference));
    }
}

struct SetTextRow {
    const char* name;
    std::string text;
    QStringList shown;
    std::string readBack;
};

TEST(OutputPane, SetTextTakesTheTextUpToNul) {
    const SetTextRow rows[] = {
        {"start-up line", "BrenmarWhois\r\n", {"BrenmarWhois", ""}, "BrenmarWhois\r\n"},
        {"empty", "", {""}, ""},
        {"no final CR LF", "a\r\nb", {"a", "b"}, "a\r\nb"},
        {"taken up to 0x00", "ab\0cd\r\n"s, {"ab"}, "ab"},
        {"lone CR and LF stay in their line", "a\rb\nc\r\r\n", {"abc", ""}, "a\rb\nc\r\r\n"},
        {"each line in its own encoding",
         "\xE6\x97\xA5\r\n\x93\xFA\r\n",
         {U("日"), U("日"), ""},
         "\xE6\x97\xA5\r\n\x93\xFA\r\n"},
    };
    for (const SetTextRow& row : rows) {
        SCOPED_TRACE(row.name);
        OutputPane pane;
        pane.appendLines({"old line"});
        pane.setText(row.text);
        EXPECT_EQ(ShownLines(pane), row.shown);
        EXPECT_EQ(pane.text(), row.readBack);
        EXPECT_EQ(pane.caret(), OutputPane::Position({0, 0}));
        EXPECT_FALSE(pane.isUndoAvailable());
    }
}

struct EditRow {
    const char* name;
    std::string line;
    int column;
    QString typed;
    std::string lineAfter;
};

TEST(OutputPane, EditedLineIsWrittenInTheEncodingItWasShownIn) {
    const EditRow rows[] = {
        {"UTF-8 line keeps UTF-8 and its CR", "\xE6\x97\xA5\xE6\x9C\xAC\r", 2, U("語"),
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r"},
        {"UTF-8 line takes a character code page 932 lacks", "\xE6\x97\xA5", 1, U("한"),
         "\xE6\x97\xA5\xED\x95\x9C"},
        {"Shift_JIS line keeps Shift_JIS", "\x93\xFA\x96\x7B\r", 2, U("語"),
         "\x93\xFA\x96\x7B\x8C\xEA\r"},
        {"Shift_JIS line writes '?' for a character it lacks", "abc", 1, U("한"), "a?bc"},
        {"bytes that were no character stay", "Internet \xE1 \xCDslandi", 0, "!",
         "!Internet \xE1 \xCDslandi"},
        {"a duplicate code stays", "\x87\x90", 1, "x", "\x87\x90x"},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE(row.name);
        OutputPane pane;
        pane.setText("BrenmarWhois\r\n");
        pane.appendLines({row.line, "next"});
        PutCaret(pane, 1, row.column);
        Type(pane, row.typed);
        EXPECT_EQ(pane.text(), "BrenmarWhois\r\n" + row.lineAfter + "\r\nnext\r\n");
        pane.run(EditCommand::Undo);
        EXPECT_EQ(pane.text(), "BrenmarWhois\r\n" + row.line + "\r\nnext\r\n");
    }
}

void Select(OutputPane& pane, int line, int column, int toLine, int toColumn) {
    pane.select({line, column}, {toLine, toColumn});
}

struct HandEditRow {
    const char* name;
    std::vector<Text> lines;
    std::function<void(OutputPane&)> edit;
    std::string after; // the lines' bytes after the edit, each line followed by CR LF
};

// A hand edit replaces the bytes of the characters it removes by those of the characters it
// inserts, and nothing else; undo gives back the bytes before it.
TEST(OutputPane, HandEditChangesOnlyWhatTheUserChanged) {
    const std::string longLine = Repeat("0123456789", 7003) + "x"; // 70 031 bytes, shortened
    const HandEditRow rows[] = {
        {"typed at the end of a line with a CR inside",
         {"a\rb"},
         [](OutputPane& p) {
             PutCaret(p, 1, 2);
             QTest::keyClicks(&p, "x");
         },
         "a\rbx\r\n"},
        {"typed after bytes that are no character",
         {"\x80"
          "abc"},
         [](OutputPane& p) {
             PutCaret(p, 1, 4);
             QTest::keyClicks(&p, "x");
         },
         "\x80"
         "abcx\r\n"},
        {"typed after an NEC row 13 code",
         {"\x87\x90"},
         [](OutputPane& p) {
             PutCaret(p, 1, 1);
             QTest::keyClicks(&p, "x");
         },
         "\x87\x90x\r\n"},
        {"two characters typed, undone together",
         {"\x80"},
         [](OutputPane& p) {
             PutCaret(p, 1, 1);
             QTest::keyClicks(&p, "xy");
         },
         "\x80xy\r\n"},
        {"Enter at the end of a line that ends in CR",
         {"abc\r"},
         [](OutputPane& p) {
             PutCaret(p, 1, 3);
             QTest::keyClick(&p, Qt::Key_Return);
         },
         "abc\r\n\r\r\n"},
        {"typed into a shortened line keeps its hidden rest",
         {longLine},
         [](OutputPane& p) {
             PutCaret(p, 1, 0);
             QTest::keyClicks(&p, "y");
         },
         "y" + longLine + "\r\n"},
        {"Japanese typed before bytes that are no character",
         {"\x80"
          "abc"},
         [](OutputPane& p) {
             PutCaret(p, 1, 0);
             Type(p, U("語"));
         },
         "\x8C\xEA\x80"
         "abc\r\n"},
        {"a character code page 932 lacks",
         {"\x80"},
         [](OutputPane& p) {
             PutCaret(p, 1, 1);
             Type(p, U("한"));
         },
         "\x80?\r\n"},
        {"Backspace removes one character's bytes, not the CR beside it",
         {"a\x80\r\x87\x90"},
         [](OutputPane& p) {
             PutCaret(p, 1, 2);
             QTest::keyClick(&p, Qt::Key_Backspace);
         },
         "a\r\x87\x90\r\n"},
        {"Delete at a line's end joins two lines with all their bytes",
         {"\x80"
          "a\r",
          "\x87\x90"},
         [](OutputPane& p) {
             PutCaret(p, 1, 2);
             QTest::keyClick(&p, Qt::Key_Delete);
         },
         "\x80"
         "a\r\x87\x90\r\n"},
        {"a paste of several lines",
         {"\x80xy"},
         [](OutputPane& p) {
             QApplication::clipboard()->setText(QStringLiteral("p1\nq2"));
             PutCaret(p, 1, 2);
             QTest::keyClick(&p, Qt::Key_V, Qt::ControlModifier);
         },
         "\x80xp1\r\nq2y\r\n"},
        {"typed over a selection across lines",
         {"\x80"
          "ab",
          "cd\x87\x90"},
         [](OutputPane& p) {
             Select(p, 1, 2, 2, 1);
             QTest::keyClicks(&p, "Z");
         },
         "\x80"
         "aZd\x87\x90\r\n"},
        {"cut",
         {"\x80"
          "abc\x87\x90"},
         [](OutputPane& p) {
             Select(p, 1, 1, 1, 3);
             QTest::keyClick(&p, Qt::Key_X, Qt::ControlModifier);
         },
         "\x80"
         "c\x87\x90\r\n"},
        {"UTF-8 line takes typed text in UTF-8",
         {"\xE6\x97\xA5\r"},
         [](OutputPane& p) {
             PutCaret(p, 1, 1);
             Type(p, U("本"));
         },
         "\xE6\x97\xA5\xE6\x9C\xAC\r\r\n"},
    };
    for (const HandEditRow& row : rows) {
        SCOPED_TRACE(row.name);
        OutputPane pane;
        pane.setText("BrenmarWhois\r\n");
        pane.appendLines(row.lines);
        pane.appendLines({"next"});
        const Text before = pane.text();
        row.edit(pane);
        EXPECT_EQ(pane.text(), "BrenmarWhois\r\n" + row.after + "next\r\n");
        QTest::keySequence(&pane, QKeySequence::Undo);
        EXPECT_EQ(pane.text(), before);
    }
}

TEST(OutputPane, SplitLineKeepsItsEncodingAndTheCrGoesWithItsEnd) {
    OutputPane pane;
    const Text line = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r"; // 日本語 in UTF-8, with its CR
    pane.appendLines({line});
    PutCaret(pane, 0, 1);
    QTest::keyClick(&pane, Qt::Key_Return);
    EXPECT_EQ(ShownLines(pane), QStringList({U("日"), U("本語"), ""}));
    EXPECT_EQ(pane.text(), "\xE6\x97\xA5\r\n\xE6\x9C\xAC\xE8\xAA\x9E\r\r\n");
    pane.run(EditCommand::Undo);
    EXPECT_EQ(pane.text(), line + "\r\n");
}

TEST(OutputPane, TypedLinesAreCodePage932AndAppendingFollowsThem) {
    OutputPane pane;
    pane.setText("");
    Type(pane, U("入力"));
    EXPECT_EQ(pane.text(), "\x93\xFC\x97\xCD");
    pane.appendLines({"A"});
    EXPECT_EQ(pane.text(), "\x93\xFC\x97\xCD\r\nA");
    EXPECT_EQ(pane.caret(), OutputPane::Position({1, 1}));
    // Appending cannot be undone, but the typing before it can.
    pane.run(EditCommand::Undo);
    EXPECT_EQ(pane.text(), "\r\nA");
    EXPECT_FALSE(pane.isUndoAvailable());
}

// Keys at places where bytes show as nothing or as one mark: each row's keys must change only
// the bytes at the caret, and undoing every step must give the text back.
TEST(OutputPane, KeysEditExactlyAtTheCaret) {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    struct Row {
        const char* name;
        Text text;
        OutputPane::Position caret;
        std::vector<Key> keys;
        const char* typed;
        Text expected;
    };
    const Key backspace{Qt::Key_Backspace};
    const Key right{Qt::Key_Right};
    const Key left{Qt::Key_Left};
    const std::vector<Row> rows = {
        {"a hidden CR before the line break stays with its line",
         "line1\r\r\nline2\r\r\n",
         {1, 0},
         {backspace, backspace},
         "X",
         "lineX\rline2\r\r\n"},
        {"a CR inside a line is passed over, not shifted into",
         "ab\rcd",
         {0, 0},
         {right, right, backspace},
         "X",
         "aX\rcd"},
        {"typing after a CR inside a line", "ab\rcd", {0, 0}, {right, right}, "X", "ab\rXcd"},
        {"Backspace before a CR inside a line", "ab\rcd", {0, 2}, {left, backspace}, "X", "Xb\rcd"},
        {"Left from a line's start stops before the CR it hides",
         "ab\r\r\ncd",
         {1, 0},
         {left},
         "X",
         "abX\r\r\ncd"},
        {"bytes that are no character are one each",
         "a\x80\xA0"
         "b",
         {0, 3},
         {backspace},
         "X",
         "a\x80Xb"},
        {"a lead byte at the line's end", "A\x82\r\nB", {0, 2}, {backspace}, "X", "AX\r\nB"},
        {"Ctrl+Backspace in a decoded JIS line ends at the caret",
         DecodeJisText("\x1b$BEPO?<T\x1b(B: ab\r"),
         {0, 5},
         {{Qt::Key_Backspace, Qt::ControlModifier}},
         "",
         "\x93\x6f\x98\x5e\x8e\xd2"
         "ab\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OutputPane pane;
        pane.setText(row.text);
        PutCaret(pane, row.caret.line, row.caret.column);
        for (const Key& key : row.keys) {
            QTest::keyClick(&pane, key.key, key.modifiers);
        }
        QTest::keyClicks(&pane, QString::fromLatin1(row.typed));
        EXPECT_EQ(pane.text(), row.expected);
        while (pane.isUndoAvailable()) {
            pane.run(EditCommand::Undo);
        }
        EXPECT_EQ(pane.text(), row.text);
    }
}

// A drag within the pane moves or copies the bytes themselves; a move is one step to undo.
TEST(OutputPane, DropWithinThePaneMovesTheBytesThemselves) {
    const std::string longLine = Repeat("0123456789", 7000);
    struct Row {
        const char* name;
        Text text;
        OutputPane::Position from, to, at;
        Qt::DropAction action;
        Text expected;
    };
    const std::vector<Row> rows = {
        {"bytes without a code page 932 character and duplicate codes",
         "\x80\xA0\xFD\xFF \x82 \x85\x40 \x87\x90 \xED\x40\r\n|",
         {0, 0},
         {0, 12},
         {1, 1},
         Qt::MoveAction,
         "\r\n|\x80\xA0\xFD\xFF \x82 \x85\x40 \x87\x90 \xED\x40"},
        {"CRs inside and at the end of lines",
         "cr\rinside\rline\r\r\nnext",
         {0, 0},
         {1, 0},
         {1, 4},
         Qt::MoveAction,
         "nextcr\rinside\rline\r\r\n"},
        {"a copy keeps the original",
         "ab\rc\r\n",
         {0, 0},
         {0, 3},
         {1, 0},
         Qt::CopyAction,
         "ab\rc\r\nab\rc"},
        {"a line shown shortened with its hidden rest",
         longLine + "\r\nend",
         {0, 0},
         {1, 0},
         {1, 3},
         Qt::MoveAction,
         "end" + longLine + "\r\n"},
        {"moved backwards", "abc\r\nXY", {1, 0}, {1, 2}, {0, 1}, Qt::MoveAction, "aXYbc\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OutputPane pane;
        pane.setText(row.text);
        pane.select(row.from, row.to);
        EXPECT_TRUE(pane.dropSelectionAt(row.at, row.action));
        EXPECT_EQ(pane.text(), row.expected);
        pane.run(EditCommand::Undo);
        EXPECT_EQ(pane.text(), row.text);
        EXPECT_FALSE(pane.isUndoAvailable());
    }
}

// Select all takes every byte, so Delete empties the pane, whatever its end hides.
TEST(OutputPane, SelectAllAndDeleteEmptiesThePane) {
    OutputPane pane;
    pane.setText("BrenmarWhois\r\n");
    pane.appendLines({"cut\r" + std::string(1, '\0') + "rest"});
    pane.appendLines({"x\r"});
    pane.run(EditCommand::SelectAll);
    QTest::keyClick(&pane, Qt::Key_Delete);
    EXPECT_EQ(pane.text(), "");
    pane.appendLines({"next\r"});
    EXPECT_EQ(pane.text(), "next\r\r\n");
}

TEST(OutputPane, CopyGivesTheCharactersAsShown) {
    OutputPane pane;
    pane.appendLines({"[\xE7\x8A\xB6\xE6\x85\x8B] \xE6\x97\xA5\xE6\x9C\xAC\r", "\x93\xFA\x96\x7B\r",
                      "Internet \xE1 \xCDslandi\r", "\xED\x40"});
    pane.select({0, 0}, {0, static_cast<int>(pane.shownLine(0).size())});
    pane.run(EditCommand::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), U("[状態] 日本"));
    pane.run(EditCommand::SelectAll);
    pane.run(EditCommand::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), U("[状態] 日本\n日本\nInternet � ﾍslandi\n纊\n"));
}

TEST(OutputPane, TabMovesTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new OutputPane;
    auto* next = new QLineEdit;
    layout->addWidget(pane);
    layout->addWidget(next);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pane->setFocus();
    pane->setText("x\r\n");
    QTest::keyClick(pane, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(pane->text(), "x\r\n");
    EXPECT_EQ(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// As the exchange cuts a reply: at each LF, the CR before it kept in the line.
std::vector<Text> ReplyLines(const std::string& reply) {
    std::vector<Text> lines;
    std::size_t start = 0;
    for (std::size_t lf = reply.find('\n'); lf != std::string::npos; lf = reply.find('\n', start)) {
        lines.push_back(reply.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

bool HasNonAscii(const QString& text) {
    for (const QChar character : text) {
        if (character.unicode() > 0x7F) {
            return true;
        }
    }
    return false;
}

TEST(OutputPane, JprsReplyReadsTheSameInShiftJisAndInUtf8) {
    std::vector<Text> shiftJis;
    for (const Text& line :
         ReplyLines(test::RecordedReply("jprs-domain-google.co.jp.iso2022jp.txt"))) {
        shiftJis.push_back(DecodeJisText(line));
    }
    const std::vector<Text> utf8 =
        ReplyLines(test::RecordedReply("jprs-domain-google.co.jp.utf8.txt"));
    ASSERT_EQ(shiftJis.size(), utf8.size());

    OutputPane fromShiftJis;
    OutputPane fromUtf8;
    fromShiftJis.appendLines(shiftJis);
    fromUtf8.appendLines(utf8);
    const QStringList shownShiftJis = ShownLines(fromShiftJis);
    const QStringList shownUtf8 = ShownLines(fromUtf8);
    ASSERT_EQ(shownShiftJis.size(), shownUtf8.size());
    int japaneseLines = 0;
    for (qsizetype i = 0; i < shownUtf8.size(); ++i) {
        if (HasNonAscii(shownUtf8[i]) || HasNonAscii(shownShiftJis[i])) {
            ++japaneseLines;
            EXPECT_EQ(shownShiftJis[i], shownUtf8[i]) << "line " << i;
        }
    }
    EXPECT_GE(japaneseLines, 15);

    Text utf8Text;
    for (const Text& line : utf8) {
        utf8Text += line + "\r\n";
    }
    EXPECT_EQ(fromUtf8.text(), utf8Text);
}

} // namespace
} // namespace brenmar

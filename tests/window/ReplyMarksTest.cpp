// Where the replies begin in the real output pane under the offscreen platform: edits that take
// a reply's first line, their undo and their redo, each mark with its header band.
#include "Unit1/form/ReplyMarks.h"
#include "Unit1/pane/OutputPane.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace brenmar {
namespace {

using Position = OutputPane::Position;
// Each mark's line and the server its band names.
using Bands = std::vector<std::pair<std::size_t, std::string>>;

struct EditRow {
    const char* name;
    // The edit, on the pane with its three replies; it leaves `undoSteps` steps to undo.
    std::function<void(OutputPane&, ReplyMarks&)> edit;
    int undoSteps;
    Bands after;
};

void PrintTo(const EditRow& row, std::ostream* out) {
    *out << row.name;
}

// Three replies of three lines under "BrenmarWhois": r1 on lines 1-3, r2 on 4-6, r3 on 7-9.
const Bands Original = {{1, "r1"}, {4, "r2"}, {7, "r3"}};

void Key(OutputPane& pane, Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(&pane, key);
    }
}

void Repeat(OutputPane& pane, EditCommand command, int times = 1) {
    for (int i = 0; i < times; ++i) {
        pane.run(command);
    }
}

class MarksThroughEdits : public testing::TestWithParam<EditRow> {
  protected:
    MarksThroughEdits() : marks(pane) {
        pane.setText("BrenmarWhois\r\n");
        for (const char* reply : {"r1", "r2", "r3"}) {
            ReplyHeader header;
            header.server = reply;
            header.query = "example.jp";
            marks.markNextReply(header);
            const std::string letter(1, static_cast<char>('a' + (reply[1] - '1')));
            pane.appendLines({letter + "1", letter + "2", letter + "3"});
            marks.newestEnded(ReplyEnd::Complete);
        }
    }

    // Each band with the server it names; the marks Alt+Up and Alt+Down find are on the same
    // lines, no more and no fewer.
    Bands bands() const {
        Bands found;
        std::vector<std::size_t> lines;
        for (std::size_t line = 0; line <= pane.store().lineCount(); ++line) {
            if (const std::optional<QString> band = marks.bandAt(line)) {
                found.emplace_back(line, band->section(QLatin1Char(' '), 0, 0).toStdString());
                lines.push_back(line);
            }
        }
        EXPECT_EQ(marks.starts().lines(), lines);
        return found;
    }

    OutputPane pane;
    ReplyMarks marks;
};

TEST_P(MarksThroughEdits, UndoGivesEachMarkBackWithItsBandAndRedoTakesItAgain) {
    const EditRow& row = GetParam();
    ASSERT_EQ(bands(), Original);
    const Text before = pane.text();
    row.edit(pane, marks);
    const Text edited = pane.text();
    EXPECT_EQ(bands(), row.after);
    Repeat(pane, EditCommand::Undo, row.undoSteps);
    ASSERT_EQ(pane.text(), before);
    EXPECT_EQ(bands(), Original);
    Repeat(pane, EditCommand::Redo, row.undoSteps);
    ASSERT_EQ(pane.text(), edited);
    EXPECT_EQ(bands(), row.after);
    Repeat(pane, EditCommand::Undo, row.undoSteps);
    EXPECT_EQ(bands(), Original);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MarksThroughEdits,
    testing::ValuesIn(std::vector<EditRow>{
        // r2's first line joined to the line above: its mark goes to the next line.
        {"JoinBySelection",
         [](OutputPane& pane, ReplyMarks&) {
             pane.select({3, 2}, {4, 0});
             pane.run(EditCommand::Delete);
         },
         1,
         {{1, "r1"}, {4, "r2"}, {6, "r3"}}},
        // Backspace at r2's start joins, the second one deletes on: one undo step.
        {"BackspaceTwiceIsOneStep",
         [](OutputPane& pane, ReplyMarks&) {
             pane.select({4, 0}, {4, 0});
             Key(pane, Qt::Key_Backspace, 2);
         },
         1,
         {{1, "r1"}, {4, "r2"}, {6, "r3"}}},
        // Delete at the end of the line above r2, twice: one step.
        {"DeleteForwardTwiceIsOneStep",
         [](OutputPane& pane, ReplyMarks&) {
             pane.select({3, 2}, {3, 2});
             Key(pane, Qt::Key_Delete, 2);
         },
         1,
         {{1, "r1"}, {4, "r2"}, {6, "r3"}}},
        // Deleting on backwards over two replies' starts, from r3's start to inside r1.
        {"BackspaceOverTwoStartsIsOneStep",
         [](OutputPane& pane, ReplyMarks&) {
             pane.select({7, 0}, {7, 0});
             Key(pane, Qt::Key_Backspace, 13);
         },
         1,
         {{1, "r1"}, {3, "r3"}}},
        // r2's first line removed whole: the mark stays on the line, now b2.
        {"DeleteFirstLine",
         [](OutputPane& pane, ReplyMarks&) {
             pane.select({4, 0}, {5, 0});
             pane.run(EditCommand::Delete);
         },
         1,
         {{1, "r1"}, {4, "r2"}, {6, "r3"}}},
        // One selection over the starts of r2 and r3: the later one wins the line they share.
        {"DeleteOverTwoStarts",
         [](OutputPane& pane, ReplyMarks&) {
             pane.select({3, 2}, {7, 1});
             pane.run(EditCommand::Delete);
         },
         1,
         {{1, "r1"}, {4, "r3"}}},
        // As the window clears: the marks are told first.
        {"Clear",
         [](OutputPane& pane, ReplyMarks& marks) {
             marks.clearing();
             pane.clearUndoably();
         },
         1,
         {}},
        // The bytes of r2's start cut and pasted at the end: the mark does not travel.
        {"CutThenPaste",
         [](OutputPane& pane, ReplyMarks&) {
             pane.select({3, 2}, {4, 2});
             pane.run(EditCommand::Cut);
             pane.select({9, 0}, {9, 0});
             pane.run(EditCommand::Paste);
         },
         2,
         {{1, "r1"}, {4, "r2"}, {6, "r3"}}},
        // Typing at r2's start keeps its mark; a later join in another step is undone alone.
        {"TypingThenAJoin",
         [](OutputPane& pane, ReplyMarks&) {
             pane.select({4, 0}, {4, 0});
             pane.run(EditCommand::Type, QStringLiteral("x"));
             pane.select({7, 0}, {7, 0});
             Key(pane, Qt::Key_Backspace);
         },
         2,
         {{1, "r1"}, {4, "r2"}, {7, "r3"}}},
    }),
    [](const auto& row) { return std::string(row.param.name); });

// Clear, a reply after it, then undo: the cleared replies come back in front with their bands.
TEST_F(MarksThroughEdits, ClearUndoneKeepsTheReplyThatCameAfter) {
    marks.clearing();
    pane.clearUndoably();
    ReplyHeader header;
    header.server = "r4";
    marks.markNextReply(header);
    pane.appendLines({"d1"});
    marks.newestEnded(ReplyEnd::Complete);
    Repeat(pane, EditCommand::Undo);
    EXPECT_EQ(bands(), (Bands{{1, "r1"}, {4, "r2"}, {7, "r3"}, {10, "r4"}}));
}

} // namespace
} // namespace brenmar

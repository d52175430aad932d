// Edits at the hidden rest of a line longer than the pane shows, byte for byte: a selection
// that reaches under the " …" stands for the bytes there, never for the mark, and stops before
// the CR the line hides; each edit is undone back to the bytes before it.
#include "Unit1/pane/OutputPane.h"

#include "tests/support/ShownPane.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <string>

namespace brenmar {
namespace {

// A line of 65 533 'a', then "SPAN" across the end of what is shown, a rest with "NEEDLE" in
// it, and a CR of its own before its line break.
const std::string LongLine =
    std::string(65533, 'a') + "SPAN" + std::string(1000, 'b') + "NEEDLE" + "cc\r";
const std::string Before = "head\r\n";
const std::string Text = Before + LongLine + "\r\ntail\r\n";
const std::size_t Span = Before.size() + 65533;
const std::size_t Needle = Span + 4 + 1000;

enum class Act { Cut, CutThenPaste, Copy, Delete, DragToNextLine, SelectedText };

struct RestRow {
    const char* name;
    // The bytes selected, as a find selects its match, or a selection the user makes.
    std::size_t from;
    std::size_t to;
    Act act;
    // The text after the act, and what the clipboard or the selection then holds.
    std::string after;
    std::string text;
};

void PrintTo(const RestRow& row, std::ostream* out) {
    *out << row.name;
}

std::string Without(std::size_t from, std::size_t to) {
    return Text.substr(0, from) + Text.substr(to);
}

const RestRow RestRows[] = {
    {"a match in the hidden rest is cut as its bytes, the line's CR kept", Needle, Needle + 6,
     Act::Cut, Without(Needle, Needle + 6), "NEEDLE"},
    {"cut then paste gives back the same bytes", Needle, Needle + 6, Act::CutThenPaste, Text,
     "NEEDLE"},
    {"a match in the hidden rest is copied as its characters", Needle, Needle + 6, Act::Copy, Text,
     "NEEDLE"},
    {"a match from the shown part into the hidden rest is deleted as its bytes", Span, Span + 4,
     Act::Delete, Without(Span, Span + 4), ""},
    {"the mark selected to the line's end deletes the rest but not the CR the line hides",
     Before.size() + 65536, Before.size() + LongLine.size() - 1, Act::Delete,
     Text.substr(0, Before.size() + 65536) + "\r\r\ntail\r\n", ""},
    {"a match dragged from the hidden rest moves its bytes", Needle, Needle + 6,
     Act::DragToNextLine,
     Without(Needle, Needle + 6).substr(0, Before.size() + LongLine.size() - 6 + 2) +
         "NEEDLEtail\r\n",
     ""},
    {"the selection's text, as the find box takes it, is the real text", Span, Needle + 6,
     Act::SelectedText, Text, "SPAN" + std::string(1000, 'b') + "NEEDLE"},
};

class HiddenRest : public testing::TestWithParam<RestRow> {};

TEST_P(HiddenRest, EditsActOnTheBytesAndUndoGivesThemBack) {
    const RestRow& row = GetParam();
    auto pane = test::ShownPane();
    pane->setText(Text);
    pane->setFocus();
    pane->selectMatch(row.from, row.to);
    ASSERT_EQ(pane->selectedBytes().from, row.from);
    ASSERT_EQ(pane->selectedBytes().to, row.to);
    int steps = 1;
    switch (row.act) {
    case Act::Cut:
        pane->run(EditCommand::Cut);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), row.text);
        break;
    case Act::CutThenPaste:
        pane->run(EditCommand::Cut);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), row.text);
        pane->run(EditCommand::Paste);
        steps = 2;
        break;
    case Act::Copy:
        pane->run(EditCommand::Copy);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), row.text);
        steps = 0;
        break;
    case Act::Delete:
        pane->run(EditCommand::Delete);
        break;
    case Act::DragToNextLine:
        EXPECT_TRUE(pane->dropSelectionAt({2, 0}, Qt::MoveAction));
        break;
    case Act::SelectedText:
        EXPECT_EQ(pane->selectedText().toStdString(), row.text);
        steps = 0;
        break;
    }
    EXPECT_EQ(pane->text(), row.after);
    for (int step = 0; step < steps; ++step) {
        pane->run(EditCommand::Undo);
    }
    EXPECT_EQ(pane->text(), Text);
}

INSTANTIATE_TEST_SUITE_P(Table, HiddenRest, testing::ValuesIn(RestRows),
                         [](const testing::TestParamInfo<RestRow>& row) {
                             return "row" + std::to_string(row.index);
                         });

} // namespace
} // namespace brenmar

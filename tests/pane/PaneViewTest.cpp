// The pane as a view: what it shows while lines arrive, after a resize and a font change, and
// what typing, an input method, a selection, undo and assistive technology get from it.
#include "Unit1/pane/OutputPane.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/ShownPane.h"
#include "tests/support/TestText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace brenmar {
namespace {

using test::ShownPane;
using test::U;

QRect CaretRect(const OutputPane& pane) {
    return pane.inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

bool ShowsCaret(const OutputPane& pane) {
    return pane.rect().contains(CaretRect(pane));
}

// Lines that arrive are put on screen once a frame, so the view is waited for, not expected at
// once.
bool FollowsTheEnd(const OutputPane& pane) {
    const QScrollBar* bar = pane.verticalScrollBar();
    return QTest::qWaitFor([&] { return bar->value() == bar->maximum() && ShowsCaret(pane); });
}

TEST(PaneView, FollowsTheEndWhileLinesArrive) {
    auto pane = ShownPane();
    for (int event = 0; event < 50; ++event) {
        std::vector<Text> lines;
        for (int i = 0; i < 40; ++i) {
            lines.push_back("line " + std::to_string(event * 40 + i) + "\r");
        }
        pane->appendLines(lines);
        QApplication::processEvents();
    }
    EXPECT_EQ(pane->lineCount(), 2001);
    EXPECT_TRUE(FollowsTheEnd(*pane));
    QScrollBar* bar = pane->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 1900);

    // Scrolled up, the view stays where the user put it while lines arrive; scrolled back to
    // the bottom, it follows again.
    bar->setValue(10);
    pane->appendLines({"more"});
    QTest::qWait(50);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_FALSE(ShowsCaret(*pane));
    bar->setValue(bar->maximum());
    pane->appendLines({"last"});
    EXPECT_TRUE(FollowsTheEnd(*pane));
    EXPECT_EQ(pane->caret(), (OutputPane::Position{2002, 0}));
}

// When no more lines will come, those that wait for the next frame go on screen at once.
TEST(PaneView, ArrivedLinesGoOnScreenAtOnceWhenAskedFor) {
    auto pane = ShownPane();
    std::vector<Text> lines(100, "line");
    pane->appendLines(lines);
    ASSERT_TRUE(FollowsTheEnd(*pane));
    const QScrollBar* bar = pane->verticalScrollBar();
    const int before = bar->maximum();
    pane->appendLines(lines);
    EXPECT_EQ(bar->maximum(), before) << "put on screen before the next frame";
    pane->showArrivedNow();
    EXPECT_GT(bar->maximum(), before);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(PaneView, WrapsAtTheWidthAndFollowsResizeAndFont) {
    auto pane = ShownPane({600, 300});
    const Text longLine = std::string(60, 'w') + " " + std::string(60, 'x') + "\r";
    pane->setText("top\r\n" + longLine);
    pane->select({1, 121}, {1, 121});
    const QRect wide = CaretRect(*pane);

    pane->resize(200, 300);
    QApplication::processEvents();
    const QRect narrow = CaretRect(*pane);
    EXPECT_GT(narrow.top(), wide.top() + wide.height()); // the same place, several rows down
    EXPECT_EQ(pane->text(), "top\r\n" + longLine);

    QFont larger = pane->font();
    larger.setPixelSize(QFontInfo(pane->font()).pixelSize() * 2);
    pane->setFont(larger);
    QApplication::processEvents();
    const QRect bigger = CaretRect(*pane);
    EXPECT_GT(bigger.height(), narrow.height());
    EXPECT_EQ(pane->shownLine(1).size(), 121);
}

// One notch of the mouse wheel, downwards or upwards.
void TurnWheel(OutputPane& pane, bool down) {
    const QPoint at(20, 20);
    QWheelEvent wheel(
        at, pane.viewport()->mapToGlobal(at), {},
        {0, down ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep},
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &wheel);
}

TEST(PaneView, ALineTallerThanThePaneIsReadThroughRowByRow) {
    auto pane = ShownPane({400, 200});
    Text tall;
    for (int i = 0; i < 600; ++i) {
        tall += "word" + std::to_string(i) + " ";
    }
    pane->setText("top\r\n" + tall + "\r\nbottom");
    const QPoint topLeft(6, 6);

    // The wheel goes into the tall line a few rows at a time, and stops at the end.
    std::vector<OutputPane::Position> tops;
    for (int notch = 0; notch < 400; ++notch) {
        TurnWheel(*pane, true);
        tops.push_back(pane->positionAt(topLeft));
    }
    EXPECT_EQ(tops[0].line, 1);
    EXPECT_GT(tops[1].column, tops[0].column);
    EXPECT_EQ(tops.back(), tops[tops.size() - 2]);
    EXPECT_EQ(pane->positionAt({6, pane->viewport()->height() - 8}).line, 2);
    for (int notch = 0; notch < 400; ++notch) {
        TurnWheel(*pane, false);
    }
    EXPECT_EQ(pane->positionAt(topLeft), (OutputPane::Position{0, 0}));

    // The caret moved down through the line's rows stays in view, and so does Page Up.
    pane->setFocus();
    pane->select({1, 0}, {1, 0});
    for (int row = 0; row < 60; ++row) {
        QTest::keyClick(pane.get(), Qt::Key_Down);
        ASSERT_TRUE(ShowsCaret(*pane)) << "row " << row;
    }
    QTest::keyClick(pane.get(), Qt::Key_PageUp);
    EXPECT_TRUE(ShowsCaret(*pane));

    // Following the end of a tall last line shows its last row; short lines after it leave the
    // view filled with the tall line's last rows above them.
    QTest::keyClick(pane.get(), Qt::Key_End, Qt::ControlModifier);
    pane->appendLines({tall});
    EXPECT_TRUE(FollowsTheEnd(*pane));
    EXPECT_EQ(pane->caret().line, 3);
    pane->appendLines({"after"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsCaret(*pane); }));
    EXPECT_EQ(pane->caret().line, 4);
    EXPECT_EQ(pane->positionAt(topLeft).line, 3);
}

TEST(PaneView, InputMethodComposesAndCommitsJapanese) {
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8 line" : "code page 932 line");
        const Text line = utf8 ? "\xE6\x97\xA5\r" : "\x93\xFA\r"; // 日
        auto pane = ShownPane();
        pane->appendLines({line});
        pane->select({0, 1}, {0, 1});

        QInputMethodEvent composing(U("ほん"), {{QInputMethodEvent::Cursor, 2, 1, {}}});
        QApplication::sendEvent(pane.get(), &composing);
        EXPECT_EQ(pane->text(), line + "\r\n"); // nothing is written while composing
        EXPECT_EQ(pane->inputMethodQuery(Qt::ImSurroundingText).toString(), U("日"));
        EXPECT_EQ(pane->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
        EXPECT_TRUE(pane->inputMethodQuery(Qt::ImEnabled).toBool());

        QInputMethodEvent commit;
        commit.setCommitString(U("本語"));
        QApplication::sendEvent(pane.get(), &commit);
        const Text written =
            utf8 ? "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r" : "\x93\xFA\x96\x7B\x8C\xEA\r";
        EXPECT_EQ(pane->text(), written + "\r\n");
        EXPECT_EQ(pane->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
        pane->run(EditCommand::Undo);
        EXPECT_EQ(pane->text(), line + "\r\n");
    }
}

TEST(PaneView, SelectionAcrossEncodingsIsCopiedAsShown) {
    auto pane = ShownPane();
    pane->appendLines({"[\xE7\x8A\xB6\xE6\x85\x8B] \xE6\x97\xA5\xE6\x9C\xAC\r", // UTF-8
                       "\x93\xFA\x96\x7B\x8C\xEA\r",                            // Shift_JIS
                       std::string(70000, 'z')});
    pane->setFocus();
    pane->select({0, 5}, {0, 5});
    QTest::keyClick(pane.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(pane.get(), Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(pane.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(pane.get(), Qt::Key_Right, Qt::ShiftModifier);
    pane->run(EditCommand::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), U("日本\n日本"));

    // Selecting a shortened line's " …" selects its hidden rest: its real characters are
    // copied, and deleting it takes the rest.
    pane->select({1, 2}, {2, 3});
    EXPECT_EQ(pane->selectedText(), U("語\nzzz"));
    pane->select({2, 65536}, {2, 65538});
    EXPECT_EQ(pane->selectedText(), QString(70000 - 65536, QLatin1Char('z')));
    pane->run(EditCommand::Delete);
    EXPECT_EQ(pane->text(), "[\xE7\x8A\xB6\xE6\x85\x8B] \xE6\x97\xA5\xE6\x9C\xAC\r\r\n"
                            "\x93\xFA\x96\x7B\x8C\xEA\r\r\n" +
                                std::string(65536, 'z') + "\r\n");
    pane->run(EditCommand::Undo);
    EXPECT_EQ(pane->lineCount(), 4);
    EXPECT_EQ(pane->text().size(), 18u + 9u + 70002u);
}

// A pane where "ab", Enter, "c" and Backspace were typed after its first line.
std::unique_ptr<OutputPane> TypedPane() {
    auto pane = ShownPane();
    pane->setText("BrenmarWhois\r\n");
    pane->setFocus();
    QTest::keyClick(pane.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(pane.get(), QStringLiteral("ab"));
    QTest::keyClick(pane.get(), Qt::Key_Return);
    QTest::keyClicks(pane.get(), QStringLiteral("c"));
    QTest::keyClick(pane.get(), Qt::Key_Backspace);
    return pane;
}

TEST(PaneView, UndoTakesBackTypingAlsoAfterLinesArrive) {
    auto pane = TypedPane();
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\nab\r\n");
    EXPECT_TRUE(pane->isUndoAvailable());
    pane->run(EditCommand::Undo); // the Backspace
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\nab\r\nc");
    pane->run(EditCommand::Undo); // the typing, line break included
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\n");
    EXPECT_FALSE(pane->isUndoAvailable());

    QTest::keyClicks(pane.get(), QStringLiteral("one two"));
    QTest::keyClick(pane.get(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\none ");
    QTest::keyClick(pane.get(), Qt::Key_Home);
    QTest::keyClick(pane.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\n");
    pane->run(EditCommand::Undo);
    pane->run(EditCommand::Undo);
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\none two");
    pane->run(EditCommand::Undo);
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\n");

    QTest::keyClicks(pane.get(), QStringLiteral("typed"));
    pane->appendLines({"arrived"});
    QTest::keyClicks(pane.get(), QStringLiteral("!"));
    pane->run(EditCommand::Undo);
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\ntyped\r\narrived");
    pane->run(EditCommand::Undo);
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\n\r\narrived");
    EXPECT_FALSE(pane->isUndoAvailable());
}

TEST(PaneView, DoubleClickSelectsWordsAndATripleClickTheLine) {
    auto pane = ShownPane();
    pane->setText("first line\r\nsecond line\r\nthird");
    QWidget* viewport = pane->viewport();
    const QPoint second = pane->characterRect({1, 2}).center();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, second);
    EXPECT_EQ(pane->selectedText(), U("second"));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, second);
    EXPECT_EQ(pane->selectedText(), U("second line\n"));

    // Dragging on from a double click selects whole words, either way.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, second);
    const auto drag = [&](OutputPane::Position to) {
        const QPoint point = pane->characterRect(to).center();
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    };
    drag({2, 1});
    EXPECT_EQ(pane->selectedText(), U("second line\nthird"));
    drag({0, 7});
    EXPECT_EQ(pane->selectedText(), U("line\nsecond"));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pane->characterRect({0, 7}).center());

    // A click later is a click: it only puts the caret there.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, second);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, second);
    EXPECT_FALSE(pane->hasSelection());

    // The last line has no line break to take along.
    const QPoint third = pane->characterRect({2, 1}).center();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, third);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, third);
    EXPECT_EQ(pane->selectedText(), U("third"));
}

// Redo's own key, as the platform binds it (Ctrl+Shift+Z or Ctrl+Y).
void PressRedo(QWidget* pane) {
    const QKeyCombination key = QKeySequence(QKeySequence::Redo)[0];
    QTest::keyClick(pane, key.key(), key.keyboardModifiers());
}

TEST(PaneView, RedoMakesUndoneEditsAgainUntilTheNextEdit) {
    auto pane = TypedPane();
    pane->run(EditCommand::Undo);
    pane->run(EditCommand::Undo);
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\n");
    EXPECT_TRUE(pane->isRedoAvailable());

    // Ctrl+Y redoes as well as the desktop's own key.
    QTest::keyClick(pane.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\nab\r\nc");
    EXPECT_EQ(pane->caret(), (OutputPane::Position{2, 1}));
    PressRedo(pane.get());
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\nab\r\n");
    EXPECT_FALSE(pane->isRedoAvailable());

    // A new edit ends what can be redone; lines that arrive do not.
    pane->run(EditCommand::Undo);
    QTest::keyClicks(pane.get(), QStringLiteral("x"));
    EXPECT_FALSE(pane->isRedoAvailable());
    pane->run(EditCommand::Undo);
    EXPECT_TRUE(pane->isRedoAvailable());
    pane->appendLines({"arrived"});
    EXPECT_TRUE(pane->isRedoAvailable());
    PressRedo(pane.get());
    EXPECT_EQ(pane->text(), "BrenmarWhois\r\nab\r\ncx\r\narrived");
}

// What assistive technology is told of the text, in order: the kind of change, where, what.
struct Told {
    QAccessible::Event kind;
    int at;
    QString text;
    bool operator==(const Told&) const = default;
};

// A failure shows each event's kind, offset and length, and the text when it is short.
void PrintTo(const Told& told, std::ostream* out) {
    *out << (told.kind == QAccessible::TextInserted ? "inserted" : "removed") << " at " << told.at
         << ", " << told.text.size() << " characters";
    if (told.text.size() <= 80) {
        *out << " \"" << told.text.toStdString() << '"';
    }
}

std::vector<Told>* toldLog = nullptr;

void Record(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextInserted) {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        toldLog->push_back({event->type(), inserted->changePosition(), inserted->textInserted()});
    } else if (event->type() == QAccessible::TextRemoved) {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        toldLog->push_back({event->type(), removed->changePosition(), removed->textRemoved()});
    }
}

// Lines arriving in many reads are told of in one event a frame, at the offset where they
// begin and with all their characters; an edit elsewhere first tells of what arrived before it,
// so that every event's offsets are those of the text at its time.
TEST(PaneOnAccessibilityBus, AssistiveTechnologyHearsArrivingLinesOnceAFrame) {
    auto pane = ShownPane();
    QAccessible::setActive(true);
    ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bridge on this platform";
    std::vector<Told> told;
    toldLog = &told;
    QAccessible::installUpdateHandler(Record);
    pane->appendLines({"one", "\x93\xFA\x96\x7B"});
    pane->appendLines({"three\r"});
    EXPECT_TRUE(told.empty());
    QTRY_VERIFY_WITH_TIMEOUT(!told.empty(), 2000);
    EXPECT_EQ(told, (std::vector<Told>{{QAccessible::TextInserted, 0, U("one\n日本\nthree\n")}}));

    told.clear();
    pane->appendLines({"four"});
    pane->select({0, 1}, {0, 1});
    QTest::keyClicks(pane.get(), QStringLiteral("x"));
    QTest::keyClick(pane.get(), Qt::Key_Delete);
    pane->appendLines({"five"});
    QTRY_VERIFY_WITH_TIMEOUT(told.size() == 4, 2000);
    QTest::qWait(50);
    EXPECT_EQ(told, (std::vector<Told>{{QAccessible::TextInserted, 13, "four\n"},
                                       {QAccessible::TextInserted, 1, "x"},
                                       {QAccessible::TextRemoved, 2, "n"},
                                       {QAccessible::TextInserted, 18, "five\n"}}));
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::setActive(false);
    toldLog = nullptr;
}

// A change larger than one event can carry is told in several, each within what the bus
// carries, at offsets a reader following them in order can trust: a removal at the one offset
// where it begins, as spaces of its length (its characters are gone), an insertion at
// successive offsets with its own characters, never parted inside a surrogate pair. A line
// taken out is still told with its characters.
TEST(PaneOnAccessibilityBus, AChangeTooLargeForOneEventIsToldInPiecesAtExactOffsets) {
    auto pane = ShownPane();
    QAccessible::setActive(true);
    ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bridge on this platform";
    constexpr int MostAtOnce = 1 << 20;
    // 17 lines of 60 001 characters with their LF, then a line whose U+1F600 begins one
    // character before the first event's end.
    std::vector<std::string> lines(17, std::string(60000, 'x'));
    lines.push_back(std::string(MostAtOnce - 1 - 17 * 60001, 'y') + "\xF0\x9F\x98\x80tail");
    lines.push_back("last");
    pane->appendLines(lines);
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(pane.get())->textInterface();
    const QString whole = text->text(0, text->characterCount());
    ASSERT_EQ(whole.at(MostAtOnce - 1), QChar(0xD83D));

    std::vector<Told> told;
    toldLog = &told;
    QAccessible::installUpdateHandler(Record);
    pane->select({0, 0}, {1, 0});
    pane->run(EditCommand::Delete);
    EXPECT_EQ(told,
              (std::vector<Told>{{QAccessible::TextRemoved, 0, QString(60000, u'x') + u'\n'}}));
    pane->run(EditCommand::Undo);
    ASSERT_EQ(text->text(0, text->characterCount()), whole);

    told.clear();
    pane->clearUndoably();
    const int rest = static_cast<int>(whole.size()) - MostAtOnce;
    EXPECT_EQ(told, (std::vector<Told>{{QAccessible::TextRemoved, 0, QString(MostAtOnce, u' ')},
                                       {QAccessible::TextRemoved, 0, QString(rest, u' ')}}));

    told.clear();
    pane->run(EditCommand::Undo);
    EXPECT_EQ(told, (std::vector<Told>{
                        {QAccessible::TextInserted, 0, whole.left(MostAtOnce - 1)},
                        {QAccessible::TextInserted, MostAtOnce - 1, whole.mid(MostAtOnce - 1)}}));
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::setActive(false);
    toldLog = nullptr;
}

TEST(PaneView, AssistiveTechnologyReadsTheShownText) {
    auto pane = ShownPane();
    pane->appendLines({"\xE6\x97\xA5\r", "\x93\xFA\x96\x7B", "abc"});
    QAccessibleInterface* pane11y = QAccessible::queryAccessibleInterface(pane.get());
    ASSERT_NE(pane11y, nullptr);
    QAccessibleTextInterface* text = pane11y->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 9);
    EXPECT_EQ(text->text(0, 9), U("日\n日本\nabc\n"));
    EXPECT_EQ(pane11y->role(), QAccessible::EditableText);
    EXPECT_TRUE(pane11y->state().multiLine);

    text->setSelection(0, 2, 5);
    EXPECT_EQ(pane->selectedText(), U("日本\n"));
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(text->cursorPosition(), 5);

    QAccessibleEditableTextInterface* editable = pane11y->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->insertText(6, U("語"));
    EXPECT_EQ(pane->text(), "\xE6\x97\xA5\r\r\n\x93\xFA\x96\x7B\r\na\x8C\xEA"
                            "bc\r\n");
    EXPECT_EQ(text->characterCount(), 10);
    EXPECT_EQ(text->text(5, 10), U("a語bc\n"));

    // Lines that arrive extend what is read, from where the text ended.
    pane->appendLines({"\xE6\x9C\xAC", "xyz"});
    EXPECT_EQ(text->characterCount(), 16);
    EXPECT_EQ(text->text(8, 16), U("c\n本\nxyz\n"));
    text->setCursorPosition(12);
    EXPECT_EQ(pane->caret(), OutputPane::Position({4, 0}));
}

// Any range of the characters is the shown lines' text joined by LF, whatever each line holds:
// a CR that ends it or one inside it, code page 932 or UTF-8, nothing, or more than is shown.
TEST(PaneView, AssistiveTechnologyReadsAnyRangeAsTheLinesShowIt) {
    auto pane = ShownPane();
    pane->appendLines({"plain", "ends in CR\r", "cr\rinside", "\x93\xFA\x96\x7B\r", "",
                       "\xE6\x97\xA5\xE6\x9C\xAC\r", std::string(70000, 'x') + "\r",
                       std::string(70000, 'y'), std::string(64 * 1024, 'z') + "\r",
                       std::string(64 * 1024, 'w'), "\x82\xA0\rx\r", "last"});
    QString whole;
    std::vector<int> places;
    for (int line = 0; line < pane->lineCount(); ++line) {
        if (line > 0) {
            whole += u'\n';
        }
        for (const int place : {-1, 0, 1}) {
            places.push_back(static_cast<int>(whole.size()) + place);
        }
        whole += pane->shownLine(line);
        for (const int place : {-1, 0, 1}) {
            places.push_back(static_cast<int>(whole.size()) + place);
        }
    }
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(pane.get())->textInterface();
    ASSERT_EQ(text->characterCount(), whole.size());
    for (const int from : places) {
        for (const int to : places) {
            if (from >= 0 && from <= to && to <= whole.size()) {
                ASSERT_EQ(text->text(from, to), whole.mid(from, to - from))
                    << "from " << from << " to " << to;
            }
        }
    }
}

// Qt's own rules of boundaries over the whole text, as the pane's answers must give them.
class WholeText : public QAccessibleTextInterface {
  public:
    explicit WholeText(QString text) : text_(std::move(text)) {}
    QString text(int startOffset, int endOffset) const override {
        return text_.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(text_.size()); }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        return {};
    }

  private:
    QString text_;
};

// Before, at and after every offset, by every kind of boundary, the pane answers from the lines
// around the offset what Qt's rules answer over the whole text; the value is the caret's line.
TEST(PaneView, AssistiveTechnologyGetsTheWholeTextsAnswersFromTheLinesAround) {
    auto pane = ShownPane();
    pane->setText("");
    pane->appendLines({"One two. Three?", "",
                       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE6\x97\xA5\xE6\x9C\xAC",
                       "\x93\xFA\x96\x7B", "", "", "last word.  Then"});
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(pane.get())->textInterface();
    const WholeText whole(text->text(0, text->characterCount()));
    using Answer =
        QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
    const std::pair<const char*, Answer> answers[] = {
        {"before", &QAccessibleTextInterface::textBeforeOffset},
        {"at", &QAccessibleTextInterface::textAtOffset},
        {"after", &QAccessibleTextInterface::textAfterOffset}};
    for (const auto& [name, answer] : answers) {
        for (const auto type :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::LineBoundary, QAccessible::ParagraphBoundary}) {
            // At the very end Qt's own rules never answer a word or sentence at or after.
            const bool endless =
                answer != &QAccessibleTextInterface::textBeforeOffset &&
                (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary);
            for (int offset = 0; offset <= whole.characterCount() - (endless ? 1 : 0); ++offset) {
                SCOPED_TRACE(testing::Message() << name << " offset " << offset << " boundary "
                                                << static_cast<int>(type));
                int start = -2;
                int end = -2;
                int wantStart = -2;
                int wantEnd = -2;
                const QString got = (text->*answer)(offset, type, &start, &end);
                const QString want = (whole.*answer)(offset, type, &wantStart, &wantEnd);
                ASSERT_EQ(got, want);
                ASSERT_EQ(start, wantStart);
                ASSERT_EQ(end, wantEnd);
            }
        }
    }
    int start = 0;
    int end = 0;
    EXPECT_EQ(text->textAtOffset(3, QAccessible::NoBoundary, &start, &end), U("One two. Three?\n"));
    pane->select({2, 1}, {2, 1});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pane.get())->text(QAccessible::Value),
              U("日本語 日本"));
}

} // namespace
} // namespace brenmar

// Find in the real main window's pane while a reply from a loopback whois server on port 43 is
// still coming in: Ctrl+F, typing, Enter, F3 and Shift+F3 going round the end, the count as
// lines arrive, and Escape, which closes the bar before it stops the query.
#include "Unit1/findbar/FindBar.h"
#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "platform/Application.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 10000;

QString LabelText(const TZirerForm& w, const char* accessibleName) {
    for (const QLabel* label : w.FindBar1->findChildren<QLabel*>()) {
        if (label->accessibleName() == U(accessibleName)) {
            return label->text();
        }
    }
    return QStringLiteral("<no label>");
}

QString Count(const TZirerForm& w) {
    return LabelText(w, "見つかった数");
}

QString Note(const TZirerForm& w) {
    return LabelText(w, "検索の知らせ");
}

// The selection and the whole line it is on.
QString SelectedLine(const TZirerForm& w) {
    return w.Info->selectedText() + QStringLiteral(" @ ") + w.Info->shownLine(w.Info->caret().line);
}

} // namespace

class FindWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { folder_ = std::make_unique<ExecutableFolderForTest>(); }
    void cleanup() { folder_.reset(); }
    void findsWhileTheReplyArrivesAndEscapeClosesTheBarFirst();
    void theNoteNeverWidensTheWindow();
    void theSelectionsBytesAreTheTextToFind();

  private:
    std::unique_ptr<ExecutableFolderForTest> folder_;
};

void FindWindowTest::findsWhileTheReplyArrivesAndEscapeClosesTheBarFirst() {
    LoopbackWhoisServer server({ReadQuery(),
                                Send("status: active\r\nname: \x83X\x83"
                                     "e\x81[\x83^\x83X\r\n"
                                     "Status: hold\r\n"),
                                WaitForRelease(), Send("status: late\r\n"), WaitForRelease()},
                               ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    StatusLog statuses(*w);
    AskServer(*w, Latin1(server.address()));
    QTRY_VERIFY_WITH_TIMEOUT(PaneHolds(*w, "Status: hold"), Patience);
    const Text before = w->Info->text();

    // Ctrl+F in the pane opens the bar with the focus in its box; typing finds from the caret.
    w->Info->setFocus();
    w->Info->select({0, 0}, {0, 0});
    QTest::keyClick(w->Info, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w->FindBar1->isVisible());
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(box != nullptr && w->FindBar1->isAncestorOf(box));
    QTest::keyClicks(box, QStringLiteral("stat"));
    QCOMPARE(SelectedLine(*w), QStringLiteral("stat @ status: active"));
    QTest::keyClicks(box, QStringLiteral("us"));
    QCOMPARE(SelectedLine(*w), QStringLiteral("status @ status: active"));
    QTRY_COMPARE(Count(*w), U("1 / 2 件"));

    // Enter goes on; F3 goes round the end and says so; Shift+F3 goes back round the start.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(SelectedLine(*w), QStringLiteral("Status @ Status: hold"));
    QCOMPARE(Count(*w), U("2 / 2 件"));
    QCOMPARE(Note(*w), QString());
    QTest::keyClick(box, Qt::Key_F3);
    QCOMPARE(SelectedLine(*w), QStringLiteral("status @ status: active"));
    QCOMPARE(Count(*w), U("1 / 2 件"));
    QCOMPARE(Note(*w), U("末尾まで検索したので先頭から続けました"));
    QTest::keyClick(box, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(SelectedLine(*w), QStringLiteral("Status @ Status: hold"));
    QCOMPARE(Note(*w), U("先頭まで検索したので末尾から続けました"));

    // A line that arrives is counted; the current match stays the selection.
    server.release();
    QTRY_VERIFY_WITH_TIMEOUT(PaneHolds(*w, "status: late"), Patience);
    const Text arrived = w->Info->text();
    QVERIFY(arrived.starts_with(before)); // the find changed no byte
    // Lines have just arrived and more may follow: the count says so, until they stop.
    QTRY_COMPARE(Count(*w), U("2 / 3 件以上"));
    QTRY_COMPARE(Count(*w), U("2 / 3 件"));
    QCOMPARE(SelectedLine(*w), QStringLiteral("Status @ Status: hold"));

    // F3 in the pane goes on as in the bar.
    w->Info->setFocus();
    QTest::keyClick(w->Info, Qt::Key_F3);
    QCOMPARE(SelectedLine(*w), QStringLiteral("status @ status: late"));
    QCOMPARE(Count(*w), U("3 / 3 件"));

    // Case, and a text that is nowhere.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("nowhere"));
    QCOMPARE(box->accessibleDescription(), U("見つかりません"));
    QCOMPARE(Count(*w), U("見つかりません"));
    // Full-width katakana in a code page 932 line.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : U("ステータス")) {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(SelectedLine(*w), U("ステータス @ name: ステータス"));
    QCOMPARE(box->accessibleDescription(), QString());
    QCOMPARE(w->Info->text(), arrived);

    // A new text is searched from where the user left the caret, not from the last match.
    w->Info->select({0, 0}, {0, 0});
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("hold"));
    QCOMPARE(SelectedLine(*w), QStringLiteral("hold @ Status: hold"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("stat"));
    QCOMPARE(SelectedLine(*w), QStringLiteral("stat @ status: active"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : U("ステータス")) {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Escape in the bar closes it and leaves the query running; the next one stops the query.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!w->FindBar1->isVisible());
    QCOMPARE(QApplication::focusWidget(), w->Info);
    QVERIFY(!statuses.texts.contains(U("中断しました")));
    QTest::keyClick(w->Info, Qt::Key_Escape);
    QTRY_VERIFY(statuses.texts.contains(U("中断しました")));
    // Ctrl+F again takes the selection as the text to find.
    QTest::keyClick(w->Info, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(box->text(), U("ステータス"));
    QVERIFY(w->FindBar1->isVisible());
}

void FindWindowTest::theNoteNeverWidensTheWindow() {
    auto w = ShownWindow();
    w->resize(553, 332);
    w->Info->setText("status: active\r\nStatus: hold\r\n");
    w->Info->setFocus();
    QTest::keyClick(w->Info, Qt::Key_F, Qt::ControlModifier);
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(box != nullptr);
    QTest::keyClicks(box, QStringLiteral("status"));
    QTest::keyClick(box, Qt::Key_F3);
    QTest::keyClick(box, Qt::Key_F3);
    QCOMPARE(Note(*w), U("末尾まで検索したので先頭から続けました"));
    QApplication::processEvents();
    QCOMPARE(w->width(), 553);
    QVERIFY2(box->width() >= 100, qPrintable(QString::number(box->width())));
}

// A selection with a CR inside its line, or a byte that shows as no character, is found by its
// own bytes while the box holds its text; typing another text finds that text.
void FindWindowTest::theSelectionsBytesAreTheTextToFind() {
    LoopbackWhoisServer server({ReadQuery(), Send("cr\rinside line\r\nx \x80 y\r\n"
                                                  "cr\rinside again\r\nx \x80 y again\r\n")},
                               ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    AskServer(*w, Latin1(server.address()));
    QTRY_VERIFY_WITH_TIMEOUT(PaneHolds(*w, "y again"), Patience);
    const PaneStore& store = w->Info->store();
    const auto lineWith = [&](TextView text) {
        for (std::size_t line = 0; line < store.lineCount(); ++line) {
            if (store.line(line).starts_with(text)) {
                return line;
            }
        }
        return store.lineCount();
    };
    for (const TextView selected : {TextView("cr\rin"), TextView("x \x80 y")}) {
        const std::size_t first = store.lineStart(lineWith(selected));
        w->Info->setFocus();
        w->Info->selectMatch(first, first + selected.size());
        QTest::keyClick(w->Info, Qt::Key_F, Qt::ControlModifier);
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box != nullptr);
        QCOMPARE(w->Info->selectedBytes().from, first);
        QTest::keyClick(box, Qt::Key_Return);
        const PaneCaret::ByteRange next = w->Info->selectedBytes();
        QCOMPARE(Text(store.bytesAt(next.from, next.to - next.from)), Text(selected));
        QVERIFY(next.from > first);
        QTRY_COMPARE(Count(*w), U("2 / 2 件"));
        QTest::keyClick(box, Qt::Key_Escape);
    }
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    FindWindowTest test;
    return RunTestCases(test, argc, argv);
}

#include "FindWindowTest.moc"

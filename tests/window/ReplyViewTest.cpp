// Where a reply lands in the real main window: a new query puts its reply's first line at the
// view's top with the caret on it, and keeps it there while lines arrive unless the user moves;
// the header the pane draws above it and the detail beside the status say who answered, to
// what, when, how much and how long.
#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "platform/Application.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestText.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 10000;

Text Lines(const char* word, int count) {
    Text reply;
    for (int i = 0; i < count; ++i) {
        reply += word + std::to_string(i) + "\r\n";
    }
    return reply;
}

int TopLine(const TZirerForm& w) {
    return w.Info->verticalScrollBar()->value();
}

// "127.1.2.3 (127.1.2.3:43) · example.jp · 15:30:34 · 1.2 KB · 0.21 秒" and what `tail` adds.
QRegularExpression HeaderOf(const LoopbackWhoisServer& server, const QString& tail = {}) {
    const QString host = QRegularExpression::escape(Latin1(server.address()));
    return QRegularExpression(QStringLiteral("^%1 \\(%1:43\\) · example\\.jp · \\d\\d:\\d\\d:\\d\\d"
                                             " · [0-9.]+ (B|KB) · \\d+\\.\\d\\d 秒%2$")
                                  .arg(host, QRegularExpression::escape(tail)));
}

} // namespace

class ReplyViewTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { folder_ = std::make_unique<ExecutableFolderForTest>(); }
    void cleanup() { folder_.reset(); }
    void aNewReplyIsReadFromItsStart();
    void theUserMovingWhileItArrivesKeepsTheirPlace();
    void theHeaderSaysWhoAnsweredAndHowItEnded();

  private:
    std::unique_ptr<ExecutableFolderForTest> folder_;
};

void ReplyViewTest::aNewReplyIsReadFromItsStart() {
    LoopbackWhoisServer first({ReadQuery(), Send(Lines("first ", 300))}, ServerEnd::Close,
                              ServerPort::Whois);
    LoopbackWhoisServer second({ReadQuery(), Send(Lines("second ", 300))}, ServerEnd::Close,
                               ServerPort::Whois);
    SKIP_UNLESS(first.listening() && second.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    AskServer(*w, Latin1(first.address()));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);
    // The first reply's first line is at the top with the caret on it, not the reply's end.
    QCOMPARE(w->Info->caret(), (OutputPane::Position{1, 0}));
    QCOMPARE(TopLine(*w), 1);
    QCOMPARE(w->Info->shownLine(1), QStringLiteral("first 0"));

    // The user reads on to the end of it; the next reply still begins at the view's top.
    w->Info->setFocus();
    QTest::keyClick(w->Info, Qt::Key_End, Qt::ControlModifier);
    AskServer(*w, Latin1(second.address()));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);
    QCOMPARE(w->Info->caret(), (OutputPane::Position{301, 0}));
    QCOMPARE(w->Info->shownLine(301), QStringLiteral("second 0"));
    QCOMPARE(TopLine(*w), 301);
    // The header's band is above the line, not in its text.
    QVERIFY(w->Info->characterRect({301, 0}).top() > w->Info->fontMetrics().height());
}

void ReplyViewTest::theUserMovingWhileItArrivesKeepsTheirPlace() {
    LoopbackWhoisServer server(
        {ReadQuery(), Send(Lines("early ", 100)), WaitForRelease(), Send(Lines("late ", 100))},
        ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    AskServer(*w, Latin1(server.address()));
    QTRY_VERIFY_WITH_TIMEOUT(w->Info->lineCount() > 100, Patience);
    // While it waits the view stays at its start; the user goes to line 50.
    QTRY_COMPARE(TopLine(*w), 1);
    w->Info->setFocus();
    w->Info->select({50, 2}, {50, 2});
    server.release();
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);
    QCOMPARE(w->Info->caret(), (OutputPane::Position{50, 2}));
    QVERIFY(TopLine(*w) <= 50);
}

void ReplyViewTest::theHeaderSaysWhoAnsweredAndHowItEnded() {
    LoopbackWhoisServer whole({ReadQuery(), Send(Lines("line ", 40))}, ServerEnd::Close,
                              ServerPort::Whois);
    LoopbackWhoisServer stopped({ReadQuery(), Send("part\r\n"), WaitForRelease()}, ServerEnd::Close,
                                ServerPort::Whois);
    SKIP_UNLESS(whole.listening() && stopped.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    AskServer(*w, Latin1(whole.address()));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);
    QVERIFY2(HeaderOf(whole).match(w->SbDetail->toolTip()).hasMatch(),
             qPrintable(w->SbDetail->toolTip()));
    // A screen reader hears it whole as the field's name; the field shows what fits.
    QCOMPARE(w->SbDetail->accessibleName(), w->SbDetail->toolTip());
    // Save writes the bytes alone, no header among them: each line with its CR, as sent.
    Text expected = "BrenmarWhois\r\n";
    for (int i = 0; i < 40; ++i) {
        expected += "line " + std::to_string(i) + "\r\r\n";
    }
    QCOMPARE(w->Info->text(), expected);

    AskServer(*w, Latin1(stopped.address()));
    QTRY_VERIFY_WITH_TIMEOUT(PaneHolds(*w, "part"), Patience);
    QCOMPARE(w->SbDetail->toolTip(), QString()); // the new query's own comes when it ends
    QTest::keyClick(w->InputData, Qt::Key_Escape);
    QCOMPARE(w->Sb->currentMessage(), U("中断しました"));
    QVERIFY2(HeaderOf(stopped, U(" · 中断しました")).match(w->SbDetail->toolTip()).hasMatch(),
             qPrintable(w->SbDetail->toolTip()));
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    ReplyViewTest test;
    return RunTestCases(test, argc, argv);
}

#include "ReplyViewTest.moc"

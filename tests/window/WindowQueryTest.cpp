// Queries from the real main window over real TCP to a whois server on loopback port 43: what
// goes out, what reaches the pane, the status bar and a saved file, and the Exit and About
// commands while a reply is still arriving.
#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "Unit2/AboutForm.h"
#include "platform/Application.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/PaneModel.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

using namespace brenmar;
using namespace brenmar::test;

namespace {

// "line 1" to "line <count>", one line every `ms` milliseconds after the query.
std::vector<ServerStep> NumberedLines(int count, int ms) {
    std::vector<ServerStep> script{ReadQuery()};
    for (int i = 1; i <= count; ++i) {
        script.push_back(Send("line " + std::to_string(i) + "\r\n"));
        script.push_back(Pause(ms));
    }
    return script;
}

// The window, shown, asking the server for the query in its query box.
std::unique_ptr<TZirerForm> WindowAsking(const LoopbackWhoisServer& server) {
    auto w = ShownWindow();
    AskServer(*w, Latin1(server.address()), QString());
    return w;
}

} // namespace

class WindowQueryTest : public QObject {
    Q_OBJECT
  private slots:
    void replyReachesPaneLineByLine();
    void pastedLineBreaksSendOneQueryLine();
    void lastLineStaysWithItsReply();
    void exitEndsAtOnceWhileReplyArrives();
    void aboutShowsWhileReplyGoesOn();
    void userKeepsTheirPlaceWhileReplyStreams();
};

void WindowQueryTest::replyReachesPaneLineByLine() {
    const Text reply = "Domain Information:\r\n"
                       "[Name] \x1b$B0!\x1b(B example\r\n"
                       "\r\n"
                       "last line\n"
                       "rest without its line end";
    LoopbackWhoisServer server(ReplyInPieces(reply, 5, 5), ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    StatusLog statuses(*w);

    // Blanks and Japanese go out as typed, in code page 932.
    AskServer(*w, Latin1(server.address()), U(" 日本.jp "));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), 10000);

    QCOMPARE(Bytes(server.query()), QByteArray(" \x93\xfa\x96\x7b.jp \r\n"));
    QCOMPARE(statuses.texts,
             QStringList({U("サーバーを検索中"), U("Connected ") + Latin1(server.address()),
                          U("Disconneted")}));
    PaneModel expected;
    expected.receive(reply);
    expected.endReply(); // the bytes after the last LF are the last line once the server closes
    QCOMPARE(w->Info->text(), expected.text());
    QCOMPARE(w->InputData->text(), U(" 日本.jp ")); // Enter inserted nothing
}

// Both boxes are one-line edits: of text pasted or set into them only what comes before the
// first line break is taken, and no length limit cuts them.
void WindowQueryTest::pastedLineBreaksSendOneQueryLine() {
    LoopbackWhoisServer server({ReadQuery(), Send("answer\r\n")}, ServerEnd::Close,
                               ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    ExecutableFolderForTest folder;
    auto w = ShownWindow();

    QApplication::clipboard()->setText(Latin1(server.address()) +
                                       QStringLiteral("\r\nwhois.example\n"));
    w->ServerList->setFocus();
    w->ServerList->lineEdit()->selectAll();
    QTest::keyClick(w->ServerList->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->ServerList->currentText(), Latin1(server.address()));

    const QString longQuery(40000, u'q');
    w->InputData->setText(longQuery + QStringLiteral("\nset after a line break"));
    QCOMPARE(w->InputData->text(), longQuery);
    w->InputData->setText(QStringLiteral("ab"));
    w->InputData->setFocus();
    w->InputData->setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("line1\nline2\r\nline3"));
    QTest::keyClick(w->InputData, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->InputData->text(), QStringLiteral("aline1b"));
    QTest::keyClick(w->InputData, Qt::Key_End);
    QApplication::clipboard()->setText(longQuery);
    QTest::keyClick(w->InputData, Qt::Key_V, Qt::ControlModifier);

    QTest::keyClick(w->InputData, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), 10000);
    QCOMPARE(Bytes(server.query()), "aline1b" + longQuery.toLatin1() + "\r\n");
}

// The first server's reply ends without LF: its last line is shown when it closes, in place,
// and the second server's first line stays whole. Save as writes the same bytes.
void WindowQueryTest::lastLineStaysWithItsReply() {
    LoopbackWhoisServer first({ReadQuery(), Send("one\r\n"), Pause(5), Send("partial")},
                              ServerEnd::Close, ServerPort::Whois);
    LoopbackWhoisServer second({ReadQuery(), Send("hello\r\n")}, ServerEnd::Close,
                               ServerPort::Whois);
    SKIP_UNLESS(first.listening() && second.listening(), "port 43 on loopback needs root");
    ExecutableFolderForTest folder;
    auto w = WindowAsking(first);
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), 10000);
    QCOMPARE(w->Info->text(), Text("BrenmarWhois\r\none\r\r\npartial\r\n"));

    AskServer(*w, Latin1(second.address()), QString());
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), 10000);
    const Text expected = "BrenmarWhois\r\none\r\r\npartial\r\nhello\r\r\n";
    QCOMPARE(w->Info->text(), expected);

    QTemporaryDir saveFolder;
    QCOMPARE(SavedBytes(*w, saveFolder.filePath(QStringLiteral("reply.txt"))), Bytes(expected));
}

void WindowQueryTest::exitEndsAtOnceWhileReplyArrives() {
    LoopbackWhoisServer server(NumberedLines(60, 20), ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    ExecutableFolderForTest folder;
    auto w = WindowAsking(server);
    QTRY_VERIFY_WITH_TIMEOUT(PaneHolds(*w, "line 3\r"), 10000);

    w->Exit->trigger();
    QVERIFY(!w->isVisible());
    const Text atExit = w->Info->text();
    const std::size_t sentAtExit = server.bytesSent();
    QTest::qWait(400);
    QVERIFY(server.bytesSent() > sentAtExit); // the reply went on arriving
    QCOMPARE(w->Info->text(), atExit);
}

void WindowQueryTest::aboutShowsWhileReplyGoesOn() {
    LoopbackWhoisServer server(NumberedLines(40, 20), ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    ExecutableFolderForTest folder;
    auto w = WindowAsking(server);
    TAboutForm about;
    AboutForm = &about;
    QTRY_VERIFY_WITH_TIMEOUT(PaneHolds(*w, "line 1\r"), 10000);

    bool modal = false;
    bool linesArrivedBehind = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (!about.isVisible()) {
            return;
        }
        modal = QApplication::activeModalWidget() == &about;
        if (PaneHolds(*w, "line 20\r")) {
            linesArrivedBehind = true;
            about.accept();
        }
    });
    poll.start(20);
    QTimer::singleShot(10000, &about, &QDialog::reject);
    w->VerInfo->trigger(); // returns when the About window has closed
    poll.stop();
    AboutForm = nullptr;
    QVERIFY(modal);
    QVERIFY(linesArrivedBehind);
    QVERIFY(!about.isVisible());
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    WindowQueryTest test;
    return RunTestCases(test, argc, argv);
}

// While a reply streams in small pieces the user types at the end of the first line, selects
// part of the third and scrolls up: all of it stays where the user put it, the reply's bytes are
// the text model's with the typing spliced in, and undo takes the typing back exactly.
void WindowQueryTest::userKeepsTheirPlaceWhileReplyStreams() {
    Text reply;
    for (int i = 1; i <= 2000; ++i) {
        reply += "line " + std::to_string(i) + " \x93\xfa\x96\x7b\r\n";
    }
    LoopbackWhoisServer server(ReplyInPieces(reply, 300, 20), ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    ExecutableFolderForTest folder;
    auto w = WindowAsking(server);
    OutputPane& pane = *w->Info;
    QTRY_VERIFY_WITH_TIMEOUT(pane.lineCount() > 100, 10000);

    pane.setFocus();
    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_End);
    QTest::keyClicks(&pane, QStringLiteral("TYPED"));
    QTest::qWait(100);
    pane.select({2, 0}, {2, 6});
    pane.verticalScrollBar()->setValue(1);
    QVERIFY(!server.done());
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), 20000);
    QApplication::processEvents();

    QCOMPARE(pane.selectedText(), U("line 2"));
    QCOMPARE(pane.verticalScrollBar()->value(), 1);
    PaneModel arrived;
    arrived.receive(reply);
    Text expected = arrived.text();
    expected.insert(12, "TYPED");
    QCOMPARE(pane.text(), expected);
    pane.run(EditCommand::Undo);
    QCOMPARE(pane.text(), arrived.text());
}

#include "WindowQueryTest.moc"
